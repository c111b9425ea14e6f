// A second, independent statement of the documentation comment rules, on
// Go's own regular-expression engine (RE2 syntax, leftmost-first) and HTML
// decoder. Reads texts separated by NUL bytes on standard input and writes
// their comments, each followed by a NUL byte.
package main

import (
	"bufio"
	"bytes"
	"html"
	"io"
	"os"
	"regexp"
	"strings"
	"unicode/utf8"
)

var steps = []struct {
	re      *regexp.Regexp
	replace string
}{
	{regexp.MustCompile(`\r?\n`), ""},
	{regexp.MustCompile(`\s+`), " "},
	{regexp.MustCompile(`<!--.*?-->`), ""},
	{regexp.MustCompile(`\s*<fullname?>.+?<\/fullname?>\s*`), ""},
	{regexp.MustCompile(`<examples?>.+?<\/examples?>`), ""},
	{regexp.MustCompile(`<(?:p|h\d)>(.+?)</(?:p|h\d)>`), "$1\n\n"},
	{regexp.MustCompile(`<a href="(.+?)">(.+?)</a>`), "$2 ($1)"},
	{regexp.MustCompile(`<.+?>`), ""},
	{regexp.MustCompile(`\n+$`), ""},
}

func wrap(text string, width int) string {
	var out strings.Builder
	column, previous, afterBreak := 0, rune(-1), false
	for len(text) > 0 {
		r, n := utf8.DecodeRuneInString(text)
		text = text[n:]
		if r == '\r' {
			continue
		}
		switch {
		case r == '\n':
			if column >= width || previous == '\n' {
				out.WriteString("\n\n")
			}
			column = 0
		case r == ' ' || r == '\t':
			if column >= width {
				out.WriteByte('\n')
				column = 0
			} else {
				if !afterBreak {
					out.WriteRune(r)
				}
				column++
			}
		default:
			out.WriteRune(r)
			column++
		}
		afterBreak = r == '\n'
		previous = r
	}
	return out.String()
}

func commentify(text string) string {
	lines := strings.Split(text, "\n")
	var kept []string
	for i, line := range lines {
		if i > 0 && line == "" && lines[i-1] == "" {
			continue
		}
		kept = append(kept, "// "+line)
	}
	return strings.Join(kept, "\n") + "\n"
}

func docstring(text string) string {
	for _, s := range steps {
		text = s.re.ReplaceAllString(text, s.replace)
	}
	text = strings.TrimSpace(text)
	if text == "" {
		return "\n"
	}
	return commentify(wrap(html.UnescapeString(text), 72))
}

func main() {
	data, err := io.ReadAll(os.Stdin)
	if err != nil {
		panic(err)
	}
	w := bufio.NewWriter(os.Stdout)
	records := bytes.Split(data, []byte{0})
	for _, record := range records[:len(records)-1] {
		w.WriteString(docstring(string(record)))
		w.WriteByte(0)
	}
	w.Flush()
}
