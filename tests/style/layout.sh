#!/usr/bin/env bash
# The C++ sources keep the layout of .clang-format: lists the files that
# differ and fails. Exits 77 (skipped) without clang-format or outside a git
# checkout, since the file list comes from git.
set -euo pipefail
src=$1
command -v clang-format >/dev/null 2>&1 || command -v clang-format-14 >/dev/null 2>&1 || exit 77
git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1 || exit 77
cd "$src"
if ! out=$(scripts/format --check); then
  echo "source_layout: not laid out by .clang-format (scripts/format rewrites them):" >&2
  echo "$out" >&2
  exit 1
fi
