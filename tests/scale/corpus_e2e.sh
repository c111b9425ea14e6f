#!/usr/bin/env bash
# End to end on a synthetic corpus: every service is generated without a
# failure report, the output and the messages are byte-identical for one
# worker, three workers and the full pool, it compiles and vets against the
# runtime stand-in, and the layout judge lists no file.
#
# usage: corpus_e2e.sh SMELTER SOURCE_DIR WORK_DIR [SERVICES]
# Exits 77 (skipped) without a Go toolchain.
set -euo pipefail
smelter=$1 src=$2 work=$3 services=${4:-30}
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

require_go corpus_e2e
fresh_dir "$work"
"$src/bench/mkcorpus" --out "$work/models" --seed 3 --services "$services" >/dev/null
models=("$work"/models/*/*/api-2.json)

run() { # run JOBS OUTDIR
  SMELTER_JOBS=$1 "$smelter" -path "$2" "${models[@]}" >"$2.log" 2>"$2.err"
  if [ -s "$2.err" ]; then
    echo "corpus_e2e: smelter (jobs=$1) reported:" >&2
    head -n 40 "$2.err" >&2
    exit 1
  fi
}
run 1 "$work/one"
run 3 "$work/three"
run "" "$work/all"
diff -r "$work/one" "$work/three"
diff -r "$work/one" "$work/all"
# The messages too: progress lines in path order, whatever the job count
# (the full pool six times, as its order would vary from run to run).
diff "$work/one.log" "$work/three.log"
diff "$work/one.log" "$work/all.log"
for again in 2 3 4 5 6; do
  run "" "$work/all$again"
  diff "$work/one.log" "$work/all$again.log"
done

generated=$(find "$work/all" -maxdepth 1 -mindepth 1 -type d | wc -l)
expected=$(for m in "${models[@]}"; do basename "$(dirname "$(dirname "$m")")"; done | sort -u | wc -l)
if [ "$generated" -ne "$expected" ]; then
  echo "corpus_e2e: $generated packages generated for $expected services" >&2
  exit 1
fi

rm -rf "$work/sdk"
cp -RL "$src/tests/sdk" "$work/sdk"
cp -R "$work/all/." "$work/sdk/service/"
offline_go "$work"
(cd "$work/sdk" && go vet ./...)

unformatted=$("$src/scripts/reference-gofmt" -l "$work/all")
if [ -n "$unformatted" ]; then
  echo "corpus_e2e: not in canonical layout:" >&2
  echo "$unformatted" | head -n 20 >&2
  exit 1
fi
echo "corpus_e2e: $generated packages, identical for 1, 3 and all workers, vetted, canonical"
