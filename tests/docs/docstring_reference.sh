#!/usr/bin/env bash
# Documentation comments against a second statement of their rules on Go's
# regular-expression engine and HTML decoder (tests/docs/reference): the
# sample documentation texts and random markup must convert alike.
#
#   docstring_reference.sh <docstring_dump> <source dir> <work dir>
#
# Exits 77 (skipped) when no Go toolchain is installed.
set -euo pipefail

dump="$1"
src="$2"
work="$3"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

require_go docstring_reference
offline_go "$work"
go build -o "$work/reference" "$src/tests/docs/reference/main.go"

python3 "$src/tests/docs/gen_inputs.py" "$src/models/apis" 1 20000 >"$work/inputs"
"$work/reference" <"$work/inputs" >"$work/expected"
"$dump" <"$work/inputs" >"$work/actual"

python3 - "$work/inputs" "$work/expected" "$work/actual" <<'PY'
import sys
inputs, expected, actual = (open(p, "rb").read().split(b"\0") for p in sys.argv[1:4])
bad = [(i, e, a) for i, e, a in zip(inputs, expected, actual) if e != a]
if len(expected) != len(actual):
    bad.append((b"(count)", str(len(expected)).encode(), str(len(actual)).encode()))
for i, e, a in bad[:5]:
    print("input:   ", repr(i), "\nexpected:", repr(e), "\nactual:  ", repr(a))
print("docstring_reference: %d of %d texts differ" % (len(bad), len(inputs) - 1))
sys.exit(1 if bad else 0)
PY
