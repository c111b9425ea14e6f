#!/usr/bin/env python3
"""smelter-fmt against the Go toolchain's gofmt with gofmt's flags.

Three checks, each requiring identical standard output, standard error and
exit status of both programs:

  testdata  every input of the toolchain's gofmt test data, with the flags
            its first line names ("//gofmt -s", "//gofmt -r=...",
            "//gofmt -stdin": on standard input), each flag set also with
            -d and -l;
  stdlib    the standard library (outside testdata) named on one command
            line, with -s, -d, -s -d, and -d under each rewrite rule of
            RULES; a rule only runs over the files that hold its pattern's
            names (the others are formatted already, so neither prints
            anything for them);
  mutated   standard library files broken by deterministic mutations (a
            token deleted, duplicated or swapped with the next, a line cut,
            an unterminated literal) on standard input, every fourth also
            with -e: identical status
            for all, identical error lines (every one, position and
            message) for at least --min-errors percent; the others are
            listed with their first differing line.

The stock gofmt's results are cached under --cache, keyed by its command
line and the inputs, so a rerun costs only our side. The passes run side by
side.
"""
import argparse
import concurrent.futures
import hashlib
import os
import random
import re
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

RULES = [
    'a[b:len(a)] -> a[b:]',
    'len(a) == 0 -> 0 == len(a)',
    'append(a[:i], a[i+1:]...) -> remove(a, i)',
    'len(a) > 0 && a[0] == b -> startsWith(a, b)',
    'err != nil -> nil != err',
    'fmt.Sprintf(a, b) -> fmt.Sprint(b, a)',
    'errors.New(a) -> fmt.Errorf(a)',
    'append(a, b) -> append(b, a)',
    'x.String() -> fmt.Sprint(x)',
    'int64(a) -> int64(int32(a))',
    'a[i] = a[i] -> a',
    'strings.Index(a, b) >= 0 -> strings.Contains(a, b)',
    'bytes.Equal(a, b) -> bytes.Equal(b, a)',
]
ARGS = None


def cached_run(tool, args, data=None, key_extra=b''):
    """(status, stdout, stderr) of tool with args; the stock gofmt's cached."""
    def run():
        p = subprocess.run([tool] + args, input=data if data is not None else b'',
                           capture_output=True, timeout=600)
        return p.returncode, p.stdout, p.stderr
    if tool != ARGS.stock:
        return run()
    h = hashlib.sha256()
    for part in [tool.encode(), b'\0'.join(a.encode() for a in args), data or b'', key_extra]:
        h.update(hashlib.sha256(part).digest())
    base = os.path.join(ARGS.cache, h.hexdigest())
    try:
        with open(base + '.status') as f:
            status = int(f.read())
        with open(base + '.out', 'rb') as f:
            out = f.read()
        with open(base + '.err', 'rb') as f:
            err = f.read()
        return status, out, err
    except (FileNotFoundError, ValueError):
        pass
    status, out, err = run()
    os.makedirs(ARGS.cache, exist_ok=True)
    for suffix, content in (('.out', out), ('.err', err), ('.status', str(status).encode())):
        tmp = '%s%s.%d.tmp' % (base, suffix, os.getpid())
        with open(tmp, 'wb') as f:
            f.write(content)
        os.replace(tmp, base + suffix)
    return status, out, err


def first_lines_apart(a, b):
    line, x, y = harness.first_difference(a, b)
    return 'line %d: ours %r, gofmt %r' % (line, x[:120], y[:120])


USAGE = re.compile(rb'^usage: .*', re.S | re.M)
FLAG_LINE = re.compile(rb'^  -(\w+)', re.M)


def split_usage(err):
    """The messages before the usage, and the flags the usage lists."""
    m = USAGE.search(err)
    if m is None:
        return err, None
    return err[:m.start()], set(FLAG_LINE.findall(m.group()))


def compare(what, args, data=None, key_extra=b''):
    """A failure text, or None when both programs agree. A usage (whose
    program name and extra flags are ours) must list every flag of gofmt's."""
    ours = cached_run(ARGS.fmt, args, data)
    theirs = cached_run(ARGS.stock, args, data, key_extra)
    (our_err, our_flags), (their_err, their_flags) = split_usage(ours[2]), split_usage(theirs[2])
    if our_flags is not None and their_flags is not None:
        if not their_flags <= our_flags:
            return '%s: the usage lacks %s' % (what, sorted(their_flags - our_flags))
        ours, theirs = (ours[0], ours[1], our_err), (theirs[0], theirs[1], their_err)
    problems = []
    if ours[0] != theirs[0]:
        problems.append('status %d, gofmt %d' % (ours[0], theirs[0]))
    if ours[1] != theirs[1]:
        problems.append('stdout ' + first_lines_apart(ours[1], theirs[1]))
    if ours[2] != theirs[2]:
        problems.append('stderr ' + first_lines_apart(ours[2], theirs[2]))
    return '%s: %s' % (what, '; '.join(problems)) if problems else None


def testdata_checks(goroot):
    d = os.path.join(goroot, 'src/cmd/gofmt/testdata')
    checks = []
    for name in sorted(os.listdir(d)):
        if not name.endswith('.input'):
            continue
        path = os.path.join(d, name)
        with open(path, 'rb') as f:
            data = f.read()
        first = data.split(b'\n', 1)[0].strip().decode()
        flags, stdin = [], False
        if first.startswith('//gofmt '):
            for flag in first[len('//gofmt '):].split():
                if flag == '-stdin':
                    stdin = True
                else:
                    flags.append(flag)
        for extra in ([], ['-d'], ['-l']):
            args = flags + extra
            what = 'testdata %s %s' % (name, ' '.join(args))
            if stdin:
                checks.append((what, args, data, b''))
            else:
                checks.append((what, args + [path], None, data))
    return checks


def large_file_checks():
    """A file large enough to be formatted in pieces, with things to simplify."""
    parts = [b'package p\n\nimport "fmt"\n']
    for i in range(3000):
        parts.append(b'var V%d = []T{T{A: %d}, T{B: "x"}}\n\nvar M%d = map[K]*T{K{1}: &T{A: 1}}\n\n'
                     b'func F%d(s []int) {\n\tfor x, _ := range s {\n\t\tfmt.Println(x)\n\t}\n}\n'
                     % (i, i, i, i))
    data = b'\n'.join(parts)
    return [('large file %s' % ' '.join(flags), flags, data, b'') for flags in (['-s'], ['-s', '-d'])]


# Inputs on standard input for the edges of the diff and of the rules.
STDIN_CASES = [
    (['-d'], b''),
    (['-d'], b'package p'),
    (['-d'], b'package  p\n'),
    (['-d'], b'\n\npackage p\n\n\n'),
    (['-d'], b'package p\nvar  a=1\n' + b''.join(b'var b%d = %d\n' % (i, i) for i in range(20)) + b'var  c=2'),
    (['-d', '-s'], b'x := []T{T{}, T{}}\n'),
    (['-l'], b'var  x=1\n'),
    (['-r', 'a + b -> b + a'], b'package p\n\nvar x = 1 + 2 + 3 // sum\n'),
    (['-r', 'f(a, a) -> g(a)'], b'package p\n\nvar x = f(y, y) + f(y, z)\n'),
    (['-r', 'a ->'], b'package p\n'),
    (['-r', '1 + -> a'], b'package p\n'),
    (['-r=a+b->b+a', '-w'], b'package p\n'),
    (['-x'], b''),
    (['-l=maybe'], b''),
    (['-l=a"b\tc'], b''),
    (['-r'], b''),
    (['-h'], b''),
    # Errors that end reading early (in the first token, in the package
    # clause) or at the end of the text, with and without -e.
    ([], b"'ab\nvar x = 1\n"),
    (['-e'], b'/*ab\n'),
    (['-e'], b'x := \'ab\n'),
    (['-e'], b'package p q\nfunc f() { x := }\n'),
    (['-e'], b'package p\nfunc f(a b\n'),
    (['-e'], b'package p\nfunc f() {\n\tif !.C(&n.key, 0) {\n\t}\n}\n'),
    (['-e'], b'package p\nfunc f() {\n\tfor i := 0; i < n i++ {\n\t}\n\tfor a; b c; d {\n\t}\n}\n'),
    (['-e'], b'package p\nfunc f f(*note) {\n}\n\nfunc g() {}\n'),
    (['-e'], b'package p\nfunc f()\n{\n}\nfunc g() { x := }\n'),
    (['-e'], b'package p\nfunc f() {\n\tx = w.\n}\n'),
    ([], b'package p\nvar a [[]int]int\n'),
    (['-e'], b'package p\nimport (\n\t"a"\n\tb c\n)\nimport x\n'),
    ([], b'package p\nvar _ = a == []int\nvar _ = -chan int\ntype T[P *struct{} | int] struct{}\n'),    # Constraint operands are types, but an operand parsed anew inside one
    # (a function body) is checked again.
    ([], b'package p\n\ntype T[P *C | D(func() { var _ = a == []int })] int\n'),
]


def pattern_names(rule):
    """The names a file must hold for the rule's pattern to match in it."""
    pattern = rule.split('->')[0]
    return [n for n in re.findall(r'[A-Za-z_][A-Za-z0-9_]*', pattern) if len(n) > 1]


def stdlib_checks(files, contents):
    key = b''.join(hashlib.sha256(contents[f]).digest() for f in files)
    checks = [('stdlib %s' % ' '.join(flags), flags + files, None, key)
              for flags in (['-s'], ['-d'], ['-s', '-d'])]
    for rule in RULES:
        names = [re.compile(rb'\b' + n.encode() + rb'\b') for n in pattern_names(rule)]
        chosen = [f for f in files if all(n.search(contents[f]) for n in names)]
        key = b''.join(hashlib.sha256(contents[f]).digest() for f in chosen)
        checks.append(('stdlib -r %r -d (%d files)' % (rule, len(chosen)),
                       ['-r', rule, '-d'] + chosen, None, key))
    return checks


TOKEN = re.compile(rb'[A-Za-z_][A-Za-z0-9_]*|\d+|"[^"\n\\]*"|`[^`]*`|\S')


def mutate(src, rnd, kind):
    toks = [m.span() for m in TOKEN.finditer(src)]
    i = rnd.randrange(len(toks) - 1)
    a, b = toks[i]
    if kind == 'delete':
        return src[:a] + src[b:]
    if kind == 'duplicate':
        return src[:b] + b' ' + src[a:b] + src[b:]
    if kind == 'swap':
        c, d = toks[i + 1]
        return src[:a] + src[c:d] + src[b:c] + src[a:b] + src[d:]
    if kind == 'cut line':
        return src[:a] + b'\n' + src[a:]
    quote = rnd.choice([b'"', b'`', b"'", b'/*'])
    return src[:a] + quote + src[a:]


def mutated_inputs(files, contents, count):
    rnd = random.Random(20)
    kinds = ['delete', 'duplicate', 'swap', 'cut line', 'unterminated literal']
    inputs = []
    while len(inputs) < count:
        f = rnd.choice(files)
        if len(contents[f]) > 200000:
            continue
        kind = kinds[len(inputs) % len(kinds)]
        inputs.append(('%s (%s #%d)' % (os.path.relpath(f, ARGS.root), kind, len(inputs)), [],
                       mutate(contents[f], rnd, kind)))
    # Every fourth input also with -e (every error, not only the first ones
    # on different lines).
    inputs += [(what + ' -e', ['-e'], data) for what, _, data in inputs[::4]]
    return inputs


def mutated_check(item):
    what, flags, data = item
    ours = cached_run(ARGS.fmt, flags, data)
    theirs = cached_run(ARGS.stock, flags, data)
    same = ours[2] == theirs[2]
    apart = '' if same else first_lines_apart(ours[2], theirs[2])
    if ARGS.dump and not same:
        name = re.sub(r'[^A-Za-z0-9_.#-]+', '_', what)
        os.makedirs(ARGS.dump, exist_ok=True)
        with open(os.path.join(ARGS.dump, name + '.go'), 'wb') as f:
            f.write(data)
    return what, ours[0] == theirs[0], same, apart


def main():
    global ARGS
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--fmt', required=True)
    ap.add_argument('--stock', required=True)
    ap.add_argument('--cache', required=True)
    ap.add_argument('--root', help='source tree (default: the Go standard library)')
    ap.add_argument('--mutations', type=int, default=300)
    ap.add_argument('--min-errors', type=float, default=99.0)
    ap.add_argument('--only', help='run only the checks whose name holds this text')
    ap.add_argument('--mutated-only', action='store_true', help='run the mutated inputs only')
    ap.add_argument('--dump', help='write the mutated inputs whose errors differ into this directory')
    ap.add_argument('--jobs', type=int, default=min(8, os.cpu_count()))
    ARGS = ap.parse_args()
    ARGS.fmt = os.path.abspath(ARGS.fmt)
    if not os.path.exists(ARGS.stock):
        print('%s not found: skipping' % ARGS.stock)
        return harness.SKIP
    goroot = subprocess.run([ARGS.stock.replace('gofmt', 'go'), 'env', 'GOROOT'], capture_output=True,
                            text=True).stdout.strip() or '/usr/lib/go'
    ARGS.root = ARGS.root or os.path.join(goroot, 'src')
    files = harness.go_files(ARGS.root)
    contents = {}
    for f in files:
        with open(f, 'rb') as fh:
            contents[f] = fh.read()
    checks = testdata_checks(goroot) + large_file_checks() + stdlib_checks(files, contents)
    checks += [('stdin %s %r' % (' '.join(flags), data[:30]), flags, data, b'') for flags, data in STDIN_CASES]
    if ARGS.only:
        checks = [c for c in checks if ARGS.only in c[0]]
    if ARGS.mutated_only:
        checks = []
    failures = []
    with concurrent.futures.ThreadPoolExecutor(ARGS.jobs) as pool:
        for failure in pool.map(lambda c: compare(*c), checks):
            if failure:
                failures.append(failure)
        mutated = [] if ARGS.only else list(pool.map(mutated_check,
                                                     mutated_inputs(files, contents, ARGS.mutations)))
    print('%d of %d flag checks identical to gofmt' % (len(checks) - len(failures), len(checks)))
    for f in failures:
        print('  ' + f)
    status = 1 if failures else 0
    if mutated:
        bad_status = [m for m in mutated if not m[1]]
        same = sum(1 for m in mutated if m[2])
        pct = 100.0 * same / len(mutated)
        print('mutated: %d inputs, status identical for %d, every error line identical for %d '
              '(%.1f%%)' % (len(mutated), len(mutated) - len(bad_status), same, pct))
        for m in mutated:
            if not (m[1] and m[2]):
                print('  %s: %s' % (m[0], m[3] if m[1] else 'status differs; ' + m[3]))
        if bad_status or pct < ARGS.min_errors:
            status = 1
    return status


if __name__ == '__main__':
    sys.exit(main())
