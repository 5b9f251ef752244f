#!/bin/bash
# What a precision target costs and gives against a fixed number of sweeps,
# on two model drives of the FUSE file system (build/model_drive_fs, every
# read busy-waited, so the machine's own load comes through as on a real
# drive): a USB-stick-like one (0.6 ms + 17 us a sector) and a hard-disk-
# like one (8 ms + 10 us a sector).
#
#   bench/precision_vs_sweep.sh [BUILD_DIR] [WORK_DIR] [ROUNDS]
#
# For each drive, first a long reference: 99 median sweeps with the pauses
# between reads on the virtual clock (the reads are timed on the real one).
# Then ROUNDS rounds (default 3), each of the two runs a user would choose
# between, on the real pause clock, their order alternating from round to
# round:
#   sweep      --statistic=median --order=sweep --passes=15
#   precision  --precision=2
# For each run: its time until its results were written (the 5 s the
# unattended graph stays on the screen after that not counted), the block
# sizes whose time is more than 10% off the reference's, and for the
# precision run whether it said the target met. Run as root (FUSE).
set -euo pipefail
build=$(realpath "${1:-build}")
work=${2:-$(mktemp -d /var/tmp/precision-bench.XXXXXX)}
rounds=${3:-3}
mkdir -p "$work"
work=$(realpath "$work")

source "$(dirname "$0")/model_drive_mount.sh"
mount_model "$work/usb" 600 17
mount_model "$work/hdd" 8000 10
trap 'fusermount3 -u "$work/usb/mnt"; fusermount3 -u "$work/hdd/mnt"' EXIT

# run NAME OUT.json SECONDS_FILE OPTIONS...: the run's seconds until its
# results file was written go to SECONDS_FILE.
run() {
  local name=$1 out=$2 seconds=$3
  shift 3
  rm -f "$out"
  local start
  start=$(date +%s.%N)
  "$build/ratebox" --display=headless --drive=C:"$work/$name/mnt/disk.img" --json="$out" "$@" /c n + \
    > "$out.summary"
  local written
  written=$(stat -c %.9Y "$out")
  awk "BEGIN { printf \"%.1f\", $written - $start }" > "$seconds"
}

# off REF.json RUN.json: the block sizes more than 10% off the reference.
off() {
  python3 - "$1" "$2" <<'EOF'
import json, sys
def times(path):
    with open(path) as f:
        line = [json.loads(l) for l in f if l.strip()][-1]
    return {b["spb"]: b["ms"] for b in line["blocks"]}
ref, run = times(sys.argv[1]), times(sys.argv[2])
print(sum(1 for spb, ms in run.items() if abs(ms / ref[spb] - 1) > 0.10))
EOF
}

for name in usb hdd; do
  run "$name" "$work/$name/ref.json" "$work/$name/ref.s" --pause-clock=virtual --statistic=median --order=sweep --passes=99
  echo "$name reference: 99 median sweeps, $(cat "$work/$name/ref.s") s (pauses on the virtual clock), load $(cut -d' ' -f1 /proc/loadavg)"
done

printf '%-4s %-5s %-9s %8s %5s  %s\n' drive round run seconds off said
for round in $(seq 1 "$rounds"); do
  for name in usb hdd; do
    if [ $((round % 2)) -eq 1 ]; then kinds="sweep precision"; else kinds="precision sweep"; fi
    for kind in $kinds; do
      out="$work/$name/$kind-$round.json"
      if [ "$kind" = sweep ]; then
        run "$name" "$out" "$out.s" --statistic=median --order=sweep --passes=15
        said=""
      else
        run "$name" "$out" "$out.s" --precision=2
        said=$(grep -o 'precision [0-9.]*% [a-z ]*met[a-z 0-9]*' "$out.summary" | head -1 || true)
      fi
      printf '%-4s %-5s %-9s %8s %5s  %s (load %s)\n' "$name" "$round" "$kind" "$(cat "$out.s")" \
        "$(off "$work/$name/ref.json" "$out")" "$said" "$(cut -d' ' -f1 /proc/loadavg)"
    done
  done
done
