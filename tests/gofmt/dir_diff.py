#!/usr/bin/env python3
"""Requires our formatter to lay out every .go file of some directories
exactly as the reference does.

Each file is formatted by both from standard input. A mismatch, a file
either formatter rejects, or output that changes when formatted again
(unless the reference changes it the same way) fails the check; the first
differing line of each such file is shown.
"""
import argparse
import multiprocessing
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ARGS = None


def check(path):
    """None when both agree, else a description of the disagreement."""
    with open(path, 'rb') as f:
        data = f.read()
    ok, want = harness.reference(ARGS.ref, data, ARGS.cache)
    if not ok:
        return 'the reference rejects it: ' + want.decode(errors='replace').strip()
    ok, got = harness.run([ARGS.fmt] + ARGS.fmt_flag, data)
    if not ok:
        return 'we reject it: ' + got.decode(errors='replace').strip()
    if got != want:
        line, ours, theirs = harness.first_difference(got, want)
        return 'line %d differs:\n      ours:      %r\n      reference: %r' % (line, ours, theirs)
    ok, again = harness.run([ARGS.fmt] + ARGS.fmt_flag, got)
    # Block comments of indented fragments move again in the reference too.
    if not ok or (again != got and harness.reference(ARGS.ref, got, ARGS.cache) != (True, again)):
        return 'formatting our output again changes it'
    return None


def main():
    global ARGS
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--fmt', required=True, help='our smelter-fmt binary')
    ap.add_argument('--fmt-flag', action='append', default=[],
                    help='an argument for our formatter (repeatable), such as -keepdocs')
    ap.add_argument('--ref', required=True, help='scripts/reference-gofmt')
    ap.add_argument('--cache', required=True, help='directory for reference results')
    ap.add_argument('--show', type=int, default=20, help='disagreements shown')
    ap.add_argument('--jobs', type=int, default=os.cpu_count())
    ap.add_argument('dirs', nargs='+')
    ARGS = ap.parse_args()
    harness.need_go()
    files = []
    for d in ARGS.dirs:
        if not os.path.isdir(d):
            print('%s: no such directory' % d)
            return 1
        files += harness.go_files(d)
    if not files:
        print('no .go files under ' + ' '.join(ARGS.dirs))
        return 1
    with multiprocessing.Pool(ARGS.jobs) as pool:
        problems = [(p, r) for p, r in zip(files, pool.map(check, files, chunksize=4)) if r]
    print('%d of %d files identical to the reference layout'
          % (len(files) - len(problems), len(files)))
    for p, r in problems[:ARGS.show]:
        print('  %s: %s' % (p, r))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
