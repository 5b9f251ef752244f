#!/bin/bash
# How often --compare tells runs of one drive apart, on the model drive of
# the FUSE file system (build/model_drive_fs: every read 0.6 ms + 17 us a
# sector, busy-waited, so the machine's own load comes through as on a real
# drive): PAIRS pairs of runs of the same model, and PAIRS pairs of a run of
# the model and of one 5% slower in its base and per-sector times, compared
# at --tolerance=2; and the time --compare takes over 28 records.
#
#   bench/compare_bench.sh [BUILD_DIR] [WORK_DIR] [PAIRS]
#
# Each run is 9 passes of the median made as sweeps, the pauses between
# reads on the virtual clock (the model drive waits for no earlier read).
# Run as root (FUSE).
set -euo pipefail
build=$(realpath "${1:-build}")
work=${2:-$(mktemp -d /var/tmp/compare-bench.XXXXXX)}
pairs=${3:-20}
mkdir -p "$work"
work=$(realpath "$work")

source "$(dirname "$0")/model_drive_mount.sh"
run_on() {   # run_on DIR RESULTS
  "$build/ratebox" --display=headless --pause-clock=virtual --drive=C:"$1/mnt/disk.img" --statistic=median --order=sweep \
    --passes=9 --json="$2" /c n + > /dev/null
}

mount_model "$work/base" 600 17
mount_model "$work/slow" 630 18   # 5% slower: 630 us and 17.85 us a sector, rounded to whole us
trap 'fusermount3 -u "$work/base/mnt"; fusermount3 -u "$work/slow/mnt"' EXIT

same=0 undecided_same=0 found=0 undecided_slow=0
for ((i = 1; i <= pairs; i++)); do
  run_on "$work/base" "$work/a$i.json"
  run_on "$work/base" "$work/b$i.json"
  run_on "$work/slow" "$work/s$i.json"
  set +e
  "$build/ratebox" --compare="$work/a$i.json" --compare="$work/b$i.json" > "$work/same$i.txt"
  rc_same=$?
  "$build/ratebox" --compare="$work/a$i.json" --compare="$work/s$i.json" --tolerance=2 > "$work/slow$i.txt"
  rc_slow=$?
  set -e
  ((rc_same == 0)) && ((++same))
  ((rc_same == 4)) && ((++undecided_same))
  ((rc_slow == 3)) && ((++found))
  ((rc_slow == 4)) && ((++undecided_slow))
  echo "pair $i: same model exit $rc_same, 5% slower at 2% exit $rc_slow (load $(cut -d' ' -f1 /proc/loadavg))"
done
echo "same model: $same of $pairs pairs say same ($undecided_same undecided)"
echo "5% slower at --tolerance=2: $found of $pairs found slower ($undecided_slow undecided)"

# 28 records: the runs made above, the first of them first.
records=()
for f in "$work"/a*.json "$work"/b*.json "$work"/s*.json; do records+=("--compare=$f"); done
records=("${records[@]:0:28}")
start=$(date +%s.%N)
set +e
"$build/ratebox" "${records[@]}" > "$work/twenty-eight.txt"
set -e
end=$(date +%s.%N)
echo "comparing ${#records[@]} records: $(awk "BEGIN { print $end - $start }") s"
