#!/usr/bin/env bash
# Installs with apt-get whatever Debian packages of the lists named are
# missing; quiet when everything is there already.
#
#   scripts/setup.sh build          the program's build (packages-build.txt)
#   scripts/setup.sh build test     and the tests' tools (packages-test.txt)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wanted=()
for list in "$@"; do
  mapfile -t -O ${#wanted[@]} wanted < <(grep -v '^#' "$here/packages-$list.txt" | sed '/^\s*$/d')
done
[ ${#wanted[@]} -eq 0 ] && { echo "usage: scripts/setup.sh build [test]" >&2; exit 1; }
# One query for all: a package not installed prints no "ii" line.
mapfile -t present < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${wanted[@]}" 2>/dev/null |
  sed -n 's/^ii *//p' | sed 's/:.*//')
missing=()
for p in "${wanted[@]}"; do
  [[ " ${present[*]} " == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
