"""Horizontal white space mangling of Go source.

Indentation is removed and every run of blanks and tabs between two tokens
becomes one blank; blanks and tabs at the end of a line go. Line breaks stay
where they are, and the inside of strings, raw strings, runes and comments is
left untouched, so the result means the same program with a ragged layout.
"""
import re

# One match per piece of the source; together they cover every byte. Runs of
# blanks and tabs, line breaks, and everything else (comments, strings, raw
# strings and runes whole, or runs of other bytes) which is kept as it is.
_PIECE = re.compile(rb'''
    (?P<blank>[ \t]+)
  | (?P<newline>\n)
  | //[^\n]*
  | /\*.*?(?:\*/|\Z)
  | `[^`]*`?
  | "(?:\\.?|[^"\\\n])*"?
  | '(?:\\.?|[^'\\\n])*'?
  | [^ \t\n/`"']+
  | /
''', re.S | re.X)


def mangle(src: bytes) -> bytes:
    out = []
    n = len(src)
    line_start = True
    for m in _PIECE.finditer(src):
        if m.lastgroup == 'blank':
            j = m.end()
            if not line_start and j < n and src[j] not in (10, 13):
                out.append(b' ')
            continue
        out.append(m.group())
        line_start = m.lastgroup == 'newline'
    return b''.join(out)


if __name__ == '__main__':
    import sys
    sys.stdout.buffer.write(mangle(sys.stdin.buffer.read()))
