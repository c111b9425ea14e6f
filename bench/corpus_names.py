"""Name bookkeeping for one synthetic service.

The generator renames shapes on the way to Go (stutter removal, exportable
first letters, single-use inputs and outputs named after their operation), and
a clash anywhere on that road either breaks the generated package or makes the
outcome depend on table order. `Names` hands out shape, operation and member
names whose raw, intermediate and final forms are all distinct, and keeps the
package-level identifiers (types, enum constants) unique.
"""
import re

from corpus_words import ONSETS, VOWELS, CODAS, GO_KEYWORDS


def invented_word(rng, syllables):
    w = ""
    for _ in range(syllables):
        w += rng.choice(ONSETS) + rng.choice(VOWELS)
    w += rng.choice(CODAS)
    return w.capitalize()


def exportable(name):
    return name[:1].upper() + name[1:] if name and "a" <= name[0] <= "z" else name


ENUM_STRIP = re.compile(r"[^a-zA-Z0-9_:\./-]")
ENUM_CAMEL = re.compile(r"([a-z])([A-Z])")
ENUM_DELIMS = re.compile(r"[-_:\./]+")


def enum_suffix(value):
    v = ENUM_CAMEL.sub(r"\1-\2", ENUM_STRIP.sub("", value))
    joined = "".join(p.lower()[:1].upper() + p.lower()[1:] for p in ENUM_DELIMS.split(v))
    return joined[:1].upper() + joined[1:]


class Names:
    FIXED = {"New", "ServiceName"}

    def __init__(self, struct):
        self.struct = struct
        head, tail = (struct[:-1], struct[-1:]) if len(struct) > 1 else (struct, "")
        self.stutter = re.compile(r"\A(?i:%s)%s" % (re.escape(head), re.escape(tail)))
        self.taken = set()          # every raw, intermediate and final shape name
        self.idents = {struct} | self.FIXED   # package-level exported identifiers
        self.ops = set()            # exported operation names
        self.methods = set()

    def strip(self, name):
        return self.stutter.sub("", name, count=1)

    def forms(self, raw, is_string):
        mid = self.strip(raw)
        final = mid if is_string else exportable(mid)
        return raw, mid, final

    def _free(self, names):
        return all(n and n not in self.taken for n in names)

    def shape(self, base, kind, rng=None, declared=False, enum_values=None):
        """Reserve a shape name built from `base`; return (raw, final).

        The raw name is the one written in the model; sometimes it is given a
        stuttering prefix or a lower-case initial that the generator removes
        again. `declared` marks structures (they become Go types);
        `enum_values` marks enumerations, whose constants are reserved too.
        """
        is_string = kind == "string"
        for attempt in range(60):
            want = base if attempt == 0 else "%s%s" % (base, self._suffix(attempt))
            if not re.match(r"^[A-Za-z][A-Za-z0-9]*$", want) or self.strip(want) != want:
                continue
            raws = [want]
            if rng is not None and want[:1].isupper():
                r = rng.random()
                if r < 0.04:
                    raws.insert(0, self.struct + want)
                elif r < 0.10 and not is_string:
                    raws.insert(0, want[0].lower() + want[1:])
            for raw in raws:
                forms = self.forms(raw, is_string)
                final = forms[2]
                if not re.match(r"^[A-Za-z][A-Za-z0-9]*$", final):
                    continue
                idents = set()
                if declared:
                    idents |= {final, "metadata" + final}
                if enum_values:
                    ex = exportable(final)
                    idents |= {ex + enum_suffix(v) for v in enum_values}
                if self._free(set(forms)) and not (idents & self.idents):
                    self.taken |= set(forms)
                    self.idents |= idents
                    return raw, final
        raise RuntimeError("no free shape name for " + base)

    @staticmethod
    def _suffix(attempt):
        words = ["Info", "Data", "Detail", "Entry", "Item", "Block", "Unit", "Part"]
        return words[attempt % len(words)] + (str(attempt // len(words)) if attempt >= len(words) else "")

    def reserve_io(self, exported_op):
        """The names the operation's own input and output structures end with."""
        for suffix in ("Input", "Output"):
            n = exported_op + suffix
            self.taken.add(n)
            self.idents |= {n, "metadata" + n}

    def operation(self, name):
        e = exportable(name)
        if (e in self.ops or e.endswith("Request") or e.endswith("Pages") or e in self.methods
                or e + "Input" in self.taken or e + "Output" in self.taken):
            return None
        if any(e == o + "Request" or e == o + "Pages" for o in self.ops):
            return None
        self.ops.add(e)
        self.methods |= {e, e + "Request", e + "Pages"}
        self.reserve_io(e)
        return e

    @staticmethod
    def member_ok(name):
        e = exportable(name)
        return (re.match(r"^[A-Za-z][A-Za-z0-9_]*$", name) is not None
                and e not in ("SDKShapeTraits", "String", "GoString") and name not in GO_KEYWORDS)
