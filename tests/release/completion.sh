#!/usr/bin/env bash
# The bash completion of completion/smelter, sourced in bash and asked for
# the words of a few command lines, in a folder made here: options (all that
# -h lists, for both programs), directories after -path, api-2.json files for
# smelter's arguments and Go files for smelter-fmt's, nothing after "--" or
# the first argument but files.
#
#   completion.sh <smelter> <smelter-fmt> <source dir> <work dir>
set -uo pipefail

smelter="$(realpath "$1")"
fmt="$(realpath "$2")"
src="$3"
work="$4"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
fresh_dir "$work"

# The programs by their own names, as a user types them.
mkdir -p "$work/bin"
ln -s "$smelter" "$work/bin/smelter"
ln -s "$fmt" "$work/bin/smelter-fmt"
PATH="$work/bin:$PATH"

mkdir -p "$work/tree"
cd "$work/tree"
mkdir -p models/apis/widgets/2015-06-30 out
touch models/apis/widgets/2015-06-30/api-2.json models/apis/widgets/2015-06-30/docs-2.json notes.txt a.go
# shellcheck source=/dev/null
. "$src/completion/smelter"

failed=0
# expect "WANT" WORD...: the completions of the last word, sorted and joined
# by blanks, must be WANT.
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  local registered function
  registered="$(complete -p "$1" 2>/dev/null)"
  function="$(sed -n 's/.*-F \([^ ]*\).*/\1/p' <<<"$registered")"
  if [[ -z $function ]]; then
    echo "completion: nothing completes $1" >&2
    failed=1
    return
  fi
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  local got
  got="$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | grep -v '^$' | tr '\n' ' ' | sed 's/ $//')"
  if [[ "$got" != "$want" ]]; then
    echo "completion: '$*' gives '$got', not '$want'" >&2
    failed=1
  fi
}

# The options that -h lists, read here on their own: "  -name" lines and
# "[-name]" in a usage line.
listed() {
  "$1" -h 2>&1 | grep -oE '^  -[A-Za-z][A-Za-z0-9]*|\[-[A-Za-z][A-Za-z0-9]*' | tr -d ' [' | LC_ALL=C sort -u | tr '\n' ' ' |
    sed 's/ $//'
}

expect "$(listed smelter)" smelter -
expect "$(listed smelter-fmt)" smelter-fmt -
# starting PREFIX PROGRAM: the listed options that start with PREFIX.
starting() {
  listed "$2" | tr ' ' '\n' | grep -- "^$1" | tr '\n' ' ' | sed 's/ $//'
}
expect "$(starting -pa smelter)" smelter -pa
expect "$(starting -p smelter)" smelter -check -p
[[ "$(starting -p smelter)" == *"-path -prune"* ]] || {
  echo "completion: smelter -h lists no -path and -prune" >&2
  failed=1
}
expect "models out" smelter -path ""
expect "models/apis/widgets/2015-06-30/api-2.json" smelter -path out models/apis/widgets/2015-06-30/
expect "models" smelter -check mo
expect "" smelter -- -
expect "" smelter models/apis/widgets/2015-06-30/api-2.json -
expect "a.go models out" smelter-fmt -l ""
[[ "$(listed smelter)" == *-version* ]] || {
  echo "completion: smelter -h lists no -version" >&2
  failed=1
}

[[ $failed -eq 0 ]] && echo "completion: every case completes as expected"
exit $failed
