#!/usr/bin/env python3
"""Requires our formatter to lay out the Go toolchain's own formatter test
inputs exactly as the reference does.

Every file of $(go env GOROOT)/src/go/printer/testdata and
$(go env GOROOT)/src/cmd/gofmt/testdata is read at run time (nothing is
copied) and formatted by both from standard input: as it is, and with its
horizontal white space mangled (see mangle.py). Inputs the reference rejects
are skipped. A mismatch, an input we reject, or our output changing when
formatted again (unless the reference changes its own output the same way)
fails the check. Inputs whose reference output is not stable under the
reference itself are listed as a note.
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
DIRS = ('src/go/printer/testdata', 'src/cmd/gofmt/testdata')
SETS = ('as-is', 'mangled')


def compare(data):
    """('rejected' | 'same' | 'differs' | 'failed', detail, reference stable)."""
    ok, want = harness.reference(ARGS.ref, data, ARGS.cache)
    if not ok:
        return 'rejected', '', True
    ref_stable = harness.reference(ARGS.ref, want, ARGS.cache) == (True, want)
    ok, got = harness.run([ARGS.fmt, '-keepdocs'], data)
    if not ok:
        return 'failed', got.decode(errors='replace').strip()[:300], ref_stable
    if got != want:
        line, ours, theirs = harness.first_difference(got, want)
        return ('differs', 'line %d:\n      ours:      %r\n      reference: %r'
                % (line, ours[:120], theirs[:120]), ref_stable)
    ok, again = harness.run([ARGS.fmt, '-keepdocs'], got)
    if not ok or (again != got and harness.reference(ARGS.ref, got, ARGS.cache) != (True, again)):
        return 'differs', 'formatting our output again changes it', ref_stable
    return 'same', '', ref_stable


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
    ap.add_argument('--show', type=int, default=30, help='disagreements shown')
    ap.add_argument('--jobs', type=int, default=os.cpu_count())
    ARGS = ap.parse_args()
    harness.need_go()
    goroot = subprocess.run(['go', 'env', 'GOROOT'], capture_output=True, text=True,
                            check=True).stdout.strip()
    files = []
    for d in DIRS:
        full = os.path.join(goroot, d)
        if not os.path.isdir(full):
            print('%s: no such directory; skipping' % full)
            return harness.SKIP
        files += sorted(os.path.join(full, f) for f in os.listdir(full)
                        if os.path.isfile(os.path.join(full, f)))
    with multiprocessing.Pool(ARGS.jobs) as pool:
        results = pool.map(check, files, chunksize=2)

    status = 0
    for index, name in enumerate(SETS, 1):
        counted = [(r[0], r[index]) for r in results if r[index][0] != 'rejected']
        wrong = [(p, r) for p, r in counted if r[0] != 'same']
        print('%-8s %d of %d accepted inputs identical to the reference (%d rejected by it)'
              % (name, len(counted) - len(wrong), len(counted), len(results) - len(counted)))
        for p, r in wrong[:ARGS.show]:
            print('  %s: %s %s' % (os.path.relpath(p, goroot), r[0], r[1]))
        for p, r in counted:
            if not r[2]:
                print('  note: the reference changes its own output of %s again'
                      % os.path.relpath(p, goroot))
        if wrong:
            status = 1
    return status


if __name__ == '__main__':
    sys.exit(main())
