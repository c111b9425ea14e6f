"""Horizontal white space mangling of Go source.

Indentation is removed and every run of blanks and tabs between two tokens
becomes one blank; blanks and tabs at the end of a line go. Line breaks stay
where they are, and the inside of strings, raw strings, runes and comments is
left untouched, so the result means the same program with a ragged layout.
"""


def mangle(src: bytes) -> bytes:
    out = bytearray()
    i, n = 0, len(src)
    line_start = True
    while i < n:
        c = src[i]
        if c in (32, 9):
            j = i
            while j < n and src[j] in (32, 9):
                j += 1
            if not line_start and j < n and src[j] not in (10, 13):
                out.append(32)
            i = j
            continue
        line_start = False
        if c == 10:
            out.append(c)
            line_start = True
            i += 1
        elif src.startswith(b'//', i):
            j = src.find(b'\n', i)
            j = n if j < 0 else j
            out += src[i:j]
            i = j
        elif src.startswith(b'/*', i):
            j = src.find(b'*/', i + 2)
            j = n if j < 0 else j + 2
            out += src[i:j]
            i = j
        elif c == 96:  # raw string
            j = src.find(b'`', i + 1)
            j = n if j < 0 else j + 1
            out += src[i:j]
            i = j
        elif c in (34, 39):  # interpreted string or rune
            j = i + 1
            while j < n and src[j] != c and src[j] != 10:
                j += 2 if src[j] == 92 else 1
            j = min(j + 1, n) if j < n and src[j] == c else min(j, n)
            out += src[i:j]
            i = j
        else:
            out.append(c)
            i += 1
    return bytes(out)


if __name__ == '__main__':
    import sys
    sys.stdout.buffer.write(mangle(sys.stdin.buffer.read()))
