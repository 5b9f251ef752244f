#!/bin/sh
# How close Ratebox's Repeat-mode read times come to the physical limit of
# its way of timing on this disk and to a drive whose latency is known, and
# how steady the program's curve is on each.
#
# On this disk: everything reads the same image file, each block size of 1
# to 127 sectors PASSES times. RUNS rounds, back to back, each of:
#   Ratebox  its own calibration and measurement (ratebox_bench's
#            BM_RepeatModeTimes, the graph left out);
#   replica  at once after it, ratebox_replica with the calibration sector
#            Ratebox just found: the same pattern in plain C++, an untimed
#            read of the calibration sector, a timed O_DIRECT pread of the
#            block at offset 0, a 20 ms pause (its passes as sweeps when the
#            program's options say --order=sweep);
#   program  the program itself, as a user runs it: ratebox
#            --display=headless --statistic=median --passes=PASSES
#            --json=... /c + (the real pause clock), with the options given
#            after --;
#   replica  again at once after it, on the program's calibration sector:
#            the program beside the bare pattern in the same minutes.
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
# On the model drive (tests/support/model_drive_fs, a FUSE file system
# serving an image from memory, direct I/O on every open, every read
# busy-waiting BASE_US + PER_SECTOR_US a sector): RUNS rounds, each of the
# program (as above) on the model drive and the replica beside it on the
# same drive, and the replica on the same file system with no latency at
# all, which gives FUSE's own time of each block size. The program's
# accuracy is its time over the model's plus FUSE's own, per block size.
#
#   bench/fidelity.sh [--passes=N] [--runs=N] [--only=disk|model]
#                     [BUILD_DIR [WORK_DIR]] [-- RATEBOX_OPTION...]
#
# PASSES defaults to 15, RUNS to 3; BUILD_DIR holds ratebox, ratebox_bench,
# ratebox_replica and model_drive_fs (default: build); WORK_DIR gets the
# 64 MiB image of random bytes, the model drive's mount points and the raw
# results (default: BUILD_DIR/fidelity). The options after -- go to every
# run of the program (--order=sweep, say). With the defaults the disk takes
# about 10 minutes and the model drive about 7.
set -eu

passes=15
runs=3
only=
base_us=500
per_sector_us=4
while [ $# -gt 0 ]; do
  case $1 in
    --passes=*) passes=${1#--passes=} ;;
    --runs=*) runs=${1#--runs=} ;;
    --only=disk|--only=model) only=${1#--only=} ;;
    --) break ;;
    --*) echo "fidelity: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done
build_dir=build
work_dir=
if [ $# -gt 0 ] && [ "$1" != -- ]; then build_dir=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" != -- ]; then work_dir=$1; shift; fi
if [ $# -gt 0 ]; then
  [ "$1" = -- ] || { echo "fidelity: unexpected $1 (the program's options go after --)" >&2; exit 2; }
  shift
fi
# What is left are the program's own options; the replica makes its passes
# in the order they ask for.
replica_order=block
previous=
for option in "$@"; do
  case $previous/$option in
    */--order=sweep | --order/sweep) replica_order=sweep ;;
    */--order=block | --order/block) replica_order=block ;;
  esac
  previous=$option
done
case $passes$runs in
  *[!0-9]*) echo "fidelity: --passes and --runs take whole numbers" >&2; exit 2 ;;
esac
[ "$passes" -ge 1 ] && [ "$runs" -ge 2 ] || { echo "fidelity: --passes must be 1 or more, --runs 2 or more" >&2; exit 2; }

work_dir=${work_dir:-$build_dir/fidelity}
bench="$build_dir/ratebox_bench"
program="$build_dir/ratebox"
replica="$build_dir/ratebox_replica"
model_fs="$build_dir/model_drive_fs"
image_name=ratebox_fidelity.img

[ -x "$program" ] || { echo "fidelity: no $program (build the ratebox target)" >&2; exit 1; }
[ -x "$replica" ] || { echo "fidelity: no $replica (build the ratebox_replica target)" >&2; exit 1; }
if [ "$only" != model ]; then
  [ -x "$bench" ] || { echo "fidelity: no $bench (build with libbenchmark-dev installed)" >&2; exit 1; }
  command -v fio >/dev/null || { echo "fidelity: fio is not installed (apt-get install fio)" >&2; exit 1; }
fi
if [ "$only" != disk ]; then
  [ -x "$model_fs" ] || { echo "fidelity: no $model_fs (build the tests with libfuse3-dev installed)" >&2; exit 1; }
  command -v fusermount3 >/dev/null || { echo "fidelity: fusermount3 is not installed (apt-get install fuse3)" >&2; exit 1; }
fi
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

# The program as a user runs it, on the drive in the working folder; its
# JSON line to program_NAME.jsonl, its summary to program_NAME.txt.
run_program() {
  drive=$1 name=$2
  shift 2
  rm -f -- "$work_dir/program_$name.jsonl"
  (cd -- "$work_dir" && "$program_abs" --display=headless --drive="C:$drive" --statistic=median \
    --passes="$passes" --json="program_$name.jsonl" "$@" /c + >"program_$name.txt")
}

calibration_sector_of() {
  python3 -c 'import json, sys; print(json.loads(open(sys.argv[1]).readline())["calibration_sector"])' "$1"
}

if [ "$only" != model ]; then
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
    "$replica" "$image" "$passes" "$calibration_sector" "$replica_order" >"$work_dir/replica_$run.json"
    run_program "$image_name" "$run" "$@"
    # The replica again at once after the program, on the program's sector:
    # the program beside the bare pattern in the same minutes.
    "$replica" "$image" "$passes" "$(calibration_sector_of "$work_dir/program_$run.jsonl")" "$replica_order" \
      >"$work_dir/replica_after_$run.json"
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
fi

if [ "$only" != disk ]; then
  # Two mounts of the model drive over one image of 64 MiB (what it holds
  # does not matter: it is served from memory): the model, and no latency.
  model_image="$work_dir/model.img"
  [ -f "$model_image" ] || truncate -s 64M -- "$model_image"
  mounted=
  unmount() { for point in $mounted; do fusermount3 -u "$point" || fusermount3 -u -z "$point"; done; }
  trap unmount EXIT
  trap 'exit 130' INT TERM
  for point in model_mnt bare_mnt; do
    mkdir -p -- "$work_dir/$point"
    if mountpoint -q -- "$work_dir/$point"; then fusermount3 -u "$work_dir/$point"; fi
  done
  "$model_fs" "$(absolute "$model_image")" "$(absolute "$work_dir/model_mnt")" --name=model.img \
    --base-us="$base_us" --per-sector-us="$per_sector_us"
  mounted="$work_dir/model_mnt"
  "$model_fs" "$(absolute "$model_image")" "$(absolute "$work_dir/bare_mnt")" --name=model.img
  mounted="$mounted $work_dir/bare_mnt"
  run=1
  while [ "$run" -le "$runs" ]; do
    run_program model_mnt/model.img "model_$run" "$@"
    sector=$(calibration_sector_of "$work_dir/program_model_$run.jsonl")
    "$replica" "$work_dir/model_mnt/model.img" "$passes" "$sector" "$replica_order" \
      >"$work_dir/replica_model_$run.json"
    "$replica" "$work_dir/bare_mnt/model.img" "$passes" "$sector" "$replica_order" >"$work_dir/replica_fuse_$run.json"
    run=$((run + 1))
  done
  unmount
  mounted=
fi

python3 - "$work_dir" "$runs" "$passes" "${only:-both}" "$base_us" "$per_sector_us" <<'PY'
import json, statistics, sys
work, runs, passes, only = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
base_us, per_sector_us = int(sys.argv[5]), int(sys.argv[6])
median, mean = statistics.median, statistics.fmean
rounds = range(1, runs + 1)

def load(name):
    return json.load(open(f"{work}/{name}.json"))

def fio_pass_times(spb):
    # One line per read: time, latency in ns, direction, bytes, offset.
    with open(f"{work}/fio_{spb}_lat.1.log") as log:
        return [int(line.split(",")[1]) / 1e6 for line in log if line.strip()]

def program_line(name):
    with open(f"{work}/program_{name}.jsonl") as lines:
        line = json.loads(lines.readline())
    if line["cached"] or line["holes"]:
        sys.exit(f"fidelity: program run {name} says its figures are not the drive's")
    if line["passes"] != passes or line["statistic"] != "median":
        sys.exit(f"fidelity: program run {name} made {line['passes']} {line['statistic']} passes")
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

def spread(values, form="{:.3f}"):
    return f"{form.format(min(values))} to {form.format(max(values))} (median {form.format(median(values))})"

def program_curves(names):
    lines = [program_line(name) for name in names]
    return lines, [[block["ms"] for block in line["blocks"]] for line in lines], \
        [[block["pass_ms"] for block in line["blocks"]] for line in lines]

def stability(rows):
    print(f"{'':>24} {'largest adjacent ratio (per run)':>34} {'run-to-run difference':>22}")
    for name, curves in rows:
        adjacent = [largest_adjacent_ratio(c) for c in curves]
        print(f"{name:>24} {max(adjacent):>8.2f} ({listed(adjacent, '{:.2f}')}){'':>6}"
              f" {100 * run_to_run_difference(curves):>21.1f}%")

if only != "model":
    bench = [load(f"ratebox_{run}") for run in rounds]
    replica = [load(f"replica_{run}") for run in rounds]
    replica_after = [load(f"replica_after_{run}") for run in rounds]
    bench_curves = [curve(b["pass_times_ms"], median) for b in bench]
    replica_curves = [curve(r["pass_times_ms"], median) for r in replica]
    after_curves = [curve(r["pass_times_ms"], median) for r in replica_after]
    fio = [median(fio_pass_times(spb)) for spb in range(1, 128)]

    print(f"This disk. Round 1: Ratebox / replica / fio, {passes} passes, the median of the passes per block size;")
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
    print(f"  pairs {spread(pair_medians)}")
    print(f"median fio / replica (the last round's) over block sizes: {median(ratios(fio, replica_curves[-1])):.3f}")
    print()

    programs, program_median, program_pass_times = program_curves([str(run) for run in rounds])
    program_after = [median(ratios(c, r)) for c, r in zip(program_median, after_curves)]
    program_before = [median(ratios(c, r)) for c, r in zip(program_median, replica_curves)]
    print(f"The program (--statistic=median --passes={passes}), {runs} runs, one per round;")
    print("the mean of the same runs' passes from their pass_ms; calibration sectors "
          + listed([line["calibration_sector"] for line in programs], "{}"))
    print(f"  its median curve / the replica run at once after it, on its sector: {listed(program_after, '{:.3f}')}")
    print(f"    {spread(program_after)}")
    print(f"  its median curve / the replica run just before it: {listed(program_before, '{:.3f}')}")
    stability((("program, median", program_median),
               ("program, mean", [curve(times, mean) for times in program_pass_times]),
               ("replica, median", replica_curves),
               ("replica, mean", [curve(r["pass_times_ms"], mean) for r in replica]),
               ("replica after, median", after_curves)))
    print()

if only != "disk":
    model_ms = [(base_us + per_sector_us * spb) / 1000 for spb in range(1, 128)]
    names = [f"model_{run}" for run in rounds]
    programs, program_median, program_pass_times = program_curves(names)
    model_replica = [curve(load(f"replica_model_{run}")["pass_times_ms"], median) for run in rounds]
    fuse_own = [curve(load(f"replica_fuse_{run}")["pass_times_ms"], median) for run in rounds]
    print(f"The model drive: every read {base_us} us + {per_sector_us} us a sector, busy-waited, through FUSE;")
    print(f"{runs} rounds of the program (--statistic=median --passes={passes}), the replica on the model drive,")
    print("and the replica on the same file system without latency (FUSE's own time per block size).")
    for run in rounds:
        own = fuse_own[run - 1]
        accuracy = ratios(program_median[run - 1], [m + f for m, f in zip(model_ms, own)])
        print(f"  round {run}: FUSE's own time {own[0]:.4f} ms at 1 sector, {own[-1]:.4f} ms at 127;"
              f" measured / (model + FUSE) {spread(accuracy)}")
    accuracy_medians = [median(ratios(c, [m + f for m, f in zip(model_ms, own)]))
                        for c, own in zip(program_median, fuse_own)]
    replica_accuracy = [median(ratios(c, [m + f for m, f in zip(model_ms, own)]))
                        for c, own in zip(model_replica, fuse_own)]
    beside_replica = [median(ratios(c, r)) for c, r in zip(program_median, model_replica)]
    print(f"  measured / (model + FUSE), median over block sizes, per run: {listed(accuracy_medians, '{:.3f}')}")
    print(f"  the replica's own / (model + FUSE), per run: {listed(replica_accuracy, '{:.3f}')}")
    print(f"  the program / the replica run at once after it: {listed(beside_replica, '{:.3f}')}")
    stability((("program, median", program_median),
               ("program, mean", [curve(times, mean) for times in program_pass_times]),
               ("replica, median", model_replica)))
PY
