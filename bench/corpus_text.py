"""HTML documentation text for the synthetic corpus."""
from corpus_words import FILLER, URLS

ENTITIES = ["&amp;", "&lt;b&gt;", "&#39;", "&quot;", "&nbsp;", "&copy", "&mdash;", "&#x2014;",
            "&lt;code&gt;", "&gt;=", "&eacute;", "&hellip;", "&#8217;", "&unknownentity;",
            "& "]


class Text:
    def __init__(self, rng, nouns, density):
        self.rng = rng
        self.nouns = nouns
        self.density = density      # scales paragraph counts

    def words(self, n):
        rng = self.rng
        out = []
        for _ in range(n):
            r = rng.random()
            if r < 0.08 and self.nouns:
                out.append("<code>%s</code>" % rng.choice(self.nouns))
            elif r < 0.10:
                out.append("<b>%s</b>" % rng.choice(FILLER))
            elif r < 0.11:
                out.append("<i>%s</i>" % rng.choice(FILLER))
            elif r < 0.125:
                out.append(rng.choice(ENTITIES))
            elif r < 0.13:
                out.append('<a href="%s">%s %s</a>' % (rng.choice(URLS), rng.choice(FILLER),
                                                       rng.choice(FILLER)))
            elif r < 0.132:
                out.append("<!-- %s -->" % rng.choice(FILLER))
            elif r < 0.134:
                out.append("line\nbreak")
            elif r < 0.136:
                out.append(rng.choice(URLS))
            else:
                out.append(rng.choice(FILLER))
        return " ".join(out)

    def sentence(self):
        s = self.words(self.rng.randint(5, 22))
        return s[:1].upper() + s[1:] + "."

    def paragraph(self, sentences=None):
        n = sentences or self.rng.randint(1, 4)
        return "<p>" + " ".join(self.sentence() for _ in range(n)) + "</p>"

    def block(self, lo, hi):
        rng = self.rng
        n = max(1, int(rng.randint(lo, hi) * self.density))
        parts = []
        for _ in range(n):
            r = rng.random()
            if r < 0.08:
                parts.append("<ul><li>%s</li><li>%s</li></ul>" % (self.paragraph(1), self.paragraph(1)))
            elif r < 0.12:
                parts.append("<note>%s</note>" % self.paragraph(1))
            elif r < 0.14:
                parts.append("<h2>%s</h2>" % self.words(3))
            elif r < 0.16:
                parts.append('<p class="x">%s</p>' % self.sentence())
            else:
                parts.append(self.paragraph())
        if rng.random() < 0.05:
            parts.append("<examples><example>%s</example></examples>" % self.sentence())
        return " ".join(parts)

    def service(self, full_name):
        return "<fullname>%s</fullname> %s" % (full_name, self.block(2, 6))

    def short(self):
        r = self.rng.random()
        if r < 0.05:
            return ""
        if r < 0.07:
            return "<p></p>"
        return self.paragraph(self.rng.randint(1, 2))
