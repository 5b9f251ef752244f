#!/bin/sh
# Runs the whole suite with TMPDIR set to a fresh folder of a long name (so
# that every path a test shows is longer than a screen row), and fails when
# a test fails or when anything is left in that folder afterwards.
#   scripts/suite-in-fresh-tmpdir.sh [BUILD_DIR]
set -u
build=${1:-build}
base=$(mktemp -d "${TMPDIR:-/tmp}/ratebox-suite-XXXXXX")
long="$base/a-rather-long-temporary-folder-name-so-that-every-path-a-test-shows-is-longer-than-a-screen-row-0123456789"
mkdir -p "$long"
(cd "$build" && TMPDIR="$long" ctest -j6 --timeout 900 --output-on-failure)
status=$?
left=$(ls -A "$long")
if [ -n "$left" ]; then
  echo "left behind in TMPDIR:" >&2
  echo "$left" >&2
  status=1
fi
rm -rf "$base"
exit $status
