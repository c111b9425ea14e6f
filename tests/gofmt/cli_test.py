#!/usr/bin/env python3
"""The smelter-fmt command: standard input, -l, -w, directories and errors."""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

FMT = os.path.abspath(sys.argv[1])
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

    # Many files at once: listings, printed files and errors come out in
    # path order, whatever order the files were formatted in.
    names, want_list, want_err = [], [], []
    for i in range(60):
        kind = i % 3
        path = put('many/d%02d/f%02d.go' % (i // 10, i), b'// %d\n' % i + (GOOD, UGLY, BROKEN)[kind])
        names.append(path)
        if kind == 1:
            want_list.append(path + '\n')
        if kind == 2:
            want_err.append(path)
    missing = os.path.join(d, 'many', 'zz-missing.go')
    for args in (['-l', os.path.join(d, 'many')], ['-l'] + names + [missing]):
        p = run(args)
        check('many: status', p.returncode, 2)
        check('many: listing in path order', p.stdout.decode(), ''.join(want_list))
        err = [line.split(':')[0] for line in p.stderr.decode().splitlines()]
        check('many: errors in path order', err, want_err + (['stat ' + missing] if missing in args else []))
    p = run(names[:9])
    check('many: printed files in order', p.stdout.count(b'package p'), 6)
    check('many: printed text in order', [int(x) for x in re.findall(rb'// (\d+)', p.stdout)],
          [i for i in range(9) if i % 3 != 2])

# Symbolic links behave as with stock gofmt: a link named on the command line
# or met in a walk with a Go file name is followed; a walk does not descend
# into a link to a directory, nor does a link to a directory given as an
# argument start one. -w writes through a link: the link stays, its target is
# replaced whole and keeps its mode.
with tempfile.TemporaryDirectory() as d:
    def put(name, data, mode=0o644):
        path = os.path.join(d, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
        os.chmod(path, mode)
        return path

    target = put('real/t.go', UGLY, 0o640)
    inner = put('real/dir/o.go', UGLY)
    put('walk/plain.go', UGLY)
    links = {'walk/link.go': '../real/t.go', 'walk/dirlink': '../real/dir',
             'walk/broken.go': '../real/none.go', 'walk/dirlink.go': '../real/dir',
             'walklink': 'walk'}
    for name, to in links.items():
        os.symlink(to, os.path.join(d, name))

    # (arguments, listed files, status, names in the error text)
    cases = [
        (['walk'], ['walk/link.go', 'walk/plain.go'], 2, ['walk/broken.go', 'walk/dirlink.go']),
        (['walk/link.go'], ['walk/link.go'], 0, []),
        (['walk/dirlink'], [], 0, []),
        (['walklink'], [], 0, []),
        (['walk/broken.go'], [], 2, ['walk/broken.go']),
    ]
    tools = [('smelter-fmt', FMT)]
    if shutil.which('gofmt'):
        tools.append(('gofmt', shutil.which('gofmt')))  # the behaviour copied
    for tool, exe in tools:
        for args, listed, status, errors in cases:
            what = '%s -l %s' % (tool, ' '.join(args))
            p = subprocess.run([exe, '-l'] + args, cwd=d, capture_output=True)
            check(what + ': listed', p.stdout.decode().split(), listed)
            check(what + ': status', p.returncode, status)
            for e in errors:
                check(what + ': reports ' + e, e in p.stderr.decode(), True)
            check(what + ': one error line each', len(p.stderr.splitlines()), len(errors))

    p = subprocess.run([FMT, '-w', 'walk/link.go'], cwd=d, capture_output=True)
    check('-w through a link: status', p.returncode, 0)
    link = os.path.join(d, 'walk/link.go')
    check('-w through a link: the link stays',
          os.readlink(link) if os.path.islink(link) else 'not a link', '../real/t.go')
    with open(target, 'rb') as f:
        check('-w through a link: the target is rewritten', f.read(), GOOD)
    check('-w through a link: the target keeps its mode',
          stat.S_IMODE(os.stat(target).st_mode), 0o640)
    check('-w through a link: no temporary beside the target',
          sorted(os.listdir(os.path.join(d, 'real'))), ['dir', 't.go'])
    check('-w through a link: no temporary beside the link',
          sorted(os.listdir(os.path.join(d, 'walk'))),
          ['broken.go', 'dirlink', 'dirlink.go', 'link.go', 'plain.go'])

    p = subprocess.run([FMT, '-w', 'walk'], cwd=d, capture_output=True)
    with open(inner, 'rb') as f:
        check('-w on a walk leaves files behind a directory link alone', f.read(), UGLY)
    with open(os.path.join(d, 'walk/plain.go'), 'rb') as f:
        check('-w on a walk rewrites its own files', f.read(), GOOD)

# Output that cannot be written (a full disk) is reported once for each file
# whose text was lost, and the status is 2, as the stock gofmt reports its
# printed files. The stock gofmt drops the failure of a listing or a
# difference; those are reported as a printed file's is.
if os.path.exists('/dev/full'):
    with tempfile.TemporaryDirectory() as d:
        for name, data in (('u.go', UGLY), ('v.go', UGLY), ('b.go', BROKEN), ('g.go', GOOD)):
            with open(os.path.join(d, name), 'wb') as f:
                f.write(data)

        def full(exe, args, data=b''):
            with open('/dev/full', 'wb') as out:
                p = subprocess.run([exe] + args, cwd=d, input=data, stdout=out, stderr=subprocess.PIPE)
            return p.returncode, p.stderr

        # (arguments, standard input, the stock gofmt's arguments to judge by,
        # status)
        cases = [
            (['u.go'], b'', ['u.go'], 2),
            (['u.go', 'b.go', 'v.go'], b'', ['u.go', 'b.go', 'v.go'], 2),
            ([], UGLY, [], 2),
            (['-l', 'u.go'], b'', ['u.go'], 2),
            (['-d', 'u.go'], b'', ['u.go'], 2),
            (['-l', 'u.go', 'g.go', 'v.go'], b'', ['u.go', 'v.go'], 2),
            (['-l', 'g.go'], b'', ['-l', 'g.go'], 0),
        ]
        stock = shutil.which('gofmt')
        for args, data, judge_args, status in cases:
            what = 'output to a full disk: %s' % ' '.join(args or ['<standard input>'])
            got = full(FMT, args, data)
            check(what + ': status', got[0], status)
            if stock:
                check(what, got, full(stock, judge_args, data))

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

# Fragments on standard input, laid out as the Go toolchain's gofmt lays them
# out: declarations as if they followed "package p;" on their first line (a
# comment on that line trails the package clause and shares its alignment),
# statements as the body of a function; a fragment of separators alone
# stays as it is.
FRAGMENTS = [
    (b'// doc\nfunc f(){}\n', b'// doc\nfunc f()  {}\n'),
    (b'// a long comment here\nfunc f(){ x() }\n', b'// a long comment here\nfunc f()  { x() }\n'),
    (b'/* c */ func f(){}\n', b'/* c */\nfunc f() {}\n'),
    (b'\t// doc\n\tfunc f(){}\n', b'\t// doc\n\tfunc f()  {}\n'),
    (b'var x=1 // a\nvar yyy=2 // b\n', b'var x = 1   // a\nvar yyy = 2 // b\n'),
    (b'func f(){}', b'func f() {}'),
    (b'x := 1\nif x>0 { y() }\n', b'x := 1\nif x > 0 {\n\ty()\n}\n'),
    (b';', b';'),
    (b'\n\t;\n', b'\n\t;\n'),
]
for src, want in FRAGMENTS:
    p = run([], src)
    check('fragment %r' % src, (p.returncode, p.stdout, p.stderr), (0, want, b''))
p = run([], b'\xef\xbb\xbfvar x int')
check('a byte order mark before a fragment', (p.returncode, p.stderr),
      (2, b'<standard input>:1:11: illegal byte order mark\n'))

# A file large enough to be formatted in pieces side by side comes out as the
# stock gofmt lays it out whole (here with its indentation taken away).
STOCK = shutil.which('gofmt')
if STOCK:
    parts = [b'package p\n\nimport "fmt"\n']
    for i in range(6000):
        parts.append(b'//Doc of F%d.\nfunc F%d(a int, bb string) (int, error) {\nif a > %d {\nreturn a, fmt.Errorf("x %%s", bb)\n}\nreturn 0, nil\n}\n' % (i, i, i))
        parts.append(b'type T%d struct {\nA int // a\nLonger string // longer\n}\n\nconst (\nC%d = 1\nCLonger%d = "v"\n)\n' % (i, i, i))
    big = b'\n'.join(parts)
    assert len(big) > 600 * 1024
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, 'big.go')
        with open(path, 'wb') as f:
            f.write(big)
        ours = subprocess.run([FMT, path], capture_output=True)
        stock = subprocess.run([STOCK, path], capture_output=True)
        check('a large file: status', ours.returncode, 0)
        check('a large file laid out as the stock gofmt does', ours.stdout == stock.stdout, True)

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
