#!/usr/bin/env python3
"""The smelter-fmt command: standard input, -l, -w, directories and errors."""
import os
import re
import stat
import subprocess
import sys
import tempfile

FMT = sys.argv[1]
GOOD = b'package p\n\nvar x = 1\n'
UGLY = b'package p\nvar  x=1\n'
BROKEN = b'package p\n\nfunc f() {\n'
failures = []


def check(what, got, want):
    if got != want:
        failures.append('%s:\n  got  %r\n  want %r' % (what, got, want))


def run(args, data=b''):
    return subprocess.run([FMT] + args, input=data, capture_output=True)


with tempfile.TemporaryDirectory() as d:
    def put(name, data, mode=0o644):
        path = os.path.join(d, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
        os.chmod(path, mode)
        return path

    good = put('a/good.go', GOOD)
    ugly = put('a/sub/ugly.go', UGLY, 0o640)
    put('a/.hidden.go', UGLY)
    put('a/notes.txt', UGLY)

    p = run([], UGLY)
    check('stdin status', p.returncode, 0)
    check('stdin output', p.stdout, GOOD)

    p = run([], BROKEN)
    check('stdin error status', p.returncode, 2)
    check('stdin error', p.stderr.split(b':')[0], b'<standard input>')

    p = run(['-l', os.path.join(d, 'a')])
    check('-l status', p.returncode, 0)
    check('-l lists the file that differs, skipping hidden and other files',
          p.stdout, (ugly + '\n').encode())

    p = run([ugly, good])
    check('printed files', p.stdout, GOOD + GOOD)
    with open(ugly, 'rb') as f:
        check('printing leaves the file alone', f.read(), UGLY)

    p = run(['-w', os.path.join(d, 'a')])
    check('-w status', p.returncode, 0)
    check('-w prints nothing', p.stdout, b'')
    with open(ugly, 'rb') as f:
        check('-w rewrites', f.read(), GOOD)
    check('-w keeps the mode', stat.S_IMODE(os.stat(ugly).st_mode), 0o640)
    check('-w leaves no temporary file', sorted(os.listdir(os.path.dirname(ugly))), ['ugly.go'])

    broken = put('b/broken.go', BROKEN)
    p = run(['-l', broken, good])
    check('error status', p.returncode, 2)
    check('error text is file:line:column: message',
          bool(re.match(re.escape(broken) + r':\d+:\d+: \S', p.stderr.decode())), True)
    check('other files still done', p.stdout, b'')
    with open(broken, 'rb') as f:
        check('a broken file is not rewritten', f.read(), BROKEN)

    p = run(['-l', put('c/frag.go', b'type A int\n')])
    check('a file needs a package clause', p.returncode, 2)

# Doc comments: rewritten by default, kept as written with -keepdocs.
DOC = b'package p\n\n//Doc text.\n//go:noinline\nfunc f() {}\n'
CANONICAL = b'package p\n\n// Doc text.\n//\n//go:noinline\nfunc f() {}\n'
p = run([], DOC)
check('doc comments rewritten by default', p.stdout, CANONICAL)
p = run(['-keepdocs'], DOC)
check('-keepdocs keeps doc comments', p.stdout, DOC)
p = run(['-l', '-keepdocs'], DOC)
check('-keepdocs with -l', (p.returncode, p.stdout), (0, b''))
p = run(['-keepdoc'], DOC)
check('an unknown flag is a usage error', p.returncode, 2)

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
