#!/bin/sh
# How close Ratebox's Repeat-mode read times come to the physical limit of
# its way of timing on this disk, and how steady the program's curve is.
# Everything reads the same image file, each block size of 1 to 127 sectors
# PASSES times. RUNS rounds, back to back, each of:
#   Ratebox  its own calibration and measurement (ratebox_bench's
#            BM_RepeatModeTimes, the graph left out);
#   replica  at once after it, ratebox_replica with the calibration sector
#            Ratebox just found: the same pattern in plain C++, an untimed
#            read of the calibration sector, a timed O_DIRECT pread of the
#            block at offset 0, a 20 ms pause;
#   program  the program itself, as a user runs it: ratebox
#            --display=headless --statistic=median --passes=PASSES
#            --json=... /c + (the real pause clock).
# Then once:
#   fio      the nearest job: psync, direct, queue depth 1, a 20 ms think
#            time, rereading the block at offset 0 (no untimed read between).
#
# The time of a block size is the median of its passes. Ratebox / replica is
# taken per round, so the disk's drift between rounds stays out of it: the
# report gives every round's median over block sizes of the per-block ratio.
# The stability of the program's curve, with the median of the passes (the
# JSON's "ms") and with their mean (worked out from the same runs' "pass_ms"),
# beside the replica's own: the largest ratio between adjacent block sizes'
# times, and the run-to-run difference, for each block size (max - min) /
# median of its times over the RUNS runs, given as the median over the 127
# block sizes.
#
# All must read the drive, not memory: the image lies on this machine's disk
# (tmpfs is refused) and Ratebox must have opened it direct.
#
#   bench/fidelity.sh [--passes=N] [--runs=N] [BUILD_DIR [WORK_DIR]]
#
# PASSES defaults to 15, RUNS to 3; BUILD_DIR holds ratebox, ratebox_bench
# and ratebox_replica (default: build); WORK_DIR gets the 64 MiB image of
# random bytes and the raw results (default: BUILD_DIR/fidelity). With the
# defaults it takes about 10 minutes.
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
program="$build_dir/ratebox"
replica="$build_dir/ratebox_replica"
image_name=ratebox_fidelity.img

[ -x "$bench" ] || { echo "fidelity: no $bench (build with libbenchmark-dev installed)" >&2; exit 1; }
[ -x "$program" ] || { echo "fidelity: no $program (build the ratebox target)" >&2; exit 1; }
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
program_abs=$(absolute "$program")

run=1
while [ "$run" -le "$runs" ]; do
  (cd -- "$work_dir" && RATEBOX_FIDELITY_PASSES=$passes "$bench_abs" --benchmark_filter=BM_RepeatModeTimes \
    --benchmark_format=json >"ratebox_bench_$run.json")
  calibration_sector=$(python3 - "$work_dir" "$run" <<'PY'
import json, os, sys
work, run = sys.argv[1], sys.argv[2]
result = json.load(open(f"{work}/ratebox_bench_{run}.json"))["benchmarks"][0]
if result.get("error_occurred"):
    sys.exit("fidelity: " + result.get("error_message", "the bench failed"))
times = json.load(open(f"{work}/ratebox_passes.json"))
if not times["direct"] or times["cached"]:
    sys.exit("fidelity: Ratebox read the image through the cache: its times are not the disk's")
os.replace(f"{work}/ratebox_passes.json", f"{work}/ratebox_{run}.json")
print(times["calibration_sector"])
PY
)
  # At once, on the sector Ratebox has just chosen: the pair shares the disk's state.
  "$replica" "$image" "$passes" "$calibration_sector" >"$work_dir/replica_$run.json"
  rm -f -- "$work_dir/program_$run.jsonl"
  (cd -- "$work_dir" && "$program_abs" --display=headless --drive="C:$image_name" --statistic=median \
    --passes="$passes" --json="program_$run.jsonl" /c + >"program_$run.txt")
  run=$((run + 1))
done

spb=1
while [ "$spb" -le 127 ]; do
  bytes=$((spb * 512))
  fio --name=fidelity --filename="$image" --readonly --rw=read --bs="$bytes" --size="$bytes" \
      --offset=0 --loops="$passes" --direct=1 --iodepth=1 --ioengine=psync --thinktime=20000 \
      --write_lat_log="$work_dir/fio_$spb" --log_avg_msec=0 --output-format=json >"$work_dir/fio_$spb.json"
  spb=$((spb + 1))
done

python3 - "$work_dir" "$runs" "$passes" <<'PY'
import json, statistics, sys
work, runs, passes = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
median, mean = statistics.median, statistics.fmean
rounds = range(1, runs + 1)

def load(name):
    return json.load(open(f"{work}/{name}.json"))

def fio_pass_times(spb):
    # One line per read: time, latency in ns, direction, bytes, offset.
    with open(f"{work}/fio_{spb}_lat.1.log") as log:
        return [int(line.split(",")[1]) / 1e6 for line in log if line.strip()]

def program_line(run):
    with open(f"{work}/program_{run}.jsonl") as lines:
        line = json.loads(lines.readline())
    if line["cached"] or line["holes"]:
        sys.exit(f"fidelity: program run {run} says its figures are not the drive's")
    if line["passes"] != passes or line["statistic"] != "median":
        sys.exit(f"fidelity: program run {run} made {line['passes']} {line['statistic']} passes")
    return line

def curve(pass_times, statistic):
    return [statistic(times) for times in pass_times]

def ratios(times, to):
    return [t / r for t, r in zip(times, to)]

def largest_adjacent_ratio(times):
    return max(max(a, b) / min(a, b) for a, b in zip(times, times[1:]))

def run_to_run_difference(curves):
    # Per block size, (max - min) / median over the runs; the median of that over block sizes.
    return median([(max(ts) - min(ts)) / median(ts) for ts in zip(*curves)])

def listed(values, form):
    return ", ".join(form.format(v) for v in values)

bench = [load(f"ratebox_{run}") for run in rounds]
replica = [load(f"replica_{run}") for run in rounds]
bench_curves = [curve(b["pass_times_ms"], median) for b in bench]
replica_curves = [curve(r["pass_times_ms"], median) for r in replica]
fio = [median(fio_pass_times(spb)) for spb in range(1, 128)]

print(f"Round 1: Ratebox / replica / fio, {passes} passes, the median of the passes per block size;")
print(f"calibration sector {bench[0]['calibration_sector']} (fio ran after the last round)")
print(f"{'sectors':>7} {'Ratebox ms':>11} {'replica ms':>11} {'fio ms':>9} {'R/replica':>10} {'fio/replica':>12}")
for i in range(127):
    r, p = bench_curves[0][i], replica_curves[0][i]
    print(f"{i + 1:>7} {r:>11.4f} {p:>11.4f} {fio[i]:>9.4f} {r / p:>10.2f} {fio[i] / p:>12.2f}")
print()
print("Ratebox / replica, each Ratebox run paired with the replica run that followed it at once:")
pair_medians = []
for run in rounds:
    ratio = median(ratios(bench_curves[run - 1], replica_curves[run - 1]))
    pair_medians.append(ratio)
    print(f"  round {run}: calibration sector {bench[run - 1]['calibration_sector']:>4}, "
          f"median over block sizes {ratio:.3f}")
print(f"  pairs {min(pair_medians):.3f} to {max(pair_medians):.3f}, their median {median(pair_medians):.3f}")
print(f"median fio / replica (the last round's) over block sizes: {median(ratios(fio, replica_curves[-1])):.3f}")
print()

programs = [program_line(run) for run in rounds]
program_median = [[block["ms"] for block in line["blocks"]] for line in programs]
program_pass_times = [[block["pass_ms"] for block in line["blocks"]] for line in programs]
program_after = [median(ratios(c, r)) for c, r in zip(program_median, replica_curves)]
print(f"The program (--statistic=median --passes={passes}), {runs} runs back to back, one per round;")
print("the mean of the same runs' passes from their pass_ms; calibration sectors "
      + listed([line["calibration_sector"] for line in programs], "{}"))
print(f"  its median curve / the replica run just before it: {listed(program_after, '{:.3f}')}")
print(f"{'':>24} {'largest adjacent ratio (per run)':>34} {'run-to-run difference':>22}")
for name, curves in (
        ("program, median", program_median),
        ("program, mean", [curve(times, mean) for times in program_pass_times]),
        ("replica, median", replica_curves),
        ("replica, mean", [curve(r["pass_times_ms"], mean) for r in replica])):
    adjacent = [largest_adjacent_ratio(c) for c in curves]
    print(f"{name:>24} {max(adjacent):>8.2f} ({listed(adjacent, '{:.2f}')}){'':>6}"
          f" {100 * run_to_run_difference(curves):>21.0f}%")
PY
