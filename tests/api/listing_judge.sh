#!/usr/bin/env bash
# The API listings against their judge (tests/tools/api_listing.go, go/parser
# and go/ast alone): the listings smelter writes with -api for the bundled
# samples, the fixture models and a synthetic corpus, in the default mode and
# with -goConventions, and the listing library's own on hand-written Go
# (tests/api/edge, through api_listing_tool), equal the judge's byte for byte,
# and so do the tool's listings of the generated files read in small pieces;
# listed from the trees the formatter lays out (as smelter lists the files it
# generates), hand-written Go laid out otherwise and the generated files
# formatted again in small pieces give the judge's listings of the formatted
# files; the packages and messages of a run with -api are those of a run
# without.
#
#   listing_judge.sh <smelter> <api_listing_tool> <source dir> <work dir>
#
# Exits 77 (skipped) without a Go toolchain.
set -euo pipefail
smelter=$1 tool=$2 src=$3 work=$4
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

require_go api_listing_judge
fresh_dir "$work"
offline_go "$work" ""
judge="$work/api_listing"
go build -o "$judge" "$src/tests/tools/api_listing.go"
root=qor.example/sdk/service

# Hand-written Go: declaration forms the generator does not write.
"$judge" "$src/tests/api/edge" example "$work/edge.judge"
"$tool" "$src/tests/api/edge" example "$work/edge.listed"
diff -r "$work/edge.judge" "$work/edge.listed"
# From the trees: the file laid out otherwise is listed from them, the one
# the printer spells otherwise from its formatted text.
"$tool" -trees "$src/tests/api/edge" example "$work/edge.trees" "$work/edge.formatted" >"$work/edge.trees.log"
"$judge" "$work/edge.formatted" example "$work/edge.formatted.judge"
diff -r "$work/edge.formatted.judge" "$work/edge.trees"
grep -qx 'listed from its formatted text: shapes/respelled.go' "$work/edge.trees.log"
! grep -q 'spelled.go$' <(grep -v respelled "$work/edge.trees.log")

"$src/bench/mkcorpus" --out "$work/corpus" --seed 3 --services 20 >/dev/null
shopt -s nullglob
sets=(samples fixtures corpus)
declare -A models=(
  [samples]="$(printf '%s\n' "$src"/models/apis/*/*/api-2.json)"
  [fixtures]="$(printf '%s\n' "$src"/tests/fixtures/models/*/*/api-2.json)"
  [corpus]="$(printf '%s\n' "$work"/corpus/*/*/api-2.json)"
)
packages=0
for set in "${sets[@]}"; do
  mapfile -t paths <<<"${models[$set]}"
  for mode in default go-conventions; do
    flags=()
    [ "$mode" = go-conventions ] && flags=(-goConventions)
    out="$work/$set.$mode"
    if ! "$smelter" "${flags[@]}" -path "$out/service" -api "$out/api" "${paths[@]}" >"$out.log" 2>"$out.err"; then
      echo "api_listing_judge: generating the $set ($mode) failed:" >&2
      cat "$out.err" >&2
      exit 1
    fi
    "$judge" "$out/service" "$root" "$out/judge"
    if ! diff -r "$out/judge" "$out/api"; then
      echo "api_listing_judge: the listings of the $set ($mode) differ from the judge's" >&2
      exit 1
    fi
    packages=$((packages + $(ls "$out/judge" | wc -l)))
  done
done
# Every file listed in small pieces, cut as smelter cuts a large file, gives
# the same listings.
for set in "${sets[@]}"; do
  "$tool" "$work/$set.default/service" "$root" "$work/$set.pieces" 2048
  diff -r "$work/$set.default/judge" "$work/$set.pieces"
  # Formatted again in pieces, every generated file is listed from its trees.
  "$tool" -trees "$work/$set.default/service" "$root" "$work/$set.trees" "$work/$set.reformatted" 2048 \
    >"$work/$set.trees.log"
  diff -r "$work/$set.default/judge" "$work/$set.trees"
  if [ -s "$work/$set.trees.log" ]; then
    echo "api_listing_judge: generated files of the $set not listed from their trees:" >&2
    cat "$work/$set.trees.log" >&2
    exit 1
  fi
done
# The packages and messages are the same without -api.
"$smelter" -path "$work/corpus.plain/service" "${paths[@]}" >"$work/corpus.plain.log" 2>&1
diff -r "$work/corpus.default/service" "$work/corpus.plain/service"
diff "$work/corpus.default.log" "$work/corpus.plain.log"
echo "api_listing_judge: ok ($packages listings)"
