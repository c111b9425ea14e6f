#!/usr/bin/env python3
"""Compares our formatter with the reference on a fuzzing corpus.

Usage: corpus_diff.py --fmt BIN [--fmt-flag -keepdocs] --ref JUDGE --cache DIR CORPUS...

Every file of the corpus directories (any name) is formatted by both from
standard input and counted as: both reject, identical, differs, only we
reject, only the reference rejects (files, declaration lists and statement
lists alike). The smallest inputs of each disagreeing kind are shown. Informational: the exit
status is 0 unless the arguments are wrong.
"""
import argparse
import collections
import multiprocessing
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ARGS = None


def classify(path):
    with open(path, 'rb') as f:
        data = f.read()
    ref_ok, want = harness.reference(ARGS.ref, data, ARGS.cache)
    ok, got = harness.run([ARGS.fmt] + ARGS.fmt_flag, data)
    kind = ('both reject' if not ok and not ref_ok else
            'only the reference rejects' if not ref_ok else
            'only we reject' if not ok else
            'identical' if got == want else 'differs')
    return path, kind, data, got, want


def main():
    global ARGS
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--fmt', required=True)
    ap.add_argument('--fmt-flag', action='append', default=[],
                    help='an argument for our formatter (repeatable), such as -keepdocs')
    ap.add_argument('--ref', required=True)
    ap.add_argument('--cache', required=True)
    ap.add_argument('--show', type=int, default=3, help='examples shown per kind')
    ap.add_argument('corpus', nargs='+')
    ARGS = ap.parse_args()
    harness.need_go()
    files = sorted(os.path.join(d, f) for c in ARGS.corpus for d, _, fs in os.walk(c) for f in fs)
    with multiprocessing.Pool() as pool:
        results = pool.map(classify, files, chunksize=16)
    counts = collections.Counter(r[1] for r in results)
    print('%d inputs: %s' % (len(results), ', '.join('%d %s' % (n, k) for k, n in counts.most_common())))
    for kind in ('differs', 'only we reject', 'only the reference rejects'):
        cases = sorted((r for r in results if r[1] == kind), key=lambda r: len(r[2]))
        for path, _, data, got, want in cases[:ARGS.show]:
            print('== %s: %s\n   input:     %r\n   ours:      %r\n   reference: %r' % (
                kind, path, data[:300], got[:300], want[:300]))
    return 0


if __name__ == '__main__':
    sys.exit(main())
