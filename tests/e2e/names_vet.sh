#!/usr/bin/env bash
# End to end for service names: each name below either gives a package that
# is built, vetted and listed by the go tool with its interface package, or
# fails its task with the reason, writing none of its files. All services go
# through one run, so that a failing one is seen not to stop the others.
#
#   names_vet.sh <smelter> <source dir> <work dir>
#
# Exits 77 (skipped) when no Go toolchain is installed.
set -euo pipefail

smelter="$1"
src="$2"
work="$3"

if ! command -v go >/dev/null 2>&1; then
  echo "names_vet: no go command; skipped"
  exit 77
fi

# abbreviation | package | the failure, or "ok"
cases=(
  "Main|main|package \"main\": the name of a program's package"
  "Init|init|package \"init\": no package can be imported under the name init"
  "Request|request|package \"request\": the interface file imports the request package"
  "Error|error|package \"error\": it would hide the predeclared error"
  "Nil|nil|package \"nil\": it would hide the predeclared nil"
  "Bool|bool|package \"bool\": it would hide the predeclared bool"
  "afuncinit|afuncinit|client type \"afuncinit\": the name does not start with an upper-case letter"
  "_Under|_under|client type \"_Under\": the name does not start with an upper-case letter"
  "Testdata|testdata|package \"testdata\": the go tool leaves directories named testdata out"
  "Vendor|vendor|package \"vendor\": the go tool takes a directory named vendor for copies"
  "Fast_Lane|fast_lane|client type \"Fast_Lane\": an underscore in the name would make the names of the example functions ambiguous"
  "Func|func|package name \"func\" is not a Go identifier"
  "String|string|ok"
  "Time|time|ok"
  "Bytes|bytes|ok"
  "Fmt|fmt|ok"
  "Qor|qor|ok"
  "Session|session|ok"
  "Svc|svc|ok"
  "Client|client|ok"
  "Metadata|metadata|ok"
  "Waiter|waiter|ok"
  "True|true|ok"
  "Iota|iota|ok"
  "Byte|byte|ok"
  "Any|any|ok"
  "Append|append|ok"
  "Internal|internal|ok"
  "Jsonrpc|jsonrpc|ok"
)

rm -rf "$work"
mkdir -p "$work"
cp -RL "$src/tests/sdk" "$work/sdk"

models=()
for c in "${cases[@]}"; do
  IFS='|' read -r abbr pkg want <<<"$c"
  dir="$work/models/$pkg/2020-01-01"
  mkdir -p "$dir"
  # A client with an operation whose input holds a timestamp, a page walker
  # and a waiter, so that every file and its imports are written.
  cat >"$dir/api-2.json" <<JSON
{
  "metadata": {"apiVersion": "2020-01-01", "endpointPrefix": "$pkg", "jsonVersion": "1.1", "protocol": "json",
               "serviceAbbreviation": "$abbr", "serviceFullName": "The $abbr Service", "signatureVersion": "v4"},
  "operations": {
    "ListItems": {"name": "ListItems", "http": {"method": "POST", "requestUri": "/"},
                  "input": {"shape": "ListItemsRequest"}, "output": {"shape": "ListItemsResponse"}}
  },
  "shapes": {
    "ListItemsRequest": {"type": "structure", "members": {"Since": {"shape": "Stamp"}, "Token": {"shape": "Text"},
                                                         "Payload": {"shape": "Data"}}},
    "ListItemsResponse": {"type": "structure", "members": {"Items": {"shape": "Texts"}, "Next": {"shape": "Text"}}},
    "Texts": {"type": "list", "member": {"shape": "Text"}},
    "Stamp": {"type": "timestamp"},
    "Data": {"type": "blob"},
    "Text": {"type": "string"}
  }
}
JSON
  echo '{"pagination": {"ListItems": {"input_token": "Token", "output_token": "Next", "result_key": "Items"}}}' \
    >"$dir/paginators-1.json"
  echo '{"version": 2, "waiters": {"Listed": {"operation": "ListItems", "delay": 1, "maxAttempts": 2,
    "acceptors": [{"state": "success", "matcher": "status", "expected": 200}]}}}' >"$dir/waiters-2.json"
  echo '{"version": "2.0", "operations": {"ListItems": "<p>Lists the items.</p>"}}' >"$dir/docs-2.json"
  models+=("$dir/api-2.json")
done

errors="$work/smelter.stderr"
status=0
"$smelter" -path "$work/sdk/service" "${models[@]}" >"$work/smelter.stdout" 2>"$errors" || status=$?
# A task that fails may end the run with status 0 or 1; anything else (a
# signal above all) is a fault.
if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
  echo "names_vet: smelter ended with status $status" >&2
  cat "$errors" >&2
  exit 1
fi

fail=0
built=()
for c in "${cases[@]}"; do
  IFS='|' read -r abbr pkg want <<<"$c"
  model="$work/models/$pkg/2020-01-01/api-2.json"
  # The report of this model: from its "Error generating" line to the next.
  report="$(awk -v m="Error generating $model" '$0 == m {on = 1; next} /^Error generating / {on = 0} on' "$errors")"
  if [ "$want" = ok ]; then
    if grep -qx "Error generating $model" "$errors"; then
      echo "names_vet: $abbr: unexpected failure: $report" >&2
      fail=1
    fi
    built+=("qor.example/sdk/service/$pkg" "qor.example/sdk/service/$pkg/${pkg}iface")
    continue
  fi
  if ! grep -qx "Error generating $model" "$errors" || [[ "$report" != *"$want"* ]]; then
    echo "names_vet: $abbr: want a failure with: $want; got: $report" >&2
    fail=1
  fi
  # The package directories are made before the task runs; they stay empty.
  written="$(find "$work/sdk/service/$pkg" -type f 2>/dev/null || true)"
  if [ -n "$written" ]; then
    echo "names_vet: $abbr: files written although the task failed:" >&2
    echo "$written" >&2
    fail=1
  fi
done
[ "$fail" -eq 0 ] || exit 1

export GOFLAGS="-mod=mod -buildvcs=false"
export GOPROXY=off
export GOSUMDB=off
export GOTOOLCHAIN=local
export GOCACHE="$work/gocache"
export GOPATH="$work/gopath"
export GO111MODULE=on
cd "$work/sdk"
go build ./... && go vet ./...
# Every package that was written is one the go tool sees, with all its files.
listed="$(go list -f '{{.ImportPath}}{{if .IgnoredGoFiles}} ignores {{.IgnoredGoFiles}}{{end}}' ./...)"
for path in "${built[@]}"; do
  if ! grep -qx "$path" <<<"$listed"; then
    echo "names_vet: $path is not a package of the build: $(grep "^$path " <<<"$listed" || true)" >&2
    fail=1
  fi
done
[ "$fail" -eq 0 ] || exit 1
echo "names_vet: ok (${#cases[@]} names)"
