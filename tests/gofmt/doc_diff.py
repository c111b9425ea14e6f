#!/usr/bin/env python3
"""Compares our formatter (doc comments rewritten) with a stock gofmt on the
Go toolchain's doc comment cases and formatter test inputs.

Doc comment cases: every input and canonical ("-- gofmt --") section of
$(go env GOROOT)/src/go/doc/comment/testdata/*.txt becomes the doc comment
of a declaration, once as // lines and once as a /* */ comment, and as the
doc comment of a function's statement. Formatter inputs: the *.input and
*.golden files of src/go/printer/testdata and src/cmd/gofmt/testdata (files
the stock gofmt rejects are left out, and with --keep-ref those that differ
already with doc comments kept: `smelter-fmt -keepdocs` against that judge).
Every output must be identical, and our output must not change when
formatted again.
"""
import argparse
import glob
import multiprocessing
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ARGS = None


def sections(archive):
    """name -> text of a txtar archive ("$" before a line break stands for nothing)."""
    out, name, buf = {}, None, []
    for line in archive.split('\n'):
        if line.startswith('-- ') and line.endswith(' --'):
            if name is not None:
                out[name] = '\n'.join(buf)
            name, buf = line[3:-3], []
        elif name is not None:
            buf.append(line)
    if name is not None:
        out[name] = '\n'.join(buf)
    return {k: v.replace('$\n', '\n') for k, v in out.items()}


def as_line_comment(text, indent=''):
    lines = text.rstrip('\n').split('\n')
    return '\n'.join(indent + '//' + ('' if not l or l.startswith('\t') else ' ') + l for l in lines)


def wrappings(text):
    """Go files that hold text as doc comments."""
    yield 'package p\n\n' + as_line_comment(text) + '\nfunc F() {}\n'
    if '*/' not in text:
        yield 'package p\n\n/*\n' + text + '*/\nconst C = 1\n'
    yield 'package p\n\nfunc F() {\n\tx := 1\n' + as_line_comment(text) + '\n_ = x\n}\n'


def compare(item):
    name, data, is_input = item
    ok, want = harness.run([ARGS.ref], data)
    if not ok:
        return name, 'rejected', ''
    if is_input and ARGS.keep_ref:
        ok_ref, kept_ref = harness.run([ARGS.keep_ref], data)
        ok_keep, kept = harness.run([ARGS.fmt, '-keepdocs'], data)
        if not ok_ref or not ok_keep or kept != kept_ref or \
                harness.run([ARGS.fmt, '-keepdocs'], kept) != (True, kept):
            return name, 'rejected', ''
    ok, got = harness.run([ARGS.fmt], data)
    if not ok:
        return name, 'differs', 'we reject it: ' + got.decode(errors='replace').strip()[:200]
    if got != want:
        line, ours, theirs = harness.first_difference(got, want)
        return name, 'differs', 'line %d: ours %r, stock %r' % (line, ours[:80], theirs[:80])
    ok, again = harness.run([ARGS.fmt], got)
    if not ok or again != got:
        return name, 'differs', 'formatting our output again changes it'
    return name, 'same', ''


def main():
    global ARGS
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--fmt', required=True, help='our smelter-fmt binary (default mode)')
    ap.add_argument('--ref', default='/usr/bin/gofmt', help='a stock gofmt')
    ap.add_argument('--keep-ref', help='scripts/reference-gofmt: the judge of -keepdocs')
    ap.add_argument('--show', type=int, default=20)
    ap.add_argument('--jobs', type=int, default=os.cpu_count())
    ARGS = ap.parse_args()
    harness.need_go()
    if not os.access(ARGS.ref, os.X_OK):
        print('%s not found: skipping' % ARGS.ref)
        return harness.SKIP
    goroot = subprocess.run(['go', 'env', 'GOROOT'], capture_output=True, text=True,
                            check=True).stdout.strip()
    items = []
    for path in sorted(glob.glob(os.path.join(goroot, 'src/go/doc/comment/testdata/*.txt'))):
        with open(path, encoding='utf-8') as f:
            secs = sections(f.read())
        for sec in ('input', 'gofmt'):
            if sec not in secs or 'gofmt' not in secs:
                continue
            for k, src in enumerate(wrappings(secs[sec])):
                items.append(('%s[%s#%d]' % (os.path.basename(path), sec, k), src.encode(), False))
    cases = len(items)
    for d in ('src/go/printer/testdata', 'src/cmd/gofmt/testdata'):
        for path in sorted(glob.glob(os.path.join(goroot, d, '*'))):
            if path.endswith(('.input', '.golden')):
                with open(path, 'rb') as f:
                    items.append((os.path.relpath(path, goroot), f.read(), True))
    with multiprocessing.Pool(ARGS.jobs) as pool:
        results = pool.map(compare, items, chunksize=4)
    status = 0
    for label, part in (('doc comment cases', results[:cases]), ('formatter inputs', results[cases:])):
        counted = [r for r in part if r[1] != 'rejected']
        wrong = [r for r in counted if r[1] != 'same']
        print('%-17s %4d checked, %d identical to the judge' %
              (label, len(counted), len(counted) - len(wrong)))
        for name, _, why in wrong[:ARGS.show]:
            print('    %s: %s' % (name, why))
        if wrong or not counted:
            status = 1
    return status


if __name__ == '__main__':
    sys.exit(main())
