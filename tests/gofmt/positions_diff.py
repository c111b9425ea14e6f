#!/usr/bin/env python3
"""Compares the positions of the formatter's syntax tree with go/parser's.

Usage: positions_diff.py TOOL WORKDIR [--every N]

TOOL (ast_positions_tool) and tests/tools/ast_positions.go (built here with
the installed Go, offline) print, for each file, every node of the code in
source order with its kind, start and end, the comment groups attached to
declarations, entries and fields, and every comment group and comment of the
file. Both must print the same. The files: the Go toolchain's formatter test
inputs ($(go env GOROOT)/src/go/printer/testdata and src/cmd/gofmt/testdata)
and every Nth .go file of the standard library outside testdata directories.
Files go/parser rejects are left out; one that only ours rejects fails the
check. Exits 77 without a go command.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

TESTDATA = ('src/go/printer/testdata', 'src/cmd/gofmt/testdata')
# go/parser groups comments and attaches them by the lines that //line
# directives give, not by the lines as written; the formatter's parser reads
# the lines as written (the layout is the same). In a file with such a
# directive only the nodes of the code are compared.
LINE_DIRECTIVE = re.compile(rb'^//line |/\*line ', re.M)
ATTACHED = re.compile(r' (doc|com)=\d+')


def chunks(text):
    """{path: lines} of the "== path" sections of a tool's output."""
    out, path = {}, None
    for line in text.split('\n'):
        if line.startswith('== '):
            path = line[3:]
            out[path] = []
        elif line and path is not None:
            out[path].append(line)
    return out


def code_only(lines):
    """The lines of the nodes of the code, without comment attachments."""
    return [ATTACHED.sub('', x) for x in lines if not x.startswith('Comment')]


def sources(goroot, every):
    files = []
    for d in TESTDATA:
        full = os.path.join(goroot, d)
        if os.path.isdir(full):
            files += sorted(os.path.join(full, f) for f in os.listdir(full)
                            if os.path.isfile(os.path.join(full, f)))
    lib = []
    for root, dirs, names in os.walk(os.path.join(goroot, 'src')):
        dirs[:] = sorted(d for d in dirs if d != 'testdata')
        lib += [os.path.join(root, n) for n in sorted(names) if n.endswith('.go')]
    return files + lib[::every]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('tool')
    ap.add_argument('workdir')
    ap.add_argument('--every', type=int, default=6, help='share of the standard library: every Nth file')
    ap.add_argument('--show', type=int, default=5, help='files with differences shown')
    args = ap.parse_args()
    if shutil.which('go') is None:
        print('go not found: skipping the comparison with go/parser')
        return 77
    os.makedirs(args.workdir, exist_ok=True)
    env = dict(os.environ, GO111MODULE='off', GOFLAGS='', GOPROXY='off')
    env.setdefault('GOCACHE', os.path.join(args.workdir, 'gocache'))
    here = os.path.dirname(os.path.abspath(__file__))
    judge = os.path.join(args.workdir, 'ast_positions_go')
    subprocess.run(['go', 'build', '-o', judge, os.path.join(here, '..', 'tools', 'ast_positions.go')],
                   check=True, env=env)
    goroot = subprocess.run(['go', 'env', 'GOROOT'], capture_output=True, text=True, env=env,
                            check=True).stdout.strip()
    files = sources(goroot, args.every)
    want = chunks(subprocess.run([judge] + files, capture_output=True, check=True).stdout
                  .decode('utf-8', 'replace'))
    got = chunks(subprocess.run([args.tool] + files, capture_output=True, check=True).stdout
                 .decode('utf-8', 'replace'))
    compared, nodes, bad = 0, 0, []
    for path in files:
        w, g = want.get(path), got.get(path)
        if w is None or g is None:
            bad.append((path, 'no answer from %s' % ('go/parser' if w is None else 'ours'), '', ''))
            continue
        if w == ['!rejected']:
            continue
        compared += 1
        with open(path, 'rb') as f:
            if LINE_DIRECTIVE.search(f.read()):
                w, g = code_only(w), code_only(g)
        nodes += len(w)
        if g and g[0].startswith('!rejected'):
            bad.append((path, 'rejected by ours', g[0], ''))
            continue
        for i in range(max(len(w), len(g))):
            wl = w[i] if i < len(w) else '(nothing)'
            gl = g[i] if i < len(g) else '(nothing)'
            if wl != gl:
                bad.append((path, 'line %d differs' % (i + 1), gl, wl))
                break
    print('%d files, %d lines of nodes and comments: %d with differences'
          % (compared, nodes, len(bad)))
    for path, what, ours, theirs in bad[:args.show]:
        print('  %s: %s' % (path, what))
        if ours or theirs:
            print('    ours:      %s\n    go/parser: %s' % (ours, theirs))
    return 1 if bad or compared == 0 else 0


if __name__ == '__main__':
    sys.exit(main())
