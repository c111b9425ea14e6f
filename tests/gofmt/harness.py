"""Running our formatter and the reference layout judge on Go sources.

Both read the source on standard input. Reference results are cached under a
directory, keyed by the hash of the source, so reruns cost only our side.
"""
import collections
import hashlib
import os
import shutil
import subprocess
import sys

SKIP = 77  # ctest SKIP_RETURN_CODE: the Go toolchain is missing
TIMEOUT = 60


def need_go():
    if shutil.which('go') is None:
        print('go not found: skipping the comparison with the reference layout')
        sys.exit(SKIP)


# The last few results of run(). Formatters are deterministic, and the
# checks often feed one the very input it has just had (its own output back,
# when that was already its input), so that run is not made again.
_RECENT = collections.OrderedDict()
_RECENT_SIZE = 8


def run(cmd, data):
    """(ok, output or error text) of a formatter fed data on standard input."""
    key = (tuple(cmd), hashlib.sha256(data).digest())
    if key in _RECENT:
        _RECENT.move_to_end(key)
        return _RECENT[key]
    try:
        p = subprocess.run(cmd, input=data, capture_output=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return False, b'timed out'
    if p.returncode != 0:
        result = False, p.stderr or b'exit status %d' % p.returncode
    else:
        result = True, p.stdout
    _RECENT[key] = result
    if len(_RECENT) > _RECENT_SIZE:
        _RECENT.popitem(last=False)
    return result


def reference(ref, data, cache):
    """Like run() for the reference, through the cache."""
    key = hashlib.sha256(data).hexdigest()
    base = os.path.join(cache, key[:2], key)
    for suffix, ok in (('.out', True), ('.rej', False)):
        try:
            with open(base + suffix, 'rb') as f:
                return ok, f.read()
        except FileNotFoundError:
            pass
    ok, out = run([ref], data)
    os.makedirs(os.path.dirname(base), exist_ok=True)
    tmp = '%s.%d.tmp' % (base, os.getpid())
    with open(tmp, 'wb') as f:
        f.write(out)
    os.replace(tmp, base + ('.out' if ok else '.rej'))
    return ok, out


def go_files(root):
    """Every .go file below root outside testdata directories, sorted."""
    found = []
    for d, dirs, files in os.walk(root):
        dirs[:] = sorted(x for x in dirs if x != 'testdata')
        found += [os.path.join(d, f) for f in sorted(files) if f.endswith('.go')]
    return found


def first_difference(a: bytes, b: bytes):
    """Line number and the two lines where a and b first differ."""
    la, lb = a.split(b'\n'), b.split(b'\n')
    for i in range(max(len(la), len(lb))):
        x = la[i] if i < len(la) else b'<end>'
        y = lb[i] if i < len(lb) else b'<end>'
        if x != y:
            return i + 1, x, y
    return 0, b'', b''
