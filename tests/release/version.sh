#!/usr/bin/env bash
# The version line: both programs print "smelter <version> (<commit>)" from a
# git checkout, the commit being the checkout's HEAD now (a build does not
# keep an old one), and "smelter <version>" from sources without git. Then
# the header's writer alone, on repositories made here: the commit follows
# HEAD, an unchanged line leaves the header untouched (nothing rebuilds),
# and a folder inside another repository or outside any gives the version
# alone.
#
#   version.sh <smelter> <smelter-fmt> <source dir> <version> <cmake> <work dir>
set -euo pipefail

smelter="$1"
fmt="$2"
src="$3"
version="$4"
cmake="$5"
work="$6"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
fresh_dir "$work"
script="$src/cmake/version_line.cmake"
failed=0

fail() {
  echo "version: $*" >&2
  failed=1
}

# The line a checkout at $1 should print.
expected_line() {
  local line="smelter $version"
  if command -v git >/dev/null 2>&1 &&
    [[ "$(git -C "$1" rev-parse --show-toplevel 2>/dev/null)" == "$(cd "$1" && pwd -P)" ]]; then
    line+=" ($(git -C "$1" rev-parse --short=7 HEAD))"
  fi
  echo "$line"
}

want="$(expected_line "$src")"
for program in "$smelter" "$fmt"; do
  for flag in -version --version; do
    status=0
    out="$("$program" "$flag" 2>"$work/stderr")" || status=$?
    [[ $status -eq 0 ]] || fail "$program $flag: status $status"
    [[ "$out" == "$want" ]] || fail "$program $flag printed '$out', not '$want'"
    [[ ! -s "$work/stderr" ]] || fail "$program $flag wrote on standard error: $(cat "$work/stderr")"
  done
done

if ! command -v git >/dev/null 2>&1; then
  echo "version: no git; the header's writer is not tried"
  exit $failed
fi

# header DIR: the line that the writer puts in the header for sources in DIR.
header="$work/header.h"
header_line() {
  "$cmake" -DSOURCE_DIR="$1" -DVERSION=9.8.7 -DOUTPUT="$header" -P "$script"
  sed -n 's/^#define SMELTER_VERSION_LINE "\(.*\)"$/\1/p' "$header"
}
commit() {
  git -C "$work/repo" -c user.name=t -c user.email=t@t.invalid commit -q --allow-empty -m "$1"
  git -C "$work/repo" rev-parse --short=7 HEAD
}

git init -q "$work/repo"
mkdir -p "$work/repo/sub"
first="$(commit one)"
line="$(header_line "$work/repo")"
[[ "$line" == "smelter 9.8.7 ($first)" ]] || fail "a checkout gives '$line', not 'smelter 9.8.7 ($first)'"

touch -d @1 "$header"
line="$(header_line "$work/repo")"
[[ "$(stat -c %Y "$header")" == 1 ]] || fail "an unchanged line rewrote the header"

second="$(commit two)"
line="$(header_line "$work/repo")"
[[ "$line" == "smelter 9.8.7 ($second)" ]] || fail "after a commit: '$line', not 'smelter 9.8.7 ($second)'"

line="$(header_line "$work/repo/sub")"
[[ "$line" == "smelter 9.8.7" ]] || fail "a folder inside another repository gives '$line'"

outside="$(mktemp -d)"
line="$(header_line "$outside")"
rmdir "$outside"
[[ "$line" == "smelter 9.8.7" ]] || fail "sources outside any repository give '$line'"

[[ $failed -eq 0 ]] && echo "version: $want"
exit $failed
