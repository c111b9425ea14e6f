# Helpers shared by the shell tests; source it with
#
#   . "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
#
# fresh_dir DIR
#   Makes DIR an empty directory, removing whatever was there (the work
#   directory of a test, or a part of it that a step fills anew).
#
# require_go NAME
#   Ends the test as skipped (status 77, "NAME: no go command; skipped") when
#   no Go toolchain is on the path.
#
# offline_go WORK [GOFLAGS]
#   Sets up the Go commands for an offline run whose caches live in WORK:
#   no module proxy, no checksum database, the installed toolchain only,
#   module mode, GOCACHE and GOPATH below WORK. GOFLAGS defaults to
#   "-mod=mod -buildvcs=false" (the runtime stand-in module has no go.sum and
#   the work trees are no repositories); pass "" for none.

fresh_dir() {
  rm -rf "$1"
  mkdir -p "$1"
}

require_go() {
  if ! command -v go >/dev/null 2>&1; then
    echo "$1: no go command; skipped"
    exit 77
  fi
}

offline_go() {
  mkdir -p "$1"
  export GOFLAGS="${2--mod=mod -buildvcs=false}"
  export GOPROXY=off GOSUMDB=off GOTOOLCHAIN=local GO111MODULE=on
  export GOCACHE="$1/gocache" GOPATH="$1/gopath"
}
