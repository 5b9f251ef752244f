#!/usr/bin/env bash
# The map's reads against dd's over the same loop device (direct I/O on the
# device and on its backing file), in the same minutes: three rounds, each
# a full map of the device (--map=full, 1 MiB reads) and dd iflag=direct
# bs=1M of the whole device, the order alternating within a round; then the
# time of a sampled map of the default zones. Prints each figure and the
# map's rate over dd's. Needs root (losetup) and an image on a disk, not
# tmpfs.
#
#   bench/map_vs_dd.sh [RATEBOX] [WORK_DIR] [SIZE_MIB]
#     RATEBOX   the program (default build/ratebox)
#     WORK_DIR  where the image goes (default bench-map in the current folder)
#     SIZE_MIB  the image's size (default 2048)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
ratebox=${1:-$top/build/ratebox}
work=${2:-$PWD/bench-map}
size_mib=${3:-2048}
rounds=3

mkdir -p "$work"
if [ "$(stat -f -c %T "$work")" = tmpfs ]; then
  echo "map_vs_dd: $work is on tmpfs; direct I/O needs a disk" >&2
  exit 1
fi
image=$work/map.img
# Written in full, so that no read meets a hole.
dd if=/dev/urandom of="$image" bs=1M count="$size_mib" status=none
loop=$(losetup --find --show --direct-io=on --read-only "$image")
trap 'losetup -d "$loop"; rm -f "$image" "$work/map.json"' EXIT

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a / b }'; }
bytes=$(blockdev --getsize64 "$loop")

map_full() {
  rm -f "$work/map.json"
  local start end
  start=$(now)
  "$ratebox" --display=headless --pause-clock=virtual --drive=C:"$loop" --map=full --json="$work/map.json" /c + >/dev/null
  end=$(now)
  seconds "$start" "$end"
}
dd_whole() {
  local start end
  start=$(now)
  dd if="$loop" of=/dev/null iflag=direct bs=1M status=none
  end=$(now)
  seconds "$start" "$end"
}

echo "device $loop, $bytes bytes; MB/s are 10^6 bytes a second"
printf '%-6s %12s %12s %8s\n' round map_MB/s dd_MB/s map/dd
for round in $(seq 1 $rounds); do
  if [ $((round % 2)) -eq 1 ]; then m=$(map_full); d=$(dd_whole); else d=$(dd_whole); m=$(map_full); fi
  map_rate=$(ratio "$bytes" "$(awk -v s="$m" 'BEGIN { print s * 1000000 }')")
  dd_rate=$(ratio "$bytes" "$(awk -v s="$d" 'BEGIN { print s * 1000000 }')")
  printf '%-6s %12.1f %12.1f %8.3f\n' "$round" "$map_rate" "$dd_rate" "$(ratio "$map_rate" "$dd_rate")"
done
start=$(now)
"$ratebox" --display=headless --pause-clock=virtual --drive=C:"$loop" --map=sample /c + >/dev/null
end=$(now)
printf 'sampled map of the default zones: %.2f s\n' "$(seconds "$start" "$end")"
