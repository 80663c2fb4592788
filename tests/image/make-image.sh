#!/bin/sh
# make-image.sh MACHINE_DRIVE_FOLDER IMAGE raw|qcow2 [SIZE_MB]: a disk image
# with one active primary FAT16 partition holding the folder's files, made
# without mounting anything (sfdisk, mkfs.fat and mtools work on the file).
# Only 8.3 names are copied (a FAT of the legacy system has no others; the
# empty .keep files only keep folders in git).
set -eu
folder=$1 image=$2 format=$3 size=${4:-48}
raw=$image.raw
rm -f "$raw" "$image"
truncate -s "${size}M" "$raw"
printf 'label: dos\nstart=2048, type=6, bootable\n' | sfdisk -q "$raw"
mkfs.fat -F 16 --offset=2048 -n KADE "$raw" >/dev/null
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1
(cd "$folder" && find . -mindepth 1 -type d | sort) | while read -r d; do
  mmd -i "$raw@@1M" "::${d#./}"
done
short='^[A-Za-z0-9_$~!#%&()@^{}-]{1,8}(\.[A-Za-z0-9_$~!#%&()@^{}-]{1,3})?$'
(cd "$folder" && find . -type f | sort) | while read -r f; do
  basename "$f" | grep -Eq "$short" || continue
  mcopy -i "$raw@@1M" "$folder/${f#./}" "::${f#./}"
done
if [ "$format" = raw ]; then mv "$raw" "$image"; else qemu-img convert -f raw -O "$format" "$raw" "$image" && rm -f "$raw"; fi
