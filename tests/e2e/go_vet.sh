#!/usr/bin/env bash
# End to end: generate every bundled sample model into a copy of the runtime
# stand-in module, then compile and vet the result offline. Both are needed:
# vet type-checks without the compiler, which alone refuses some comment
# directives and source characters. The generated files must also be in
# canonical layout.
#
#   go_vet.sh <smelter> <source dir> <work dir> [go-conventions]
#
# With go-conventions the files are generated with -goConventions and the
# layout judge is the stock gofmt with its simplifications (/usr/bin/gofmt -s)
# instead of the reference.
#
# Exits 77 (skipped) when no Go toolchain is installed.
set -euo pipefail

smelter="$1"
src="$2"
work="$3"
mode="${4:-}"
flags=()
[ "$mode" = go-conventions ] && flags=(-goConventions)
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

# A task failure ends the run with status 1 and its report on standard error.
errors="$work/smelter.stderr"
if ! "$smelter" "${flags[@]}" -path "$work/sdk/service" "${models[@]}" 2>"$errors" || grep -q "Error generating" "$errors"; then
  echo "go_vet: generation failed:" >&2
  cat "$errors" >&2
  exit 1
fi

offline_go "$work"
(cd "$work/sdk" && go build ./... && go vet ./...)

# A generated file that a build constraint leaves out would still vet: every
# file of every package must be part of the build.
ignored="$(cd "$work/sdk" && go list -f '{{if .IgnoredGoFiles}}{{.ImportPath}}: {{.IgnoredGoFiles}}{{end}}' ./...)"
if [ -n "$ignored" ]; then
  echo "go_vet: files left out of the build:" >&2
  echo "$ignored" >&2
  exit 1
fi

export REFERENCE_GOFMT_CACHE="${REFERENCE_GOFMT_CACHE:-$work/reference-gofmt}"
if [ "$mode" = go-conventions ]; then
  unformatted="$(/usr/bin/gofmt -s -l "$work/sdk/service")"
else
  unformatted="$("$src/scripts/reference-gofmt" -l "$work/sdk/service")"
fi
if [ -n "$unformatted" ]; then
  echo "go_vet: files not in canonical layout:" >&2
  echo "$unformatted" >&2
  exit 1
fi
echo "go_vet: ok (${#models[@]} models)"
