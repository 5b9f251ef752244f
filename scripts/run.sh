#!/bin/bash
# Builds Ratebox and Tonmap, and nothing else, into build/ and starts
# Ratebox with the arguments given. The first time it installs what the
# build needs and shows the build's progress (on standard error, so that
# standard output is the program's alone). Later, when no file of the
# sources and not the commit changed since its last build, it starts the
# program without running the build tools at all.
set -euo pipefail
# The top folder, worked out without starting a program: every
# millisecond here comes before the menu.
here=${BASH_SOURCE[0]%/*}
[[ $here == "${BASH_SOURCE[0]}" ]] && here=.
[[ $here == /* ]] || here="$PWD/$here"
top="$here/.."
build="$top/build"
stamp="$build/.run-stamp"

# git's own record of the commit: HEAD and its log, which every commit,
# checkout, merge or reset writes (.git is a file in a worktree).
git_dir="$top/.git"
if [ -f "$git_dir" ]; then
  read -r _ git_dir <"$git_dir"
  [[ $git_dir == /* ]] || git_dir="$top/$git_dir"
fi
git_files=()
for file in "$git_dir/HEAD" "$git_dir/logs/HEAD"; do [ -f "$file" ] && git_files+=("$file"); done

# Whether anything may have changed since this script's last build: the
# commit, or a file newer than the build in the folders of the program's
# sources or the top CMakeLists.txt (an edit, a new or a removed file).
# The tests, benchmarks, documents, scripts, man pages and desktop files
# are not built here, and the files at the top (the README, what a run
# leaves there: ratebox.log, disk.img) are no part of the build. Looked at
# by the shell alone, so that a start with nothing to do costs a few
# milliseconds.
shopt -s globstar nullglob
changed() {
  [ -f "$stamp" ] || return 0
  local dir name file
  for dir in "$top"/*/; do
    name=${dir%/}
    case ${name##*/} in build* | out | tests | bench | docs | scripts | man | share) continue ;; esac
    for file in "$dir"**; do [[ $file -nt $stamp ]] && return 0; done
  done
  for file in "${git_files[@]}" "$top/CMakeLists.txt"; do [[ $file -nt $stamp ]] && return 0; done
  return 1
}

if changed; then
  "$top/scripts/setup.sh" build
  # The stamp's time is taken before the build, so that a file changed
  # while it runs still counts as changed next time.
  mkdir -p "$build"
  : >"$stamp.new"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRATEBOX_TESTS=OFF -DRATEBOX_BENCH=OFF >&2
  fi
  cmake --build "$build" --target ratebox tonmap -j"$(nproc)" >&2
  mv "$stamp.new" "$stamp"
fi
exec "$build/ratebox" "$@"
