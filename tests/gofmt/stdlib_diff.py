#!/usr/bin/env python3
"""Compares our formatter with the reference layout on the Go standard library.

Every .go file under $(go env GOROOT)/src outside testdata directories is
formatted by both, once as it is and once with its horizontal white space
mangled (see mangle.py). Files the reference rejects are left out. For each
set the share of identical outputs is printed with the first mismatching
files; our output formatted again must not change (idempotence). The exit
status is 1 when a share falls below --min-percent.
"""
import argparse
import multiprocessing
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from mangle import mangle  # noqa: E402

ARGS = None


def compare(data):
    """'rejected', 'same', 'differs' or 'failed', and whether ours is stable."""
    ok, want = harness.reference(ARGS.ref, data, ARGS.cache)
    if not ok:
        return 'rejected', True
    ok, got = harness.run([ARGS.fmt], data)
    if not ok:
        return 'failed', True
    ok, again = harness.run([ARGS.fmt], got)
    stable = ok and again == got
    return ('same' if got == want else 'differs'), stable


def check(path):
    with open(path, 'rb') as f:
        data = f.read()
    return path, compare(data), compare(mangle(data))


def main():
    global ARGS
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--fmt', required=True, help='our smelter-fmt binary')
    ap.add_argument('--ref', required=True, help='scripts/reference-gofmt')
    ap.add_argument('--cache', required=True, help='directory for reference results')
    ap.add_argument('--root', help='source tree (default: the Go standard library)')
    ap.add_argument('--min-percent', type=float, default=0.0)
    ap.add_argument('--show', type=int, default=15, help='mismatching files listed per set')
    ap.add_argument('--jobs', type=int, default=os.cpu_count())
    ARGS = ap.parse_args()
    harness.need_go()
    root = ARGS.root or os.path.join(
        subprocess.run(['go', 'env', 'GOROOT'], capture_output=True, text=True,
                       check=True).stdout.strip(), 'src')
    files = harness.go_files(root)
    with multiprocessing.Pool(ARGS.jobs) as pool:
        results = pool.map(check, files, chunksize=8)

    status = 0
    for index, name in ((1, 'as-is'), (2, 'mangled')):
        counted = [(r[0], r[index]) for r in results if r[index][0] != 'rejected']
        total = len(counted)
        same = sum(1 for _, (s, _) in counted if s == 'same')
        failed = [p for p, (s, _) in counted if s == 'failed']
        differs = [p for p, (s, _) in counted if s == 'differs']
        unstable = [p for p, (s, st) in counted if not st]
        pct = 100.0 * same / total if total else 0.0
        stable_pct = 100.0 * (total - len(unstable)) / total if total else 0.0
        print('%-8s %5d files: %6.2f%% identical, %d differ, %d rejected by us; '
              '%6.2f%% idempotent' % (name, total, pct, len(differs), len(failed), stable_pct))
        for p in (failed + differs)[:ARGS.show]:
            print('    ' + os.path.relpath(p, root) + (' (rejected)' if p in failed else ''))
        for p in unstable[:min(5, ARGS.show)]:
            print('    not idempotent: ' + os.path.relpath(p, root))
        if pct < ARGS.min_percent or stable_pct < ARGS.min_percent:
            print('%s: below the required %.2f%%' % (name, ARGS.min_percent))
            status = 1
    return status


if __name__ == '__main__':
    sys.exit(main())
