#!/usr/bin/env bash
# Makes the Debian package of a build folder, installs it with dpkg -i,
# checks it with lintian, checks the installed program (its version, its man page, a short
# unattended test), removes it with dpkg -r, and checks that every file it
# brought is gone. Needs root; exits 77 (skipped) with the reason when it
# cannot run here, or when a ratebox package is installed already (which it
# leaves alone).
#
#   scripts/package-check.sh [BUILD_FOLDER]        (default build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)

skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "dpkg -i needs root"
command -v dpkg >/dev/null && command -v cpack >/dev/null || skip "dpkg or cpack is missing"

# One check at a time on this machine: the package is installed system-wide.
exec 9>/run/lock/ratebox-package-check.lock
flock 9

dpkg-query -W -f='${Status}' ratebox 2>/dev/null | grep -q 'install ok installed' &&
  skip "a ratebox package is installed already; it is left alone"

work=$(mktemp -d)
installed=""
cleanup() {
  [ -n "$installed" ] && dpkg -r ratebox >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "package check: FAILED: $*" >&2; exit 1; }

# dpkg refuses while another dpkg or apt holds its lock: wait for it a while.
with_dpkg_lock() {
  local tries=0 out
  until out=$("$@" 2>&1); do
    if grep -qi 'lock' <<<"$out" && [ $((tries += 1)) -lt 60 ]; then sleep 2; continue; fi
    echo "$out" >&2
    return 1
  done
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$work"/package/ratebox_*.deb)
echo "made $(basename "$deb")"

version_line=$("$build/ratebox" --version)
hash=$(sed -n 's/^Ratebox [0-9.]* (g\([0-9a-f]*\)\(-dirty\)\{0,1\})$/\1/p' <<<"$version_line")
[ -n "$hash" ] || fail "the build's --version names no commit: $version_line"
package_version=$(dpkg-deb -f "$deb" Version)
case $package_version in
  2.0+g"$hash" | 2.0+g"$hash".dirty) ;;
  *) fail "package version $package_version does not name commit $hash" ;;
esac
# Debian's own checker of packages: no error and no warning.
command -v lintian >/dev/null || fail "lintian is missing (scripts/packages-test.txt)"
lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings in $(basename "$deb")"; }
grep -E '^[EW]: ' "$work/lintian.log" >&2 && fail "lintian found errors or warnings in $(basename "$deb")"
echo "lintian: no error, no warning"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libc6' <<<"$depends" || fail "Depends not worked out by dpkg-shlibdeps: $depends"

with_dpkg_lock dpkg -i "$deb" || fail "dpkg -i"
installed=yes
mapfile -t files < <(dpkg -L ratebox | while read -r path; do [ -f "$path" ] && echo "$path"; done)

[ "$(/usr/bin/ratebox --version)" = "$version_line" ] || fail "/usr/bin/ratebox --version: $(/usr/bin/ratebox --version)"
[ "$(man -w ratebox)" = /usr/share/man/man1/ratebox.1.gz ] || fail "man -w ratebox: $(man -w ratebox)"
[ "$(man -w tonmap)" = /usr/share/man/man1/tonmap.1.gz ] || fail "man -w tonmap: $(man -w tonmap)"
man ratebox 2>/dev/null | grep -q 'ratebox' || fail "man ratebox shows nothing"
for path in /usr/bin/tonmap /usr/share/applications/ratebox.desktop \
    /usr/share/bash-completion/completions/ratebox /usr/share/icons/hicolor/scalable/apps/ratebox.svg \
    /usr/share/doc/ratebox/README.md /usr/share/doc/ratebox/copyright /usr/share/doc/ratebox/changelog.gz; do
  [ -f "$path" ] || fail "$path not installed"
done
# A short unattended test of an image, by the installed program.
truncate -s 4M "$work/disk.img"
(cd "$work" && /usr/bin/ratebox --display=headless --pause-clock=virtual --drive=C:disk.img --passes=1 /c n + \
  >"$work/summary" 2>"$work/errors") || { cat "$work/errors" >&2; fail "the installed ratebox's test run"; }
grep -q '^C: life ' "$work/summary" || fail "no summary line: $(cat "$work/summary")"

with_dpkg_lock dpkg -r ratebox || fail "dpkg -r"
installed=""
left=()
for path in "${files[@]}"; do [ -e "$path" ] && left+=("$path"); done
# The folders of its own go too.
for path in /usr/share/doc/ratebox /usr/share/doc/ratebox/docs; do [ -e "$path" ] && left+=("$path"); done
[ ${#left[@]} -eq 0 ] || fail "left behind by dpkg -r: ${left[*]}"
echo "installed, ran and removed ${#files[@]} files"
echo "package check: passed"
