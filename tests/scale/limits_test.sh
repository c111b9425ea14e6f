#!/usr/bin/env bash
# Under limits on address space and on processes, the command and the
# formatter run with the threads the system lets them start, down to the
# calling thread alone: the same files, messages and status as a run without
# limits. Only when no thread can be started and the stack limit is too small
# for the calling thread to run alone does a run end with status 2 and a
# message saying so. The process-limit cases need an unprivileged user (the
# limit does not bind root); they are skipped with a message when none can
# be taken on.
#
# usage: limits_test.sh SMELTER SMELTER_FMT SOURCE_DIR WORK_DIR
set -euo pipefail
smelter=$1 fmt=$2 src=$3 work=$4
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

fresh_dir "$work"
chmod 755 "$work"
models=("$src"/models/apis/*/*/api-2.json)
printf 'package p\n' >"$work/one.go"
fail=0

"$smelter" -path "$work/ref" "${models[@]}" >"$work/ref.out" 2>"$work/ref.err"
"$fmt" -l "$work/ref" >"$work/ref.fmt" 2>&1

# same NAME COMMAND...: COMMAND (a smelter run into $work/NAME) matches the
# unlimited run.
same() {
  local name=$1 status=0
  shift
  "$@" -path "$work/$name" "${models[@]}" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  if ((status != 0)) || ! diff -r "$work/ref" "$work/$name" >/dev/null ||
    ! cmp -s "$work/ref.out" "$work/$name.out" || ! cmp -s "$work/ref.err" "$work/$name.err"; then
    echo "limits: $name: status $status, or files or messages differ from the run without limits:" >&2
    head -n 5 "$work/$name.err" >&2
    fail=1
  fi
}
# fmt_same NAME COMMAND...: the formatter over the unlimited run's output.
fmt_same() {
  local name=$1 status=0
  shift
  "$@" -l "$work/ref" "$work/one.go" >"$work/$name.fmt" 2>&1 || status=$?
  if ((status != 0)) || ! cmp -s "$work/ref.fmt" "$work/$name.fmt"; then
    echo "limits: $name: status $status, or its listing differs:" >&2
    head -n 5 "$work/$name.fmt" >&2
    fail=1
  fi
}

same vlimit bash -c 'ulimit -v 4000000 && exec "$0" "$@"' "$smelter"
same as1g env SMELTER_JOBS=4 prlimit --as=1000000000 "$smelter"
# Room for a few stacks only, with as many jobs as the machine runs.
same as300m env SMELTER_JOBS=999 prlimit --as=300000000 "$smelter"
same as120m env SMELTER_JOBS=999 prlimit --as=120000000 "$smelter"
fmt_same fmt_vlimit bash -c 'ulimit -v 2000000 && exec "$0" "$@"' "$fmt"
fmt_same fmt_as300m prlimit --as=300000000 "$fmt"

# The limit on processes counts every thread of the user's: an unprivileged
# user that runs nothing else gets room for N threads with N + 1.
if setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
  as_nobody() { # as_nobody THREADS COMMAND...
    local threads=$1 others
    shift
    others=$(ps -L -u nobody --no-headers 2>/dev/null | wc -l)
    setpriv --reuid=nobody --regid=nogroup --clear-groups prlimit --nproc=$((others + 1 + threads)) "$@"
  }
  chmod 777 "$work"
  for threads in 0 1 2; do
    same "nproc$threads" as_nobody "$threads" "$smelter"
    fmt_same "fmt_nproc$threads" as_nobody "$threads" "$fmt"
  done
  # No thread at all, and a stack limit the process may not raise.
  status=0
  (ulimit -s 1024 && as_nobody 0 "$smelter" -path "$work/small" "${models[@]}") >"$work/small.out" 2>"$work/small.err" ||
    status=$?
  if ((status != 2)) || ! grep -q '^smelter: cannot start a thread (.*), and the stack limit of 1024 KiB is too small to run alone' "$work/small.err" ||
    [[ -e $work/small ]]; then
    echo "limits: no thread and a small stack: status $status (want 2), and:" >&2
    head -n 5 "$work/small.err" >&2
    fail=1
  fi
  status=0
  (ulimit -s 1024 && as_nobody 0 "$fmt" -l "$work/one.go") >"$work/small.fmt" 2>&1 || status=$?
  if ((status != 2)) || ! grep -q '^smelter-fmt: cannot start a thread' "$work/small.fmt"; then
    echo "limits: smelter-fmt with no thread and a small stack: status $status (want 2)" >&2
    fail=1
  fi
else
  echo "limits: cannot run as the user nobody; the process-limit cases are skipped"
fi
exit $fail
