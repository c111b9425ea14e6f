#!/usr/bin/env bash
# End to end: generate every bundled sample model into a copy of the runtime
# stand-in module, then compile and vet the result offline. Both are needed:
# vet type-checks without the compiler, which alone refuses some comment
# directives and source characters. With the real
# formatter built, the generated files must also be in canonical layout.
#
#   go_vet.sh <smelter> <source dir> <work dir> <stub: ON|OFF>
#
# Exits 77 (skipped) when no Go toolchain is installed.
set -euo pipefail

smelter="$1"
src="$2"
work="$3"
stub="${4:-OFF}"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

require_go go_vet

mkdir -p "$work"
rm -rf "$work/sdk"
# -L: the stand-in may be reached through a symbolic link; copy its content.
cp -RL "$src/tests/sdk" "$work/sdk"

shopt -s nullglob
models=("$src"/models/apis/*/*/api-2.json)
if [ ${#models[@]} -eq 0 ]; then
  echo "go_vet: no sample models under $src/models/apis" >&2
  exit 1
fi

# A task failure is reported on standard error while the run still ends with
# status 0, so the report itself fails the test.
errors="$work/smelter.stderr"
"$smelter" -path "$work/sdk/service" "${models[@]}" 2>"$errors"
if grep -q "Error generating" "$errors"; then
  echo "go_vet: generation failed:" >&2
  cat "$errors" >&2
  exit 1
fi

offline_go "$work"
(cd "$work/sdk" && go build ./... && go vet ./...)

if [ "$stub" != "ON" ]; then
  export REFERENCE_GOFMT_CACHE="${REFERENCE_GOFMT_CACHE:-$work/reference-gofmt}"
  unformatted="$("$src/scripts/reference-gofmt" -l "$work/sdk/service")"
  if [ -n "$unformatted" ]; then
    echo "go_vet: files not in canonical layout:" >&2
    echo "$unformatted" >&2
    exit 1
  fi
fi
echo "go_vet: ok (${#models[@]} models)"
