#!/usr/bin/env bash
# Configures build/ with the tests and benchmarks and builds everything
# (the packages of the build and of the tests installed first).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" build test
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRATEBOX_TESTS=ON -DRATEBOX_BENCH=ON >/dev/null
cmake --build "$top/build" -j"$(nproc)"
