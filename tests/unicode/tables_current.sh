#!/usr/bin/env bash
# The committed Unicode tables are what scripts/gen_unicode_tables.go writes
# with the installed Go toolchain.
#
#   tables_current.sh <source dir> <work dir>
#
# Exits 77 (skipped) without a Go toolchain, or with one whose Unicode
# version is not the one the tables are pinned to.
set -euo pipefail

src="$1"
work="$2"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

require_go tables_current
fresh_dir "$work/out"
offline_go "$work" ""
status=0
go run "$src/scripts/gen_unicode_tables.go" "$work/out/unicode_tables.inc" || status=$?
if [ "$status" -eq 3 ]; then
  echo "tables_current: this Go's Unicode version is not the pinned one; skipped"
  exit 77
fi
[ "$status" -eq 0 ] || exit "$status"

if ! diff -u "$src/private/util/unicode_tables.inc" "$work/out/unicode_tables.inc" >"$work/out/diff"; then
  head -40 "$work/out/diff"
  echo "tables_current: private/util/unicode_tables.inc is stale; run: go run scripts/gen_unicode_tables.go"
  exit 1
fi
echo "tables_current: tables match"
