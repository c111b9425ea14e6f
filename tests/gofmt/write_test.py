#!/usr/bin/env python3
"""smelter-fmt -w rewrites a file in place and never loses its text.

The file keeps its inode, owner, mode and hard links; a file the user may not
write is refused as the stock gofmt refuses it; when a step of the write
fails (made to fail by a preloaded library), the file keeps its original
text, the message names the file and the error, and the status is 2.
usage: write_test.py SMELTER_FMT FAILING_IO_LIBRARY [STOCK_GOFMT]
"""
import errno
import os
import shutil
import subprocess
import sys
import tempfile

FMT = os.path.abspath(sys.argv[1])
SHIM = os.path.abspath(sys.argv[2])
STOCK = sys.argv[3] if len(sys.argv) > 3 and os.path.exists(sys.argv[3]) else None
UGLY = b'package p\nvar  x=1\n' + b''.join(b'var  y%d=%d\n' % (i, i) for i in range(2000))
failures = []


def short(v):
    r = repr(v)
    return r if len(r) < 300 else r[:150] + ' ... ' + r[-100:]


def check(what, got, want):
    if got != want:
        failures.append('%s:\n  got  %s\n  want %s' % (what, short(got), short(want)))


def run(exe, args, cwd, env=None, user=None):
    cmd = [exe] + args
    if user:
        cmd = ['setpriv', '--reuid=' + user, '--regid=%d' % 65534, '--clear-groups'] + cmd
    return subprocess.run(cmd, cwd=cwd, capture_output=True, env=env)


def formatted():
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, 'f.go'), 'wb') as f:
            f.write(UGLY)
        return run(FMT, ['f.go'], d).stdout


GOOD = formatted()
assert GOOD and GOOD != UGLY


def fresh(d, name='x.go', mode=0o644):
    path = os.path.join(d, name)
    with open(path, 'wb') as f:
        f.write(UGLY)
    os.chmod(path, mode)
    return path


def content(path):
    with open(path, 'rb') as f:
        return f.read()


# In place: inode, mode, hard links and owner stay.
with tempfile.TemporaryDirectory() as d:
    path = fresh(d, mode=0o640)
    os.link(path, os.path.join(d, 'other.go'))
    if os.geteuid() == 0:
        os.chown(path, 65534, 65534)
    before = os.stat(path)
    p = run(FMT, ['-w', 'x.go'], d)
    after = os.stat(path)
    check('in place: status', (p.returncode, p.stderr), (0, b''))
    check('in place: inode, mode, owner, links',
          (after.st_ino, after.st_mode, after.st_uid, after.st_gid, after.st_nlink),
          (before.st_ino, before.st_mode, before.st_uid, before.st_gid, before.st_nlink))
    check('in place: the other name sees the new text', content(os.path.join(d, 'other.go')), GOOD)
    check('in place: nothing left beside', sorted(os.listdir(d)), ['other.go', 'x.go'])

# A read-only file: refused for a user who may not write it, with the stock
# gofmt's message and status; written in place for root, as gofmt does.
users = [None]
if os.geteuid() == 0 and shutil.which('setpriv'):
    users.append('nobody')
for user in users:
    for tool, exe in [('smelter-fmt', FMT)] + ([('gofmt', STOCK)] if STOCK else []):
        with tempfile.TemporaryDirectory() as d:
            os.chmod(d, 0o777)
            path = fresh(d, mode=0o444)
            p = run(exe, ['-w', 'x.go'], d, user=user)
            results = (p.returncode, p.stderr, content(path))
            if tool == 'smelter-fmt':
                ours = results
                check('read-only, user %s: the file is untouched' % user,
                      (os.stat(path).st_uid, sorted(os.listdir(d))), (os.geteuid(), ['x.go']))
            else:
                check('read-only, user %s: as the stock gofmt' % user, ours, results)

# A writable file in a directory the user may not write: no copy can be made
# beside it, so the file is left alone, as the stock gofmt leaves it.
if 'nobody' in users:
    for tool, exe in [('smelter-fmt', FMT)] + ([('gofmt', STOCK)] if STOCK else []):
        with tempfile.TemporaryDirectory() as d:
            path = fresh(d, mode=0o666)
            os.chmod(d, 0o755)
            p = run(exe, ['-w', 'x.go'], d, user='nobody')
            err = p.stderr.decode()
            check('%s in a closed directory: status, message, text' % tool,
                  (p.returncode, err.startswith('open ') and 'x.go.' in err and err.endswith(': permission denied\n'),
                   content(path)), (2, True, UGLY))

# Failing steps: (what, environment, the file's text afterwards is the
# original, an extra line names the copy that holds it)
EIO, ENOSPC = str(errno.EIO), str(errno.ENOSPC)
CASES = [
    ('the rewrite fails', {'FAILING_IO_OPS': 'write', 'FAILING_IO_SKIP': '1'}, 'write x.go: input/output error'),
    ('the disk fills up during the rewrite',
     {'FAILING_IO_OPS': 'write', 'FAILING_IO_BYTES': str(len(UGLY) + 4096), 'FAILING_IO_ERRNO': ENOSPC},
     'write x.go: no space left on device'),
    ('the disk is full', {'FAILING_IO_OPS': 'write', 'FAILING_IO_ERRNO': ENOSPC}, 'write x.go.'),
    ('the copy cannot be synced', {'FAILING_IO_OPS': 'fsync'}, 'sync x.go.'),
    ('the file cannot be synced', {'FAILING_IO_OPS': 'fsync', 'FAILING_IO_SKIP': '1'}, 'sync x.go: input/output error'),
    ('the file cannot be closed', {'FAILING_IO_OPS': 'close', 'FAILING_IO_SKIP': '2'}, 'close x.go: input/output error'),
    ('the cut fails', {'FAILING_IO_OPS': 'ftruncate', 'FAILING_IO_SKIP': '1'}, 'truncate x.go: input/output error'),
    ('the original cannot be written back in place',
     {'FAILING_IO_OPS': 'write', 'FAILING_IO_SKIP': '1', 'FAILING_IO_PATH': 'x.go'}, 'write x.go: input/output error'),
    ('nothing puts the original back',
     {'FAILING_IO_OPS': 'write,rename', 'FAILING_IO_SKIP': '1', 'FAILING_IO_PATH': 'x.go'},
     'write x.go: input/output error'),
]
for what, env, message in CASES:
    with tempfile.TemporaryDirectory() as d:
        path = fresh(d)
        e = dict(os.environ, LD_PRELOAD=SHIM, **env)
        p = run(FMT, ['-w', 'x.go'], d, env=e)
        err = p.stderr.decode()
        check(what + ': status', p.returncode, 2)
        check(what + ': the message names the file and the error: ' + err, err.startswith(message), True)
        left = sorted(os.listdir(d))
        if 'rename' in env['FAILING_IO_OPS']:
            check(what + ': says where the original is', 'its original text is kept in x.go.' in err, True)
            kept = [n for n in left if n != 'x.go']
            check(what + ': the copy holds the original', [content(os.path.join(d, n)) for n in kept], [UGLY])
        else:
            check(what + ': the file keeps its text', content(path), UGLY)
            check(what + ': nothing left beside', left, ['x.go'])

# The shim itself: without a failing step the write goes through.
with tempfile.TemporaryDirectory() as d:
    path = fresh(d)
    p = run(FMT, ['-w', 'x.go'], d, env=dict(os.environ, LD_PRELOAD=SHIM, FAILING_IO_OPS='write', FAILING_IO_SKIP='9'))
    check('the shim lets a write through', (p.returncode, content(path)), (0, GOOD))

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
