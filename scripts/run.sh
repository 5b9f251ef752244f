#!/usr/bin/env bash
# Builds Ratebox and Tonmap, and nothing else, into build/ and starts
# Ratebox with the arguments given. The first time it installs what the
# build needs and shows the build's progress (on standard error, so that
# standard output is the program's alone). Later, when no file of the
# sources and not the commit changed since its last build, it starts the
# program without running the build tools at all.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
stamp="$build/.run-stamp"

commit=$(git -C "$top" rev-parse -q HEAD 2>/dev/null || true)
# Whether anything may have changed since this script's last build: the
# commit, or a file newer than it in a folder of the sources or the top
# CMakeLists.txt (an edit, a new or a removed file). The other files at the
# top (the README, what a run leaves there: ratebox.log, disk.img) and the
# build folders are no part of the build.
changed() {
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$commit" ] || return 0
  [ -n "$(find "$top/CMakeLists.txt" "$top"/*/ \( -path "$top/build*" -o -path "$top/out/" \) -prune \
    -o -newer "$stamp" -print -quit)" ]
}

if changed; then
  "$top/scripts/setup.sh" build
  # The stamp's time is taken before the build, so that a file changed
  # while it runs still counts as changed next time.
  mkdir -p "$build"
  echo "$commit" >"$stamp.new"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRATEBOX_TESTS=OFF -DRATEBOX_BENCH=OFF >&2
  fi
  cmake --build "$build" --target ratebox tonmap -j"$(nproc)" >&2
  mv "$stamp.new" "$stamp"
fi
exec "$build/ratebox" "$@"
