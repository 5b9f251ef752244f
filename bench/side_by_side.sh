#!/usr/bin/env bash
# Two commits' benchmarks side by side: each commit is exported, built in
# Release with its benchmarks, and the two benchmark programs are run in
# turn in one run of this script, ROUNDS rounds (3 by default, the
# environment's ROUNDS otherwise; the order within a round
# alternates, so that neither always goes first), so that both see the
# same machine in the same minutes. Two kinds of figure:
#   the read overhead: ReadOverhead/Compare, the program's timed read
#     (ReadSectors between two timer readings) over a bare pread between two
#     clock_gettime calls, same requests, direct I/O (its "ratio"; 1.0 is no
#     cost at all), and ReadOverhead/ReadTimer, one timer reading in ns;
#   the frame paths: the cost of one frame as a window texture, a terminal
#     picture (sixel, kitty) or the character picture, in ms.
# For each figure it prints both commits' rounds, their medians and
# ranges, and whether either median lies within the other's range.
#
#   bench/side_by_side.sh BEFORE [AFTER] [WORK_DIR]
#     BEFORE, AFTER  commits (AFTER defaults to HEAD; the working tree's
#                    uncommitted changes are not part of it)
#     WORK_DIR       where the builds and the read overhead's image go
#                    (default bench-side-by-side in the current folder; it
#                    must be on a disk, not tmpfs, as direct I/O needs)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
before=${1:?usage: bench/side_by_side.sh BEFORE [AFTER] [WORK_DIR]}
after=${2:-HEAD}
work=${3:-$PWD/bench-side-by-side}
rounds=${ROUNDS:-3}
filter='ReadOverhead/(Compare|ReadTimer)|Render|Window|Terminal|Character|Sixel'

if [ "$(stat -f -c %T "$(dirname "$work")")" = tmpfs ]; then
  echo "side_by_side: $work is on tmpfs, where direct I/O is not read from a disk" >&2
  exit 1
fi
mkdir -p "$work"
declare -A bench
for name in before after; do
  commit=${!name}
  id=$(git -C "$top" rev-parse --short "$commit^{commit}")
  source="$work/$name-$id"
  if [ ! -d "$source" ]; then
    mkdir -p "$source"
    git -C "$top" archive "$id" | tar -x -C "$source"
  fi
  echo "== $name: $id $(git -C "$top" log -1 --format=%s "$id" | cut -c1-70)"
  # The build's output goes to its log, and the log's end to the screen
  # when the build fails.
  if ! { cmake -S "$source" -B "$source/build" -DCMAKE_BUILD_TYPE=Release -DRATEBOX_TESTS=OFF -DRATEBOX_BENCH=ON &&
         cmake --build "$source/build" -j"${JOBS:-6}" --target ratebox_bench; } >"$work/$name-build.log" 2>&1; then
    tail -n 30 "$work/$name-build.log" >&2
    exit 1
  fi
  bench[$name]="$source/build/ratebox_bench"
done

results="$work/results"
rm -rf "$results"
mkdir -p "$results"
for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then order="before after"; else order="after before"; fi
  for name in $order; do
    echo "== round $round: $name"
    # The read overhead's image is made in the current folder.
    (cd "$work" && "${bench[$name]}" --benchmark_filter="$filter" --benchmark_format=console \
      --benchmark_out="$results/$name-$round.json" --benchmark_out_format=json >/dev/null 2>"$results/$name-$round.err")
  done
done

python3 - "$results" "$rounds" <<'PY'
import json, statistics, sys
results, rounds = sys.argv[1], int(sys.argv[2])

def figures(name, round_):
    with open(f"{results}/{name}-{round_}.json") as f:
        data = json.load(f)
    out = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            continue
        if b["name"].startswith("ReadOverhead/Compare"):
            out["read overhead: program / bare pread (ratio)"] = b["ratio"]
        elif b["name"].startswith("ReadOverhead/ReadTimer"):
            out["read overhead: one timer reading (ns)"] = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
        else:
            out[f"frame: {b['name']} (ms)"] = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1}[b["time_unit"]]
    return out

runs = {name: [figures(name, r) for r in range(1, rounds + 1)] for name in ("before", "after")}
names = [k for k in runs["before"][0] if all(k in r for side in runs.values() for r in side)]
width = max(len(n) for n in names)
print(f"{'':{width}}  {'before: rounds, median [range]':44}  {'after: rounds, median [range]':44}  within")
for n in names:
    cells, stats = [], {}
    for side in ("before", "after"):
        values = [r[n] for r in runs[side]]
        stats[side] = (statistics.median(values), min(values), max(values))
        cells.append(" ".join(f"{v:.4g}" for v in values) + f", {stats[side][0]:.4g} [{stats[side][1]:.4g}-{stats[side][2]:.4g}]")
    b, a = stats["before"], stats["after"]
    within = "yes" if a[1] <= b[0] <= a[2] or b[1] <= a[0] <= b[2] else "no"
    print(f"{n:{width}}  {cells[0]:44}  {cells[1]:44}  {within}")
PY
