#!/usr/bin/env bash
# usage: fragments_diff.sh DUMP_FRAGMENTS SMELTER_FMT SOURCE_DIR WORK_DIR
set -euo pipefail
dump=$1 fmt=$2 src=$3 work=$4
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
require_go fragments_diff
fresh_dir "$work"
"$src/bench/mkcorpus" --out "$work/models" --seed 5 --services 12 >/dev/null
"$dump" "$work/fragments" "$src"/models/apis/*/*/api-2.json "$work"/models/*/*/api-2.json
exec python3 "$src/tests/gofmt/dir_diff.py" --fmt "$fmt" --fmt-flag=-keepdocs --ref "$src/scripts/reference-gofmt" \
  --cache "$work/reference-cache" "$work/fragments"
