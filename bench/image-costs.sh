#!/bin/sh
# image-costs.sh BUILD_DIR: the typical run on a disk image against the
# engine's own floor for the same files, side by side in rotating pairs
# (IMAGE_PAIRS, default 3), printed as a markdown table with the goal beside
# it. The floor is one guestfish: a launch, the FAT partition mounted as
# kade mounts it, every file of the sample's C: read, the five files the run
# writes written with the run's bytes, a sync, the exit. Both under TCG here
# (LIBGUESTFS_BACKEND_SETTINGS=force_tcg: the appliance hangs at boot under
# this machine's KVM), where the launch is most of either.
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
kade=$build/bin/kade
pairs=${IMAGE_PAIRS:-3}
for tool in guestfish qemu-img mcopy sfdisk mkfs.fat; do
  command -v $tool > /dev/null || { echo "$tool is missing: no image costs" >&2; exit 0; }
done
[ -f "$build/lib/libkade_image.so" ] || { echo "no disk image engine in $build: no image costs" >&2; exit 0; }
export LIBGUESTFS_BACKEND_SETTINGS=force_tcg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -R "$source/machines/sample" "$work/folder"
"$source/resources/install-resources.sh" "$work/folder/C/KADE" "$build" > /dev/null
sh "$source/tests/image/make-image.sh" "$work/folder/C" "$work/clean.qcow2" qcow2
cp -R "$work/folder" "$work/done"
"$kade" configure "$work/done" --script "$source/scripts/typical-run.script" > /dev/null
# The floor's commands: read every 8.3 file, write the run's five.
{
  echo "add-drive $work/disk.qcow2 format:qcow2"
  echo "run"
  echo "mount-vfs quiet msdos /dev/sda1 /"
  (cd "$work/folder/C" && find . -type f | LC_ALL=C grep -Ei '/[^/.]{1,8}(\.[^/.]{1,3})?$' | sort) |
    while read -r f; do echo "download ${f#.} /dev/null"; done
  for f in VORN/BIN/QELCONFG.INI VORN/BIN/SETUP.CMD VORN/BIN/QELSTART.CMD STARTUP.CMD KADE/PROTOCOL.INI; do
    echo "upload $work/done/C/$f /$f"
  done
  echo "sync"
  echo "exit"
} > "$work/floor.fish"

seconds() {  # seconds COMMAND...: wall time of one run, in seconds
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
run_kade() {
  rm -rf "$work/disk.qcow2.kade"
  cp "$work/clean.qcow2" "$work/disk.qcow2"
  seconds "$kade" configure "$work/disk.qcow2" --script "$source/scripts/typical-run.script"
}
run_floor() {
  cp "$work/clean.qcow2" "$work/disk.qcow2"
  seconds guestfish -f "$work/floor.fish"
}
: > "$work/pairs"
i=0
while [ $i -lt "$pairs" ]; do
  if [ $((i % 2)) -eq 0 ]; then k=$(run_kade); f=$(run_floor); else f=$(run_floor); k=$(run_kade); fi
  echo "$k $f" >> "$work/pairs"
  i=$((i + 1))
done
sort -n "$work/pairs" | awk -v goal=1.2 '
  { k[NR] = $1; f[NR] = $2; r[NR] = $1 / $2 }
  END {
    n = asort(r, sorted); median = sorted[int((n + 1) / 2)]
    asort(k); asort(f)
    print "| disk image (qcow2, FAT16) | kade, typical run (s) | engine floor: guestfish, same files (s) | ratio (median of pairs) | goal |"
    print "|---|---:|---:|---:|---:|"
    printf "| %d pairs, TCG | %.1f | %.1f | %.2f | %s %.1f |\n", n, k[int((n + 1) / 2)], f[int((n + 1) / 2)], median,
           median <= goal ? "met, at most" : "MISSED, at most", goal
  }'
