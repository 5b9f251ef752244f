#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer (in
# build-fuzz/, address and undefined-behaviour sanitizers on) and runs each
# for a bounded time over its seed corpus. Inputs that crash are kept in
# build-fuzz/crashes/; the script fails when any target found one.
#
#   scripts/fuzz.sh [SECONDS_EACH] [TARGET...]     (default 20 s, all targets)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true
"$top/scripts/setup.sh" build test
compiler=$(command -v clang++-16 || command -v clang++)
build="$top/build-fuzz"
cmake -S "$top" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRATEBOX_FUZZ=ON \
  -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$top"/tests/fuzz/*_fuzzer.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$build/crashes"
failed=()
for target in "${targets[@]}"; do
  name=${target%_fuzzer}
  # New inputs go to a work corpus of the build's own; the seeds in the
  # source tree stay as they are.
  work="$build/corpus/$name"
  mkdir -p "$work"
  echo "== $target: ${seconds} s"
  if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$name-" "$work" "$top/tests/fuzz/corpus/$name" \
      >"$build/$target.out" 2>&1; then
    tail -n 40 "$build/$target.out"
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units|^Done ' "$build/$target.out" || true
  fi
done
[ ${#failed[@]} -eq 0 ] || echo "crashes in: ${failed[*]} (the inputs are in $build/crashes/)"
echo "fuzzing: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
