#!/usr/bin/env bash
# The layout judge builds itself into an empty cache: afterwards the cache
# holds the judge alone (its work directory is gone), and the judge works.
#
#   reference_cache.sh <source dir> <work dir>
#
# Exits 77 (skipped) when no Go toolchain is installed.
set -euo pipefail
src="$1"
work="$2"
. "$src/tests/lib/common.sh"
require_go reference_cache
fresh_dir "$work"
export REFERENCE_GOFMT_CACHE="$work/cache"
out="$(printf 'package p\nvar  x=1\n' | "$src/scripts/reference-gofmt")"
if [ "$out" != $'package p\n\nvar x = 1' ]; then
  echo "reference_cache: unexpected layout: $out" >&2
  exit 1
fi
left="$(cd "$REFERENCE_GOFMT_CACHE" && ls -A)"
if [ "$left" != gofmt ]; then
  echo "reference_cache: the cache holds more than the judge:" >&2
  echo "$left" >&2
  exit 1
fi
echo "reference_cache: ok"
