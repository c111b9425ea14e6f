#!/usr/bin/env bash
# Output is byte-identical from run to run and for any number of workers.
#
# usage: determinism_test.sh SMELTER MKCORPUS WORKDIR
set -euo pipefail
smelter=$1 mkcorpus=$2 work=$3

rm -rf "$work" && mkdir -p "$work"
"$mkcorpus" --out "$work/models" --seed 11 --services 30 >/dev/null
models=("$work"/models/*/*/api-2.json)

SMELTER_JOBS=1 "$smelter" -path "$work/one" "${models[@]}" >"$work/one.log"
"$smelter" -path "$work/all" "${models[@]}" >"$work/all.log"
SMELTER_JOBS=3 "$smelter" -path "$work/three" "${models[@]}" >/dev/null
diff -r "$work/one" "$work/all"
diff -r "$work/one" "$work/three"
# The same progress lines, whatever their order.
diff <(sort "$work/one.log") <(sort "$work/all.log")
echo "identical output for 1, 3 and all workers"
