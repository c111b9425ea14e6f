#!/usr/bin/env bash
# End to end: the client's operations are safe for concurrent use, and so are
# its waiter methods. Generates the sample service with waiters into a copy of
# the runtime stand-in and runs, under the Go race detector, a test that
# calls each of its waiters from several goroutines at once.
#
#   waiters_race.sh <smelter> <source dir> <work dir>
#
# Exits 77 (skipped) when no Go toolchain is installed, or when it has no
# race detector here (it needs cgo and a C compiler).
set -euo pipefail

smelter="$1"
src="$2"
work="$3"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

require_go waiters_race
if [ "$(go env CGO_ENABLED)" != 1 ] || ! command -v "$(go env CC)" >/dev/null 2>&1; then
  echo "waiters_race: no cgo, so no race detector; skipped"
  exit 77
fi

fresh_dir "$work"
cp -RL "$src/tests/sdk" "$work/sdk"
"$smelter" -path "$work/sdk/service" "$src"/models/apis/fleetyard/*/api-2.json >/dev/null

pkg="$work/sdk/service/fleetyard"
# Every waiter method the package has, each called from eight goroutines.
waiters="$(sed -n 's/^func (c \*Fleetyard) \(WaitUntil[A-Za-z0-9]*\)(input \*\([A-Za-z0-9]*\)) error {$/\1 \2/p' \
  "$pkg/waiters.go")"
if [ "$(echo "$waiters" | grep -c WaitUntil)" -lt 2 ]; then
  echo "waiters_race: expected at least two waiter methods in $pkg/waiters.go" >&2
  exit 1
fi
{
  cat <<'EOF'
package fleetyard

import (
	"sync"
	"testing"

	"qor.example/sdk/qor/session"
)

func TestWaitersFromManyGoroutines(t *testing.T) {
	c := New(session.New())
	var wg sync.WaitGroup
	for i := 0; i < 8; i++ {
EOF
  while read -r method input; do
    cat <<EOF
		wg.Add(1)
		go func() {
			defer wg.Done()
			if err := c.$method(&$input{}); err != nil {
				t.Error(err)
			}
		}()
EOF
  done <<<"$waiters"
  cat <<'EOF'
	}
	wg.Wait()
}
EOF
} >"$pkg/waiters_race_test.go"

offline_go "$work"
# The other end-to-end tests vet the generated code.
(cd "$work/sdk" && go test -race -vet=off -count=1 ./service/fleetyard/)
echo "waiters_race: ok"
