#!/usr/bin/env bash
# The same bytes in every locale: the bundled samples, models and Go source
# with non-ASCII names, a broken model, a missing one, bad options and the
# formatter, run under LC_ALL=C and then under each locale below with TZ far
# east and far west. Standard output, standard error, the status and every
# file written must be those of the C run. A locale that is not installed
# is skipped with a message.
#
#   locale.sh <smelter> <smelter-fmt> <source dir> <work dir>
set -euo pipefail

smelter="$1"
fmt="$2"
src="$3"
work="$4"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

locales=(C C.UTF-8 en_US.UTF-8 tr_TR.UTF-8 de_DE.UTF-8 ja_JP.UTF-8)
# POSIX zones that need no time zone files: UTC+14 and UTC-12.
zones=(EAST-14 WEST+12)

fresh_dir "$work"
fixture=tests/fixtures/locale
# Go source with non-ASCII names, once in canonical layout and once not, and
# once broken.
mkdir -p "$work/go"
printf 'package p\n\nvar İstanbul, ılık = "ı", "İ"\n' >"$work/go/good.go"
printf 'package p\nvar   Größe=map[string]int{"ß":1,\n"日本":2}\n' >"$work/go/ugly.go"
printf 'package p\n\nvar ı = "İ\n' >"$work/go/broken.go"

# step NAME COMMAND...: runs COMMAND in the source tree and keeps its output
# and status in $out/NAME.*
step() {
  local name=$1
  shift
  local status=0
  (cd "$src" && "$@") >"$out/$name.out" 2>"$out/$name.err" || status=$?
  echo "$status" >"$out/$name.status"
}

# run_all DIR: every step, in the current environment, into DIR.
run_all() {
  out=$1
  mkdir -p "$out"
  local tree="$work/tree"
  rm -rf "$tree"
  step version "$smelter" -version
  step help "$smelter" -h
  step bad_option "$smelter" -nöt
  step bad_jobs env SMELTER_JOBS=ı "$smelter" -path "$tree" models/apis/widgets/2015-06-30/api-2.json
  # The patterns are expanded by smelter, and sorted by it.
  step generate "$smelter" -path "$tree" 'models/apis/*/*/api-2.json' "$fixture/models/*/*/api-2.json"
  step class "$smelter" -check -path "$tree" "$fixture/models/[a-z]*/*/api-2.json"
  rm "$tree/cizelge/service.go"
  step check "$smelter" -check -prune -path "$tree" "$fixture/models/*/*/api-2.json"
  step broken "$smelter" -path "$work/none" "$fixture/broken/*/*/api-2.json"
  step missing "$smelter" -path "$work/none" "$fixture/models/çizelge/1999-01-01/api-2.json"
  step fmt_list "$fmt" -l "$tree" "$work/go"
  step fmt_ugly "$fmt" "$work/go/ugly.go"
  step fmt_broken "$fmt" "$work/go/broken.go"
  step fmt_missing "$fmt" "$work/go/ğ.go"
  mv "$tree" "$out/tree"
}

LC_ALL=C LANG=C TZ=UTC
export LC_ALL LANG TZ
unset LANGUAGE
run_all "$work/C"

grep -q '^0$' "$work/C/generate.status" || {
  echo "locale: the C run failed to generate:" >&2
  cat "$work/C/generate.err" >&2
  exit 1
}

installed="$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')"
failed=0
tried=0
for l in "${locales[@]}"; do
  key="$(tr '[:upper:]' '[:lower:]' <<<"$l" | sed 's/utf-8/utf8/')"
  if ! grep -qx "$key" <<<"$installed"; then
    echo "locale: $l is not installed; skipped"
    continue
  fi
  for z in "${zones[@]}"; do
    LC_ALL=$l LANG=$l LANGUAGE=${l%%[._]*} TZ=$z
    export LANGUAGE
    run_all "$work/$l-$z"
    tried=$((tried + 1))
    if ! diff -r "$work/C" "$work/$l-$z" >"$work/$l-$z.diff"; then
      echo "locale: LC_ALL=$l TZ=$z differs from LC_ALL=C:" >&2
      head -40 "$work/$l-$z.diff" >&2
      failed=1
    fi
  done
done
LC_ALL=C LANG=C TZ=UTC
unset LANGUAGE
[[ $failed -eq 0 ]] || exit 1
echo "locale: $tried runs gave the bytes of the C run"
