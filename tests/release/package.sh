#!/usr/bin/env bash
# The Debian package: CPack makes it from the built tree (the programs are
# not built again) as <build dir>/smelter_<version>_<arch>.deb; its listing
# holds the programs, the manual pages, the completion, the copyright file
# and the changelog; its dependencies are the computed ones; unpacked into a
# folder, its smelter prints the build's version line and generates the
# samples exactly as the built one does; made twice, it has the same bytes;
# lintian reports no error and no warning. Skipped (77) without the Debian tools.
#
#   package.sh <cpack> <build dir> <source dir> <version> <work dir>
set -euo pipefail

cpack="$1"
build="$2"
src="$3"
version="$4"
work="$5"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

for tool in dpkg-deb dpkg-shlibdeps dpkg; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package: no $tool; skipped"
    exit 77
  fi
done
fresh_dir "$work"
failed=0
fail() {
  echo "package: $*" >&2
  failed=1
}

# The package's time stamps are those of the sources' commit; sources
# without git get one from here, for the two packages below to agree.
if ! command -v git >/dev/null 2>&1 || ! git -C "$src" rev-parse HEAD >/dev/null 2>&1; then
  export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(stat -c %Y "$src/CMakeLists.txt")}"
fi

deb="$build/smelter_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$build") >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack failed"
  exit 1
}
[[ -f $deb ]] || {
  fail "no $deb"
  exit 1
}

# The same commit gives the same bytes (time stamps of the commit, no
# compression time stamps).
(cd "$build" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/again") >"$work/cpack-again.log" 2>&1 ||
  fail "cpack failed the second time"
cmp -s "$deb" "$work/again/${deb##*/}" || fail "a second package of the same tree has other bytes"

# The listing: path, mode, owner.
dpkg-deb -c "$deb" | awk '{ print $6 " " $1 " " $2 }' | sed 's|^\./|/|' >"$work/listing"
for entry in \
  "/usr/bin/smelter -rwxr-xr-x root/root" \
  "/usr/bin/smelter-fmt -rwxr-xr-x root/root" \
  "/usr/share/man/man1/smelter.1.gz -rw-r--r-- root/root" \
  "/usr/share/man/man1/smelter-fmt.1.gz -rw-r--r-- root/root" \
  "/usr/share/bash-completion/completions/smelter -rw-r--r-- root/root" \
  "/usr/share/bash-completion/completions/smelter-fmt lrwxrwxrwx root/root" \
  "/usr/share/doc/smelter/copyright -rw-r--r-- root/root" \
  "/usr/share/doc/smelter/changelog.gz -rw-r--r-- root/root"; do
  grep -qxF "$entry" "$work/listing" || fail "the package holds no '$entry'"
done

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libstdc++6 libre2- libtbb; do
  [[ $depends == *"$lib"* ]] || fail "Depends ($depends) names no $lib"
done
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the package's version is not $version"

root="$work/root"
dpkg-deb -x "$deb" "$root"
want="$("$build/smelter" -version)"
for program in smelter smelter-fmt; do
  got="$("$root/usr/bin/$program" -version)" || fail "the unpacked $program -version failed"
  [[ "$got" == "$want" ]] || fail "the unpacked $program prints '$got', not '$want'"
done
zcat "$root/usr/share/man/man1/smelter.1.gz" | cmp -s - "$src/man/smelter.1" || fail "smelter.1.gz is not man/smelter.1"
[[ "$(zcat "$root/usr/share/doc/smelter/changelog.gz" | head -1)" == "smelter ($version) unstable; urgency=medium" ]] ||
  fail "the changelog does not begin with version $version"
[[ -r "$root/usr/share/bash-completion/completions/smelter-fmt" ]] || fail "the smelter-fmt completion link leads nowhere"

# The samples, by the unpacked program and by the built one: the same
# messages, status and files.
generate() {
  local status=0
  (cd "$src" && "$1" -path "$2/service" 'models/apis/*/*/api-2.json') >"$2.out" 2>"$2.err" || status=$?
  echo "$status" >>"$2.out"
}
generate "$root/usr/bin/smelter" "$work/unpacked"
generate "$build/smelter" "$work/built"
for f in out err; do
  cmp -s "$work/unpacked.$f" "$work/built.$f" || fail "the unpacked smelter's standard $f differs from the build's"
done
diff -r "$work/unpacked" "$work/built" >&2 || fail "the unpacked smelter generates other files"
[[ "$(tail -1 "$work/unpacked.out")" == 0 ]] || fail "the unpacked smelter failed on the samples"

if command -v lintian >/dev/null 2>&1; then
  # Info tags (hardening details, unneeded sections) are no errors or
  # warnings; they are shown, not failed on.
  if ! lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log" >&2
    fail "lintian reports errors or warnings"
  else
    grep -v 'running with root privileges' "$work/lintian.log" || true
  fi
else
  echo "package: no lintian; the package is not linted"
fi

[[ $failed -eq 0 ]] && echo "package: $deb: $(wc -l <"$work/listing") entries, Depends: $depends"
exit $failed
