#!/usr/bin/env python3
"""Compares our formatter with the reference layout on the Go standard library.

Every .go file under $(go env GOROOT)/src outside testdata directories is
formatted by both: as it is, with its horizontal white space mangled (see
mangle.py), and as a declaration fragment (the package clause dropped, the
rest indented one level between blank lines). Fragments keep their imports
as written, so a file whose imports are not sorted already differs there.
Files the reference rejects are left out. For each set the share of
identical outputs is printed with the first mismatching files; our output
formatted again must not change (idempotence) unless the reference changes
it the same way. The exit status is 1 when a share falls below --min-percent.
"""
import argparse
import multiprocessing
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from mangle import mangle  # noqa: E402

ARGS = None
PACKAGE = re.compile(rb'^package[ \t]+\w+[^\n]*$', re.M)
# In a fragment the reference mistakes build constraints for its own
# package clause; such files are left out of the fragment set.
BUILD_CONSTRAINT = re.compile(rb'^//(go:build|[ \t]*\+build)', re.M)
SETS = ('as-is', 'mangled', 'fragment')


def fragment(data):
    """The file as a fragment: no package clause, first line indented."""
    m = PACKAGE.search(data)
    if m is None or BUILD_CONSTRAINT.search(data):
        return None
    return b'\n\n  ' + data[:m.start()] + data[m.end():] + b'\n\n'


def compare(data):
    """('rejected', 'same', 'differs' or 'failed', whether ours is stable,
    where ours differs or why it failed)."""
    if data is None:
        return 'rejected', True, ''
    ok, want = harness.reference(ARGS.ref, data, ARGS.cache)
    if not ok:
        return 'rejected', True, ''
    ok, got = harness.run([ARGS.fmt] + ARGS.fmt_flag, data)
    if not ok:
        lines = got.decode(errors='replace').strip().splitlines() or ['']
        return 'failed', True, next((x for x in lines if 'ERROR' in x), lines[0])[:200]
    ok, again = harness.run([ARGS.fmt] + ARGS.fmt_flag, got)
    # The reference is not idempotent on block comments in indented
    # fragments; changing as it does counts as stable.
    stable = ok and (again == got or harness.reference(ARGS.ref, got, ARGS.cache) == (True, again))
    if got == want:
        return 'same', stable, ''
    line, ours, theirs = harness.first_difference(got, want)
    return 'differs', stable, 'line %d: ours %r, reference %r' % (line, ours[:80], theirs[:80])


def check(path):
    with open(path, 'rb') as f:
        data = f.read()
    wanted = ARGS.sets.split(',')
    skip = ('rejected', True, '')
    return (path,
            compare(data) if 'as-is' in wanted else skip,
            compare(mangle(data)) if 'mangled' in wanted else skip,
            compare(fragment(data)) if 'fragment' in wanted else skip)


def main():
    global ARGS
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--fmt', required=True, help='our smelter-fmt binary')
    ap.add_argument('--fmt-flag', action='append', default=[],
                    help='an argument for our formatter (repeatable), such as -keepdocs')
    ap.add_argument('--ref', required=True, help='scripts/reference-gofmt, or a stock gofmt')
    ap.add_argument('--sets', default=','.join(SETS),
                    help='comma-separated sets to compare (default: all of %s)' % ', '.join(SETS))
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
    for index, name in enumerate(SETS, 1):
        if name not in ARGS.sets.split(','):
            continue
        counted = [(r[0], r[index]) for r in results if r[index][0] != 'rejected']
        total = len(counted)
        same = sum(1 for _, r in counted if r[0] == 'same')
        wrong = [(p, r[2]) for p, r in counted if r[0] in ('failed', 'differs')]
        failed = [p for p, r in counted if r[0] == 'failed']
        unstable = [p for p, r in counted if not r[1]]
        pct = 100.0 * same / total if total else 0.0
        stable_pct = 100.0 * (total - len(unstable)) / total if total else 0.0
        print('%-8s %5d files: %6.2f%% identical, %d differ, %d rejected by us; '
              '%6.2f%% idempotent' % (name, total, pct, len(wrong) - len(failed), len(failed),
                                      stable_pct))
        for p, why in wrong[:ARGS.show]:
            print('    %s: %s' % (os.path.relpath(p, root), why))
        for p in unstable[:min(5, ARGS.show)]:
            print('    not idempotent: ' + os.path.relpath(p, root))
        if pct < ARGS.min_percent or stable_pct < ARGS.min_percent:
            print('%s: below the required %.2f%%' % (name, ARGS.min_percent))
            status = 1
    return status


if __name__ == '__main__':
    sys.exit(main())
