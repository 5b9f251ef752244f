#!/bin/sh
# Sets Ratebox's Repeat-mode read times beside fio's on the same image file:
# 1, 8, 64 and 127 sectors from offset 0, fio with direct I/O at queue
# depth 1. Both must read the drive, not memory: the image lies on this
# machine's disk (tmpfs is refused) and Ratebox must have opened it direct.
#
#   bench/fidelity.sh [BUILD_DIR [WORK_DIR]]
#
# BUILD_DIR holds ratebox_bench (default: build); WORK_DIR gets the 64 MiB
# image of random bytes and the raw results (default: BUILD_DIR/fidelity).
set -eu

build_dir=${1:-build}
work_dir=${2:-$build_dir/fidelity}
bench="$build_dir/ratebox_bench"
image_name=ratebox_fidelity.img
loops=500

[ -x "$bench" ] || { echo "fidelity: no $bench (build with libbenchmark-dev installed)" >&2; exit 1; }
command -v fio >/dev/null || { echo "fidelity: fio is not installed (apt-get install fio)" >&2; exit 1; }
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

bench_abs=$(cd -- "$(dirname -- "$bench")" && pwd)/$(basename -- "$bench")
(cd -- "$work_dir" && "$bench_abs" --benchmark_filter=BM_RepeatModeTimes --benchmark_format=json) \
  >"$work_dir/ratebox.json"
python3 - "$work_dir/ratebox.json" <<'PY'
import json, sys
run = json.load(open(sys.argv[1]))["benchmarks"][0]
if run.get("error_occurred"):
    sys.exit("fidelity: " + run.get("error_message", "the bench failed"))
PY

for sectors in 1 8 64 127; do
  bytes=$((sectors * 512))
  fio --name=fidelity --filename="$image" --readonly --rw=read --bs="$bytes" --size="$bytes" \
      --offset=0 --loops="$loops" --direct=1 --iodepth=1 --ioengine=psync \
      --output-format=json >"$work_dir/fio_$sectors.json"
done

python3 - "$work_dir" <<'PY'
import json, sys
work = sys.argv[1]
run = json.load(open(f"{work}/ratebox.json"))["benchmarks"][0]
cached = not run["direct"] or run["cached"]
print(f"Ratebox Repeat mode ({int(run['passes'])} passes) against fio (direct, queue depth 1, psync)")
print(f"{'sectors':>7} {'Ratebox ms':>11} {'fio ms':>9} {'ratio':>7}")
for sectors in (1, 8, 64, 127):
    fio = json.load(open(f"{work}/fio_{sectors}.json"))["jobs"][0]["read"]
    fio_ms = fio["lat_ns"]["mean"] / 1e6
    ratebox_ms = run[f"ms_{sectors}"]
    print(f"{sectors:>7} {ratebox_ms:>11.4f} {fio_ms:>9.4f} {ratebox_ms / fio_ms:>7.2f}")
if cached:
    sys.exit("fidelity: Ratebox read the image through the cache, fio from the disk: no comparison")
PY
