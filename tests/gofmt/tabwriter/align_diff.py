#!/usr/bin/env python3
"""Random comparison of our AlignCells with the Go toolchain's text/tabwriter.

Usage: align_diff.py DRIVER WORKDIR [--cases N] [--seed S]

Random texts of cells, tabs, vertical tabs, line and form feeds, escapes and
multi-byte runes (valid and not) are aligned with random options by both,
written to text/tabwriter in pieces of random sizes and aligned whole here,
as the printer does; every output must be identical. A few lines of hundreds of
thousands of cells come first: their columns must not cost stack each. Exits 77 without a go command.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys

PIECES = [b'a', b'bb', b'ccc', b'xyzw', b' ', b'', b'\t', b'\t', b'\v', b'\v', b'\n', b'\n',
          b'\f', b'\xff', b'\xc3\xa9', b'\xe2\x82\xac', b'\xe2\x82', b'\x80']
FLAGS = [0, 2, 8, 16, 24, 26, 10]  # strip escapes 2, discard empty columns 8, tab indent 16


def cases(n, seed):
    rnd = random.Random(seed)
    for _ in range(n):
        text = b''.join(rnd.choice(PIECES) for _ in range(rnd.randint(0, 120)))
        opts = (rnd.choice([0, 0, 2, 5]), rnd.choice([8, 8, 4, 0]), rnd.choice([1, 1, 0, 3]),
                rnd.choice([32, 32, 9, 46]), rnd.choice(FLAGS), rnd.choice([0, 0, 1, 3]))
        yield opts, text


def long_lines():
    many = 300000
    yield (0, 0, 0, 32, 0, 0), b'\v' * many
    yield (0, 0, 0, 32, 0, 7), b'\v' * many
    yield (0, 8, 1, 32, 16, 0), b'a\t' * many + b'\n' + b'bb\v' * many + b'\nc'
    yield (2, 4, 1, 9, 26, 0), b'x\t' * many + b'\n\t\t' + b'yy\t' * many + b'\n'


def answers(cmd, stream):
    out = subprocess.run(cmd, input=stream, capture_output=True, check=True).stdout
    res, i = [], 0
    while i < len(out):
        j = out.index(b'\n', i)
        n = int(out[i:j])
        res.append(out[j + 1:j + 1 + n])
        i = j + 1 + n
    return res


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('driver')
    ap.add_argument('workdir')
    ap.add_argument('--cases', type=int, default=20000)
    ap.add_argument('--seed', type=int, default=1)
    args = ap.parse_args()
    if shutil.which('go') is None:
        print('go not found: skipping the comparison with text/tabwriter')
        return 77
    os.makedirs(args.workdir, exist_ok=True)
    env = dict(os.environ, GO111MODULE='off', GOFLAGS='')
    env.setdefault('GOCACHE', os.path.join(args.workdir, 'gocache'))
    go_bin = os.path.join(args.workdir, 'align_go')
    subprocess.run(['go', 'build', '-o', go_bin, 'align.go'], check=True, env=env,
                   cwd=os.path.dirname(os.path.abspath(__file__)))
    all_cases = list(long_lines()) + list(cases(args.cases, args.seed))
    stream = b''.join(b'%d %d %d %d %d %d %d\n' % (o + (len(t),)) + t for o, t in all_cases)
    want, got = answers([go_bin], stream), answers([args.driver], stream)
    if len(want) != len(all_cases) or len(got) != len(all_cases):
        print('answer counts differ: %d cases, %d from Go, %d ours'
              % (len(all_cases), len(want), len(got)))
        return 1
    bad = [(c, w, g) for c, w, g in zip(all_cases, want, got) if w != g]
    print('%d of %d random cases identical to text/tabwriter' % (len(all_cases) - len(bad),
                                                                 len(all_cases)))
    for (opts, text), w, g in bad[:5]:
        print('  options %s text %r\n    want %r\n    got  %r' % (opts, text, w, g))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
