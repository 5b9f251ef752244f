#!/usr/bin/env bash
# Builds everything (the tests, benchmarks and fuzz replays too) and runs
# every test. With --sanitize, the same in a separate build with the address
# and undefined-behaviour sanitizers.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--sanitize" ]; then
  "$top/scripts/setup.sh" build test
  cmake -S "$top" -B "$top/build-sanitize" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug -DRATEBOX_SANITIZE=ON -DRATEBOX_BENCH=OFF >/dev/null
  cmake --build "$top/build-sanitize" -j"$(nproc)"
  cd "$top/build-sanitize"
  # SDL's system libraries (D-Bus, the X and audio modules it loads and
  # unloads) keep memory for the process's life; their leak reports are not
  # ours, so the window tests run with leak detection off.
  ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$(nproc)" --timeout 900 -R '^WindowOnXvfb\.'
  exec ctest --output-on-failure -j"$(nproc)" --timeout 900 -E '^WindowOnXvfb\.'
else
  "$top/scripts/build.sh"
  cd "$top/build"
fi
ctest --output-on-failure -j"$(nproc)" --timeout 900
