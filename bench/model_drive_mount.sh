# Sourced by the benchmarks that read the tests' FUSE model drive
# ($build/model_drive_fs, its every read busy-waited: the machine's own
# load comes through as on a real drive).
#
# mount_model DIR BASE_US PER_SECTOR_US: a 40 MiB image in DIR served at
# DIR/mnt/disk.img, every read BASE_US + PER_SECTOR_US a sector, no stall
# and no slow start.
mount_model() {
  mkdir -p "$1/mnt"
  truncate -s 40M "$1/model.img"
  "$build/model_drive_fs" "$1/model.img" "$1/mnt" --name=disk.img --base-us="$2" --per-sector-us="$3" \
    --stall-from=0 --stall-reads=0 --stall-us=0 --slow-start-reads=0 --slow-start-us=0
}
