#!/bin/sh
# make-image.sh MACHINE_DRIVE_FOLDER IMAGE raw|qcow2 [SIZE_MB [fat|jfs
# [SECOND_FOLDER]]]: a disk image with one active primary partition holding
# the folder's files.
# FAT16 (the default) is made without mounting anything: sfdisk, mkfs.fat and
# mtools work on the file, and only 8.3 names are copied (a FAT of the legacy
# system has no others); with SECOND_FOLDER, a second primary FAT16
# partition of 16 MB after the first holds that folder's files. JFS is made
# the way the legacy system makes it,
# case-insensitive (mkfs.jfs -O, which the appliance's own mkfs cannot ask
# for), on the host's file, and the folder's files, every name, are put in by
# the appliance (one launch). The empty .keep files only keep folders in git.
set -eu
folder=$1 image=$2 format=$3 size=${4:-48} filesystem=${5:-fat} second=${6:-}
raw=$image.raw
rm -f "$raw" "$image"
truncate -s "${size}M" "$raw"
case $filesystem in
fat)
  export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1
  short='^[A-Za-z0-9_$~!#%&()@^{}-]{1,8}(\.[A-Za-z0-9_$~!#%&()@^{}-]{1,3})?$'
  # fill FOLDER OFFSET_MB: the folder's files into the FAT at that offset.
  fill() {
    (cd "$1" && find . -mindepth 1 -type d | sort) | while read -r d; do
      mmd -i "$raw@@$2M" "::${d#./}"
    done
    (cd "$1" && find . -type f | sort) | while read -r f; do
      basename "$f" | grep -Eq "$short" || continue
      mcopy -i "$raw@@$2M" "$1/${f#./}" "::${f#./}"
    done
  }
  if [ -z "$second" ]; then
    printf 'label: dos\nstart=2048, type=6, bootable\n' | sfdisk -q "$raw"
    mkfs.fat -F 16 --offset=2048 -n KADE "$raw" >/dev/null
  else
    first=$((size - 17))
    printf 'label: dos\nstart=2048, size=%dM, type=6, bootable\nstart=%dM, size=16M, type=6\n' \
      "$first" $((first + 1)) | sfdisk -q "$raw"
    # (mkfs.fat warns that the file goes on past the partition: it does.)
    mkfs.fat -F 16 --offset=2048 -n KADE "$raw" $((first * 1024)) >/dev/null 2>&1
    mkfs.fat -F 16 --offset=$(((first + 1) * 2048)) -n DATA "$raw" $((16 * 1024)) >/dev/null
    fill "$second" $((first + 1))
  fi
  fill "$folder" 1
  ;;
jfs)
  # 35: the legacy system's partition type for JFS.
  printf 'label: dos\nstart=2048, type=35, bootable\n' | sfdisk -q "$raw"
  truncate -s "$((size - 1))M" "$raw.jfs"
  mkfs.jfs -q -O -L KADE "$raw.jfs" >/dev/null
  dd if="$raw.jfs" of="$raw" bs=1M seek=1 conv=notrunc status=none
  rm -f "$raw.jfs"
  tar -C "$folder" --exclude=.keep --owner=0 --group=0 -cf "$raw.tar" .
  guestfish --rw --format=raw -a "$raw" -m /dev/sda1 tar-in "$raw.tar" /
  rm -f "$raw.tar"
  ;;
*) echo "make-image.sh: no file system $filesystem" >&2; exit 2 ;;
esac
if [ "$format" = raw ]; then mv "$raw" "$image"; else qemu-img convert -f raw -O "$format" "$raw" "$image" && rm -f "$raw"; fi
