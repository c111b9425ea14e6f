#!/usr/bin/env python3
"""Deep and long sources against the stock gofmt, on an 8 MiB stack.

Usage: depth_diff.py FMT GOFMT

Chains of suffixes (calls, indexes, slices, type assertions, selectors) as
long as gofmt takes, and one link longer, in many contexts; nestings of
parentheses, unary operators, composite literals, types, blocks and function
literals; a line of a hundred thousand comments. smelter-fmt runs with its
stack limited to 8 MiB (what bounds the main thread's, which formats
standard input), on a file and on standard input: where gofmt formats,
the output is the same; where gofmt refuses, smelter-fmt refuses with the
same message and status (for chains at the same position); nothing crashes.
Exits 77 without gofmt.
"""
import os
import resource
import subprocess
import sys
import tempfile

FMT, GOFMT = sys.argv[1], sys.argv[2]
STACK = 8 << 20
LIMIT = 100000  # the reference's levels of nesting
failures = []

CHAINS = {'call': '()', 'index': '[0]', 'slice': '[:]', 'assert': '.(T)', 'sel': '.b'}


def chain(kind, n):
    return 'package p\n\nvar x = a' + CHAINS[kind] * n + '\n'


# A chain of selectors in other places: each adds its own levels.
CONTEXTS = {
    'body': 'func g() {\n\tx := a%s\n}',
    'if': 'func g() {\n\tif a {\n\t\ty = a%s\n\t}\n}',
    'else if': 'func g() {\n\tif a {\n\t} else if b {\n\t\ty = a%s\n\t}\n}',
    'else': 'func g() {\n\tif a {\n\t} else if b {\n\t} else {\n\t\ty = a%s\n\t}\n}',
    'if condition': 'func g() {\n\tif a%s {\n\t}\n}',
    'nested blocks': 'func g() {\n\tfor {\n\t\t{\n\t\t\tgo a%s()\n\t\t}\n\t}\n}',
    'switch': 'func g() {\n\tswitch {\n\tcase x:\n\t\ty = a%s\n\t}\n}',
    'select': 'func g() {\n\tselect {\n\tdefault:\n\t\ty = a%s\n\t}\n}',
    'range': 'func g() {\n\tfor range a%s {\n\t}\n}',
    'return': 'func g() {\n\treturn a%s\n}',
    'method': 'func (r T) g() {\n\tr.x = a%s\n}',
    'func literal': 'var x = func() {\n\ty = a%s\n}',
    'argument': 'var x = g(-a%s)',
    'element': 'var x = T{a%s}',
    'keyed element': 'var x = T{k: a%s}',
    'parentheses': 'var x = (((a%s)))',
    'unary': 'var x = -!a%s',
    'star': 'var x = *a%s',
    'index': 'var x = m[a%s]',
    'const': 'const (\n\tx = a%s\n)',
    'right operand': 'var x = 1 + a%s',
    'left operand': 'var x = a%s + 1',
    'operators': 'var x = 1 + 2*3 - 4 == a%s',
    'logical': 'var x = p || q && a%s',
}


def nesting(kind, n):
    if kind == 'parentheses':
        return 'var x = ' + '(' * n + '1' + ')' * n
    if kind == 'unary':
        return 'var x = ' + '-!' * (n // 2) + 'a'
    if kind == 'composite literals':
        return 'var x = ' + 'T{' * n + '}' * n
    if kind == 'slice types':
        return 'var x ' + '[]' * n + 'T'
    if kind == 'pointer types':
        return 'var x ' + '*' * n + 'T'
    if kind == 'blocks':
        return 'func f() ' + '{' * n + '}' * n
    if kind == 'func literals':
        return 'var x = ' + 'func() {' * n + '}' * n
    raise KeyError(kind)


def limited():
    resource.setrlimit(resource.RLIMIT_STACK, (STACK, STACK))


def run(cmd, path, data, stdin):
    if stdin:
        p = subprocess.run(cmd, input=data, capture_output=True, preexec_fn=limited)
        return p.returncode, p.stdout, p.stderr.replace(b'<standard input>', b'FILE')
    with open(path, 'wb') as f:
        f.write(data)
    p = subprocess.run(cmd + [path], capture_output=True, preexec_fn=limited)
    return p.returncode, p.stdout, p.stderr.replace(path.encode(), b'FILE')


def show(r):
    return 'status %d, %d bytes out, %r' % (r[0], len(r[1]), r[2][:200])


def compare(what, source, d, position=True, stdin=True):
    """smelter-fmt as gofmt: same output, or the same refusal."""
    data = source.encode()
    path = os.path.join(d, 'x.go')
    want = run([GOFMT], path, data, False)
    for use_stdin in ((False, True) if stdin else (False,)):
        got = run([FMT], path, data, use_stdin)
        label = '%s (%s)' % (what, 'standard input' if use_stdin else 'file')
        if want[0] == 0:
            ok = got[:2] == want[:2]
        elif position:
            ok = got[0] == want[0] and got[2] == want[2]
        else:
            ok = got[0] == want[0] and b'exceeded max nesting depth' in got[2] and not got[1]
        if not ok:
            failures.append('%s:\n  gofmt       %s\n  smelter-fmt %s' % (label, show(want), show(got)))


# Files are formatted on the scheduler's threads, standard input on the main
# thread: only there does the limit above bound the stack.


def formats_or_refuses(what, source, d, laid_out=False):
    """Beyond what gofmt takes in reasonable time: formats (laid_out: the
    source is already in gofmt's layout), or refuses cleanly."""
    path = os.path.join(d, 'x.go')
    got = run([FMT], path, source.encode(), True)  # on the main thread, whose stack is limited
    if got[0] == 0 and got[1] and (got[1] == source.encode() or not laid_out):
        return True
    if got[0] == 2 and b'exceeded max nesting depth' in got[2]:
        return False
    failures.append('%s: %s' % (what, show(got)))
    return False


def main():
    if not os.path.exists(GOFMT):
        print('no %s: skipping' % GOFMT)
        return 77
    with tempfile.TemporaryDirectory() as d:
        # Chains: formatted like gofmt, and past the limit refused at the same
        # place. The longest chain gofmt takes (LIMIT - 2 links; an index holds
        # one level more) takes it a minute to format: smelter-fmt must format
        # it, as the source is already in its layout (see the shorter chains).
        compare('20000 calls', chain('call', 20000), d)
        for kind in CHAINS:
            longest = LIMIT - (3 if kind == 'index' else 2)
            compare('10000 links: ' + kind, chain(kind, 10000), d, stdin=False)
            for n in (longest + 1, longest + 2):
                compare('%d links: %s' % (n, kind), chain(kind, n), d)
            if not formats_or_refuses('%d links: %s' % (longest, kind), chain(kind, longest), d, True):
                failures.append('%d links: %s: refused, but gofmt takes it' % (longest, kind))
        # The longest operator chain smelter-fmt takes.
        if not formats_or_refuses('20000 operators', 'package p\n\nvar x = 1' + ' + 1' * 20000 + '\n', d, True):
            failures.append('20000 operators: refused')
        for name, text in CONTEXTS.items():
            compare('chain in ' + name, 'package p\n\n' + (text % ('.b' * LIMIT)) + '\n', d)
        # Recursive nestings: smelter-fmt bounds them lower than gofmt (each
        # level is a call), but refuses with the same message and status, and
        # formats like gofmt what it takes.
        for kind in ('parentheses', 'unary', 'composite literals', 'slice types', 'pointer types',
                     'blocks', 'func literals'):
            compare('%s nested 500 deep' % kind, 'package p\n\n' + nesting(kind, 500) + '\n', d)
            for n in (1000, 2000, 5000, 20000):
                formats_or_refuses('%s nested %d deep' % (kind, n),
                                   'package p\n\n' + nesting(kind, n) + '\n', d)
            if kind not in ('blocks', 'func literals'):  # gofmt takes minutes to refuse these
                compare('%s nested past the limit' % kind,
                        'package p\n\n' + nesting(kind, LIMIT + 1) + '\n', d, position=False)
        # A line of many cells for the tab writer.
        compare('a line of 100000 comments', 'package p\n\nvar x = 1' + ' /*a*/' * 100000 + '\n', d)
    for f in failures:
        print(f)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
