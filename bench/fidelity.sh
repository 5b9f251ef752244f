#!/bin/sh
# How close Ratebox's Repeat-mode read times come to the physical limit of
# its way of timing on this disk. Three tools read the same image file, each
# block size of 1 to 127 sectors PASSES times:
#   Ratebox  its own calibration and measurement (ratebox_bench's
#            BM_RepeatModeTimes, the graph left out), RUNS times over;
#   replica  ratebox_replica, the same pattern in plain C++: an untimed read
#            of Ratebox's calibration sector, a timed O_DIRECT pread of the
#            block at offset 0, a 20 ms pause;
#   fio      the nearest job: psync, direct, queue depth 1, a 20 ms think
#            time, rereading the block at offset 0 (no untimed read between).
# Each tool's time of a block size is the median over its passes. The report
# gives Ratebox / replica and fio / replica per block size, the median of the
# Ratebox / replica ratios, and the stability of Ratebox's curve with the
# mean and with the median of the passes: the largest ratio between adjacent
# block sizes, and the median over block sizes of the run-to-run difference
# (max - min) / median.
#
# All must read the drive, not memory: the image lies on this machine's disk
# (tmpfs is refused) and Ratebox must have opened it direct.
#
#   bench/fidelity.sh [--passes=N] [--runs=N] [BUILD_DIR [WORK_DIR]]
#
# PASSES defaults to 15, RUNS to 3; BUILD_DIR holds ratebox_bench and
# ratebox_replica (default: build); WORK_DIR gets the 64 MiB image of random
# bytes and the raw results (default: BUILD_DIR/fidelity).
set -eu

passes=15
runs=3
while [ $# -gt 0 ]; do
  case $1 in
    --passes=*) passes=${1#--passes=} ;;
    --runs=*) runs=${1#--runs=} ;;
    --*) echo "fidelity: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done
case $passes$runs in
  *[!0-9]*) echo "fidelity: --passes and --runs take whole numbers" >&2; exit 2 ;;
esac
[ "$passes" -ge 1 ] && [ "$runs" -ge 2 ] || { echo "fidelity: --passes must be 1 or more, --runs 2 or more" >&2; exit 2; }

build_dir=${1:-build}
work_dir=${2:-$build_dir/fidelity}
bench="$build_dir/ratebox_bench"
replica="$build_dir/ratebox_replica"
image_name=ratebox_fidelity.img

[ -x "$bench" ] || { echo "fidelity: no $bench (build with libbenchmark-dev installed)" >&2; exit 1; }
[ -x "$replica" ] || { echo "fidelity: no $replica (build the ratebox_replica target)" >&2; exit 1; }
command -v fio >/dev/null || { echo "fidelity: fio is not installed (apt-get install fio)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "fidelity: python3 is not installed" >&2; exit 1; }
mkdir -p -- "$work_dir"
if [ "$(stat -f -c %T -- "$work_dir")" = tmpfs ]; then
  echo "fidelity: $work_dir is on tmpfs; give a WORK_DIR on a disk" >&2
  exit 1
fi
image="$work_dir/$image_name"
if [ ! -f "$image" ]; then
  # Real data, not a sparse file: holes are read without touching the disk.
  dd if=/dev/urandom of="$image" bs=1M count=64 status=none
  sync
fi
absolute() { echo "$(cd -- "$(dirname -- "$1")" && pwd)/$(basename -- "$1")"; }
bench_abs=$(absolute "$bench")

run=1
while [ "$run" -le "$runs" ]; do
  (cd -- "$work_dir" && RATEBOX_FIDELITY_PASSES=$passes "$bench_abs" --benchmark_filter=BM_RepeatModeTimes \
    --benchmark_format=json >"ratebox_bench_$run.json")
  python3 - "$work_dir" "$run" <<'PY'
import json, os, sys
work, run = sys.argv[1], sys.argv[2]
result = json.load(open(f"{work}/ratebox_bench_{run}.json"))["benchmarks"][0]
if result.get("error_occurred"):
    sys.exit("fidelity: " + result.get("error_message", "the bench failed"))
times = json.load(open(f"{work}/ratebox_passes.json"))
if not times["direct"] or times["cached"]:
    sys.exit("fidelity: Ratebox read the image through the cache: its times are not the disk's")
os.replace(f"{work}/ratebox_passes.json", f"{work}/ratebox_{run}.json")
PY
  run=$((run + 1))
done

calibration_sector=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["calibration_sector"])' \
  "$work_dir/ratebox_1.json")
"$replica" "$image" "$passes" "$calibration_sector" >"$work_dir/replica.json"

spb=1
while [ "$spb" -le 127 ]; do
  bytes=$((spb * 512))
  fio --name=fidelity --filename="$image" --readonly --rw=read --bs="$bytes" --size="$bytes" \
      --offset=0 --loops="$passes" --direct=1 --iodepth=1 --ioengine=psync --thinktime=20000 \
      --write_lat_log="$work_dir/fio_$spb" --log_avg_msec=0 --output-format=json >"$work_dir/fio_$spb.json"
  spb=$((spb + 1))
done

python3 - "$work_dir" "$runs" "$passes" "$calibration_sector" <<'PY'
import json, statistics, sys
work, runs, passes, calibration_sector = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
median, mean = statistics.median, statistics.fmean

def pass_times(name):
    return json.load(open(f"{work}/{name}.json"))["pass_times_ms"]

def fio_pass_times(spb):
    # One line per read: time, latency in ns, direction, bytes, offset.
    with open(f"{work}/fio_{spb}_lat.1.log") as log:
        return [int(line.split(",")[1]) / 1e6 for line in log if line.strip()]

ratebox = [pass_times(f"ratebox_{run}") for run in range(1, runs + 1)]
replica = [median(times) for times in pass_times("replica")]
fio = [median(fio_pass_times(spb)) for spb in range(1, 128)]

def curve(run_times, statistic):
    return [statistic(times) for times in run_times]

def ratios_to_replica(times):
    return [t / r for t, r in zip(times, replica)]

first = curve(ratebox[0], median)
print(f"Ratebox (run 1) / replica / fio, {passes} passes, the median of the passes per block size;")
print(f"calibration sector {calibration_sector}")
print(f"{'sectors':>7} {'Ratebox ms':>11} {'replica ms':>11} {'fio ms':>9} {'R/replica':>10} {'fio/replica':>12}")
for spb in range(1, 128):
    i = spb - 1
    print(f"{spb:>7} {first[i]:>11.4f} {replica[i]:>11.4f} {fio[i]:>9.4f} "
          f"{first[i] / replica[i]:>10.2f} {fio[i] / replica[i]:>12.2f}")
by_run = [median(ratios_to_replica(curve(times, median))) for times in ratebox]
print(f"median Ratebox / replica over block sizes: {by_run[0]:.3f} (runs: "
      + ", ".join(f"{r:.3f}" for r in by_run) + ")")
print(f"median fio / replica over block sizes: {median(ratios_to_replica(fio)):.3f}")

def largest_adjacent_ratio(times):
    return max(max(a, b) / min(a, b) for a, b in zip(times, times[1:]))

def run_to_run_difference(curves):
    per_block = [(max(ts) - min(ts)) / median(ts) for ts in zip(*curves)]
    return median(per_block)

print(f"Ratebox's curve over {runs} runs of {passes} passes:")
print(f"{'statistic':>9} {'largest adjacent ratio (per run)':>34} {'run-to-run difference':>22}")
for name, statistic in (("mean", mean), ("median", median)):
    curves = [curve(times, statistic) for times in ratebox]
    adjacent = [largest_adjacent_ratio(c) for c in curves]
    print(f"{name:>9} {max(adjacent):>8.2f} (" + ", ".join(f"{a:.2f}" for a in adjacent) + f"){'':>6}"
          f" {100 * run_to_run_difference(curves):>21.0f}%")
print(f"the replica's own curve: largest adjacent ratio {largest_adjacent_ratio(replica):.2f} (median of passes)")
PY
