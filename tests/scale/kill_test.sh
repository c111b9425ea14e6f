#!/usr/bin/env bash
# A run killed at random moments never leaves a partly written or empty file:
# after every kill, each generated file is either absent or byte-identical to
# the complete output of an uninterrupted run (output is deterministic, so the
# previous run's file and the new one are the same bytes). A file gets its
# name only once complete; a kill in the instant between naming it and
# renaming it over the target may leave that complete copy under its
# temporary name, which is checked to be whole as well, and which the next
# run removes. SIGTERM and SIGINT stop the run at a file boundary: it ends
# with status 128 + the signal (or 0 when it was done already) and leaves no
# temporary file of its own; a second SIGINT ends it at once, still leaving
# none. A checking run (-check) stopped by SIGTERM ends with 143 and writes
# nothing.
#
# The rounds are shared out among LANES lanes (default 4) that run side by
# side, each with its own output directory that its rounds stop runs in one
# after the other, then completed by a full run.
#
# usage: kill_test.sh SMELTER MKCORPUS WORKDIR [ROUNDS [LANES]]
set -euo pipefail
set -m  # background runs in their own group, where SIGINT is not ignored
smelter=$1 mkcorpus=$2 work=$3 rounds=${4:-40} lanes=${5:-4}

rm -rf "$work" && mkdir -p "$work"
"$mkcorpus" --out "$work/models" --seed 7 --services 24 >/dev/null
models=("$work"/models/*/*/api-2.json)

"$smelter" -path "$work/reference" "${models[@]}" >/dev/null
# The length of a run while the other lanes run too.
start=$(date +%s%N)
for ((l = 1; l <= lanes; l++)); do
  "$smelter" -path "$work/timing$l" "${models[@]}" >/dev/null &
done
wait
full_us=$(( ($(date +%s%N) - start) / 1000 ))
(( full_us > 0 )) || full_us=1

check() { # check OUTDIR
  local out=$1 f rel bad=0
  [[ -d $out ]] || return 0  # stopped before the first directory was made
  while IFS= read -r -d '' f; do
    rel=${f#"$out/"}
    name=$(basename "$f")
    target=$rel
    case "$name" in
      .*.tmp-*)
        target="$(dirname "$rel")/${name#.}"
        target=${target%.tmp-*}
        ;;
    esac
    if ! cmp -s "$f" "$work/reference/$target"; then
      echo "partly written or wrong file after kill: $rel ($(wc -c <"$f") bytes)" >&2
      bad=1
    fi
  done < <(find "$out" -type f -print0)
  return $bad
}

# INT2: SIGINT twice in a row; the second ends the run at once.
signals=(KILL TERM INT INT2)
declare -A status_after=([TERM]=143 [INT]=130 [INT2]=130)
lane() { # lane N FIRST LAST: rounds FIRST..LAST in the lane's own directory
  set -m  # as above, within the lane too
  local out="$work/out$1" i sig pid delay_us rc left
  # The directory exists from the start: a run stopped before it makes any
  # package directory leaves nothing to look at, which is fine.
  rm -rf "$out" && mkdir -p "$out"
  for ((i = $2; i <= $3; i++)); do
    sig=${signals[i % 4]}
    "$smelter" -path "$out" "${models[@]}" >/dev/null 2>&1 &
    pid=$!
    # Signal somewhere inside the run: anywhere from its start to its end.
    delay_us=$(( (RANDOM * 32768 + RANDOM) % full_us ))
    sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))" 2>/dev/null || sleep 0.01
    kill -"${sig%2}" "$pid" 2>/dev/null || true
    [[ $sig == *2 ]] && { kill -"${sig%2}" "$pid" 2>/dev/null || true; }
    rc=0
    wait "$pid" 2>/dev/null || rc=$?
    check "$out" || { echo "round $i (SIG$sig): FAILED" >&2; exit 1; }
    if [[ $sig != KILL ]]; then
      if [[ $rc != 0 && $rc != "${status_after[$sig]}" ]]; then
        echo "round $i: status $rc after SIG$sig" >&2
        exit 1
      fi
      # (no directory at all when the run was stopped before making one)
      left=$( [[ ! -d $out ]] || find "$out" -name ".*.tmp-$pid-*")
      if [[ -n $left ]]; then
        echo "round $i: temporary files left after SIG$sig:" >&2
        echo "$left" >&2
        exit 1
      fi
    fi
  done
  # A last full run completes the output and removes what killed runs left.
  "$smelter" -path "$out" "${models[@]}" >/dev/null || { echo "lane $1: the last full run failed" >&2; exit 1; }
  check "$out" || { echo "lane $1: partly written or wrong files after the last full run" >&2; exit 1; }
  left=$(find "$out" -name '.*.tmp-*')
  if [[ -n $left ]]; then
    echo "temporary files of killed runs left after a full run:" >&2
    echo "$left" >&2
    exit 1
  fi
  if ! diff -rq "$work/reference" "$out" >&2; then
    echo "lane $1: the output of the last full run differs from the reference" >&2
    exit 1
  fi
  # A checking run over the complete output, stopped by SIGTERM somewhere:
  # status 143 (or 0, done and nothing listed), and nothing written.
  "$smelter" -check -path "$out" "${models[@]}" >/dev/null 2>&1 &
  pid=$!
  delay_us=$(( (RANDOM * 32768 + RANDOM) % full_us ))
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))" 2>/dev/null || sleep 0.01
  kill -TERM "$pid" 2>/dev/null || true
  rc=0
  wait "$pid" 2>/dev/null || rc=$?
  if [[ $rc != 0 && $rc != 143 ]]; then
    echo "lane $1: status $rc of a checking run after SIGTERM" >&2
    exit 1
  fi
  if ! diff -rq "$work/reference" "$out" >&2; then
    echo "lane $1: a checking run stopped by SIGTERM changed the output" >&2
    exit 1
  fi
}

pids=()
for ((l = 1; l <= lanes; l++)); do
  lane "$l" $(( (l - 1) * rounds / lanes + 1 )) $(( l * rounds / lanes )) &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do
  wait "$p" || failed=1
done
(( failed == 0 )) || exit 1
echo "$rounds runs in $lanes lanes stopped by SIGKILL, SIGTERM, SIGINT and SIGINT twice: every generated file whole, no temporary left"
