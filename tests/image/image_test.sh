#!/bin/sh
# image_test.sh BUILD SOURCE GROUP: kade on disk images made from the sample
# machine, against the same job on a machine folder. One group per ctest
# entry, so that the groups' appliance launches (tens of seconds each under
# TCG) run side by side:
#   typical  qcow2: the typical run's JSON report and files equal the
#            folder's byte for byte, every name 8.3, kade's state beside the
#            image; history; undo (2 launches)
#   resources  raw without kade's resources: resources install puts the
#            module and the help library there, 8.3 names only (1)
#   session  raw, read-only file, the socket layer on a second partition
#            that --drive E=2 letters: configure refused; a dry run of the
#            NetBIOS session prints the folder's diff; show prints the
#            folder's settings; the image's bytes unchanged (2)
#   frontends  raw, read-only file: a dry run on the terminal (tmux) shows
#            the main dialog and ends with Esc; one on the desktop (Xvfb)
#            shows its window, and ends with status 10 when the display goes;
#            the screens are kept in build/Testing/image-frontends (2)
#   apply    raw: a settings document applied as on the folder; then the
#            guest changes one of its files, and undo refuses, the image's
#            bytes unchanged (2)
#   refused  bad inputs found before a launch: not an image, in use (qemu's
#            lock held by a qemu-io of the test's own) (0); then a JFS
#            image (its files put in by the appliance): the typical run
#            equals the folder's byte for byte, every name, and leaves a
#            clean JFS (3: here, in the group that had none)
#   missing  a stored description names a partition the image lacks;
#            inspect derives the description and stores it (2)
#   nofs     no partition with a file system kade can use (1)
#   damaged  a FAT partition whose file system is damaged (1); a qcow2 image
#            whose header alone is damaged (0: qemu refuses it at once)
#   lost     the drives' server killed in the middle of a run, then the
#            appliance: kade's run ends and says it failed (2)
#   kill-fsync1, kill-renameat1, kill-renameat3   kade killed (SIGKILL) at
#            the commit's first flush, after its journal, and between its
#            renames: the image stays a sound image
#            whose files are each wholly old or new, and the next run
#            finishes or drops the commit: all old or all new (2 each)
set -eu
build=$1 source=$2 group=$3
kade=$build/bin/kade
# KVM is on these machines, but the appliance hangs at boot under it.
export LIBGUESTFS_BACKEND_SETTINGS=force_tcg MTOOLS_SKIP_CHECK=1
work=$(mktemp -d "${TMPDIR:-/tmp}/kade-image-$group.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
fails=0
check() {  # check WHAT COMMAND...: passes when the command succeeds
  what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fails=$((fails + 1)); fi
}
status_is() {  # status_is N OUTFILE COMMAND...: the command exits N and says one line
  want=$1 file=$2; shift 2
  set +e; "$@" >"$file.out" 2>"$file"; got=$?; set -e
  grep -v '^kade: starting the appliance' "$file" >"$file.lines" || true
  [ "$got" -eq "$want" ] && [ "$(wc -l <"$file.lines")" -eq 1 ] ||
    { echo "exit $got (want $want):"; cat "$file"; return 1; }
}
# A copy of the sample machine with kade's resources installed, and its C:
# as the FAT16 partition of an image.
machine() {
  cp -R "$source/machines/sample" "$1"
  "$source/resources/install-resources.sh" "$1/C/KADE" "$build" >/dev/null
}
# image MACHINE IMAGE FORMAT [SIZE_MB fat|jfs SECOND_FOLDER]: its C: (and the folder)
# as the partitions of an image.
image() { m=$1; shift; sh "$source/tests/image/make-image.sh" "$m/C" "$@"; }
# Waits up to a few minutes (an appliance's start under TCG, on a loaded
# machine) for the command to succeed.
eventually() {
  tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1)); [ "$tries" -lt 600 ] || return 1; sleep 0.5
  done
}
# The files of the image's first partition, in folder $2.
extract() {
  qemu-img convert -O raw "$1" "$work/extract.raw"
  rm -rf "$2" && mkdir "$2"
  mcopy -s -n -i "$work/extract.raw@@1M" '::*' "$2/"
}
# The folder's files that the image holds (8.3 names) equal the image's.
same_files() {
  (cd "$2" && find . -type f | sort) >"$work/image.list"
  (cd "$1" && find . -type f | LC_ALL=C grep -Ei '/[^/.]{1,8}(\.[^/.]{1,3})?$' | sort) >"$work/folder.list"
  diff -i "$work/folder.list" "$work/image.list" && diff -r -i -x .keep -x '*.TOML' "$1" "$2"
}
says() {  # says FILE TEXT: the file holds the text
  grep -q "$2" "$1" || { echo "no '$2' in:"; cat "$1"; return 1; }
}
fingerprint() { sha256sum "$1" | cut -d' ' -f1; }

case $group in
typical)
  machine folder && image folder disk.qcow2 qcow2
  cp -R folder before
  "$kade" configure folder --json --script "$source/scripts/typical-run.script" >folder.json
  check "the run on the image" sh -c "'$kade' configure disk.qcow2 --json --script '$source/scripts/typical-run.script' >image.json 2>image.err"
  check "a line of progress while the appliance starts" says image.err '^kade: starting the appliance that opens disk.qcow2'
  check "the same JSON report as on the folder: calls, messages, files and their bytes" python3 -c '
import json, sys
folder, image = (json.load(open(f)) for f in ("folder.json", "image.json"))
for key in sorted(set(folder) | set(image)):
    if key != "machine" and folder.get(key) != image.get(key):
        print("%s: folder %s, image %s" % (key, json.dumps(folder.get(key))[:2000], json.dumps(image.get(key))[:2000]))
sys.exit(not (folder.pop("machine") == "folder" and image.pop("machine") == "disk.qcow2" and folder == image
              and image["changed"] and len(image["files"]) == 5))' 
  extract disk.qcow2 after
  check "the same files as the folder run, byte for byte" same_files folder/C after
  check "every name on the FAT drive is 8.3, no long-name entry" sh -c "! mdir -/ -a -i '$work/extract.raw@@1M' :: | grep -E ' [^ ]{13,}\$| [^ ]+\\.[^ ]{4,}\$'"
  check "no new file of a save left behind" sh -c "! find after -iname '~K*' | grep -q ."
  check "kade's state beside the image" test -d disk.qcow2.kade/machine/.kade/history
  check "nothing of kade's in the guest" sh -c "! find after -iname '*.kade*' -o -iname 'machine.toml' | grep -q ."
  check "the history, read without the appliance" sh -c "'$kade' history disk.qcow2 >history.out 2>history.err && [ \$(wc -l <history.out) -eq 1 ] && ! grep -q appliance history.err"
  check "undo on the image" sh -c "'$kade' undo disk.qcow2 >undo.out 2>undo.err"
  extract disk.qcow2 undone
  check "undo puts back the files as they were" same_files before/C undone
  ;;
resources)
  cp -R "$source/machines/sample" bare && image bare disk.raw raw
  check "resources install on the image" sh -c "'$kade' resources install disk.raw >install.out 2>install.err"
  printf '%s\n' 'installed C:\KADE\DLL\FENUMRES.DLL' 'installed C:\KADE\KADEHELP.HLP' >install.want
  check "the module and the help library, not the readable forms FAT cannot name" cmp install.want install.out
  extract disk.raw after
  check "the module's bytes" cmp "$build/share/FENUMRES.DLL" "$(find after -ipath after/KADE/DLL/FENUMRES.DLL)"
  check "the help library's bytes" cmp "$build/share/KADEHELP.HLP" "$(find after -ipath after/KADE/KADEHELP.HLP)"
  check "every name on the FAT drive is 8.3, no long-name entry" sh -c "! mdir -/ -a -i '$work/extract.raw@@1M' :: | grep -E ' [^ ]{13,}\$| [^ ]+\\.[^ ]{4,}\$'"
  check "no new file of the install left behind" sh -c "! find after -iname '~K*' | grep -q ."
  check "nothing of kade's in the guest" sh -c "! find after -iname '*.kade*' -o -iname 'machine.toml' | grep -q ."
  ;;
session)
  # The socket layer on a drive E: of its own, which is the image's second
  # partition (kade would letter it D:).
  machine folder && mkdir folder/E && mv folder/C/VORN folder/E/
  image folder disk.raw raw 48 fat folder/E
  chmod 0444 disk.raw
  before=$(fingerprint disk.raw)
  check "a run refuses a read-only image" status_is 9 ro.err "$kade" configure disk.raw --script "$source/scripts/typical-run.script"
  check "the refusal says why" says ro.err 'read-only'
  set +e
  "$kade" configure folder --product-dir 'E:\VORN' --dry-run --script "$source/scripts/netbios-run.script" >folder.diff 2>folder.err; folder=$?
  "$kade" configure disk.raw --drive E=2 --product-dir 'E:\VORN' --dry-run --script "$source/scripts/netbios-run.script" >image.diff 2>image.err; image=$?
  set -e
  check "the dry run works on the read-only image, as on the folder" test "$folder" -eq 0 -a "$image" -eq 0
  check "the same diff as on the folder, E: the second partition" sh -c "cmp folder.diff image.diff && grep -q '^+++ E:.VORN.BIN.QELCONFG.INI' image.diff"
  "$kade" show folder --product-dir 'E:\VORN' >folder.toml 2>/dev/null
  check "show reads the read-only image as the folder" sh -c "'$kade' show disk.raw --drive E=2 --product-dir 'E:\\VORN' >image.toml 2>show.err && cmp folder.toml image.toml"
  check "the image's bytes unchanged" test "$(fingerprint disk.raw)" = "$before"
  ;;
refused)
  head -c 1048576 /dev/urandom >noise.img
  before=$(fingerprint noise.img)
  check "not a disk image" status_is 9 noise.err "$kade" configure noise.img --script "$source/scripts/typical-run.script"
  check "not a disk image: unchanged" test "$(fingerprint noise.img)" = "$before"
  machine folder && image folder disk.raw raw
  before=$(fingerprint disk.raw)
  qemu-io -f raw -c 'sleep 120000' disk.raw &
  holder=$!
  sleep 2
  check "an image in use by another program" status_is 5 busy.err "$kade" configure disk.raw --script "$source/scripts/typical-run.script"
  check "in use: the refusal says so" says busy.err 'in use'
  kill "$holder"; wait "$holder" 2>/dev/null || true
  check "in use: unchanged" test "$(fingerprint disk.raw)" = "$before"
  # JFS keeps every name and its letter case: the folder's files are
  # compared whole, .keep aside.
  machine jfs-folder && sh "$source/tests/image/make-image.sh" jfs-folder/C jfs.qcow2 qcow2 48 jfs
  "$kade" configure jfs-folder --script "$source/scripts/typical-run.script" >jfs-folder.out
  check "the run on a JFS image" sh -c "'$kade' configure jfs.qcow2 --script '$source/scripts/typical-run.script' >jfs.out 2>jfs.err"
  check "inspection found JFS" says jfs.qcow2.kade/machine/machine.toml 'C = { partition = 1, kind = "fixed", format = "jfs" }'
  check "the same calls as on the folder" cmp jfs-folder.out jfs.out
  guestfish --ro -a jfs.qcow2 -m /dev/sda1 tar-out / jfs.tar
  mkdir jfs && tar -xf jfs.tar -C jfs
  check "the same files as the folder run, byte for byte, every name" diff -r -x .keep jfs-folder/C jfs
  qemu-img convert -O raw jfs.qcow2 jfs.raw
  dd if=jfs.raw of=jfs.partition bs=1M skip=1 status=none
  check "the JFS is clean: unmounted and synced before the appliance stopped" sh -c "jfs_fsck -n jfs.partition >fsck.out 2>&1 && grep -q 'Filesystem is clean' fsck.out"
  ;;
missing)
  machine folder && image folder disk.raw raw
  mkdir disk.raw.kade
  printf 'boot = "C"\n[drives]\nC = { partition = 1 }\nD = { partition = 3 }\n' >disk.raw.kade/machine.toml
  before=$(fingerprint disk.raw)
  check "a description naming a partition the image lacks" status_is 9 missing.err "$kade" configure disk.raw --script "$source/scripts/typical-run.script"
  check "it names the drive and the partition" says missing.err 'drive D is partition 3'
  check "unchanged" test "$(fingerprint disk.raw)" = "$before"
  # inspect finds the drives itself, and stores them in place of the bad one.
  check "inspect" sh -c "'$kade' inspect disk.raw --json --store >inspect.json 2>inspect.err"
  check "what inspect found" python3 -c '
import json, sys
report = json.load(open("inspect.json"))
d = report["description"]
sys.exit(not (report["format"] == "raw" and d["boot"] == "C" and d["path"] == "C:\\OS2;C:\\OS2\\SYSTEM;C:\\KADE"
              and d["codepage"] == 437 and d["country"] == 1
              and d["drives"] == {"C": {"partition": 1, "kind": "fixed", "format": "fat"}}
              and [p["drive"] for p in report["partitions"]] == ["C"]))'
  check "stored for editing" says disk.raw.kade/machine.toml 'C = { partition = 1, kind = "fixed", format = "fat" }'
  check "inspect leaves the image unchanged" test "$(fingerprint disk.raw)" = "$before"
  ;;
nofs)
  truncate -s 16M disk.raw
  printf 'label: dos\nstart=2048, type=83, bootable\n' | sfdisk -q disk.raw
  before=$(fingerprint disk.raw)
  check "no partition with a file system kade can use" status_is 9 nofs.err "$kade" configure disk.raw --script "$source/scripts/typical-run.script"
  check "it says so" says nofs.err 'no partition with a file system kade can use'
  check "unchanged" test "$(fingerprint disk.raw)" = "$before"
  ;;
damaged)
  machine folder && image folder disk.raw raw
  # No sectors in a FAT: still a FAT by its signature, but no driver can
  # mount it.
  printf '\000\000' | dd of=disk.raw bs=1 seek=$((1048576 + 22)) conv=notrunc 2>/dev/null
  before=$(fingerprint disk.raw)
  check "a damaged file system" status_is 9 damaged.err "$kade" configure disk.raw --script "$source/scripts/typical-run.script"
  check "it names the partition and the damage" says damaged.err 'partition 1 .*damaged'
  check "unchanged" test "$(fingerprint disk.raw)" = "$before"
  # A qcow2 image whose header alone is damaged: a cluster size of 4 bytes.
  image folder header.qcow2 qcow2
  printf '\000\000\000\002' | dd of=header.qcow2 bs=1 seek=20 conv=notrunc 2>/dev/null
  before=$(fingerprint header.qcow2)
  check "a damaged qcow2 header" status_is 9 header.err "$kade" configure header.qcow2 --script "$source/scripts/typical-run.script"
  check "it says what qemu finds wrong" says header.err 'header.qcow2: the image cannot be opened: qemu cannot read it as qcow2: Unsupported cluster size'
  check "a damaged qcow2 header: unchanged" test "$(fingerprint header.qcow2)" = "$before"
  ;;
lost)
  # The drives' server, then the appliance, gone in the middle of a run:
  # kade's requests to the drives fail, the run ends, says it failed, and
  # leaves no process of its own behind.
  machine folder && image folder disk.qcow2 qcow2
  for victim in server appliance; do
    "$kade" configure disk.qcow2 --script "$source/scripts/typical-run.script" >lost.out 2>"lost-$victim.err" &
    run=$!
    # The server is the process of kade's that holds the view's device; the
    # drives are served once it runs.
    server='' tries=0
    while [ -z "$server" ] && [ "$tries" -lt 1200 ] && kill -0 "$run" 2>/dev/null; do
      for child in $(ps -o pid= --ppid "$run"); do
        ls -l "/proc/$child/fd" 2>/dev/null | grep -q ' /dev/fuse$' && server=$child
      done
      [ -n "$server" ] || sleep 0.1
      tries=$((tries + 1))
    done
    if [ "$victim" = server ]; then target=$server; else
      target=$(ps -o pid=,comm= --ppid "$run" | awk '$2 ~ /^qemu/ {print $1}')
    fi
    check "the $victim was found while the run went on" test -n "$target"
    [ -n "$target" ] && kill -9 "$target"
    tries=0
    while kill -0 "$run" 2>/dev/null && [ "$(ps -o stat= -p "$run")" != Z ] && [ "$tries" -lt 600 ]; do
      sleep 0.1; tries=$((tries + 1))
    done
    if ! check "kade ends when the $victim is lost" test "$tries" -lt 600; then
      # A kade stuck on its drives waits for an answer no signal ends; the
      # view's connection is ended from outside, so that the test leaves
      # nothing behind.
      for c in $(sed -n 's/^[0-9]* [0-9]* 0:\([0-9]*\) .* fuse.*$/\1/p' "/proc/$run/mountinfo" 2>/dev/null | sort -u); do
        if [ -w "/sys/fs/fuse/connections/$c/abort" ]; then echo 1 >"/sys/fs/fuse/connections/$c/abort"; fi
      done
    fi
    set +e; wait "$run"; status=$?; set -e
    echo "exit $status when the $victim was lost:"; cat "lost-$victim.err"
    check "the run says it failed when the $victim is lost" test "$status" -ne 0
  done
  ;;
kill-*)
  machine folder && image folder disk.qcow2 qcow2
  cp -R folder before
  "$kade" configure folder --script "$source/scripts/typical-run.script" >/dev/null
  set +e
  # SIGKILL at the Nth flush (the commit's first new file, before its
  # journal) or rename (the drives' five files come first) of kade's main
  # thread, where the saves are made.
  syscall=${group#kill-}; syscall=${syscall%[0-9]}
  strace -o /dev/null -e trace="$syscall" -e inject="$syscall":signal=SIGKILL:when="${group##*[a-z]}" \
    "$kade" configure disk.qcow2 --script "$source/scripts/typical-run.script" >/dev/null 2>kill.err
  killed=$?
  set -e
  check "kade was killed" test "$killed" -ne 0
  # The handle's recovery process stops the appliance once kade is gone.
  tries=0
  while ! qemu-img info disk.qcow2 >/dev/null 2>&1 && [ "$tries" -lt 60 ]; do sleep 0.5; tries=$((tries + 1)); done
  set +e; qemu-img check -q disk.qcow2 >check.out 2>&1; sound=$?; set -e
  # 0: clean; 3: clusters leaked by the kill, which qemu reuses.
  check "the image is sound" test "$sound" -eq 0 -o "$sound" -eq 3
  extract disk.qcow2 crashed
  whole() {
    for f in $(cd folder/C && find . -type f | LC_ALL=C grep -Ei '/[^/.]{1,8}(\.[^/.]{1,3})?$'); do
      old=before/C/$f
      new=folder/C/$f
      got=$(cd crashed && find . -ipath "$f" | head -1)
      if [ -z "$got" ]; then [ ! -e "$old" ] || { echo "$f gone"; return 1; }; continue; fi
      cmp -s "crashed/$got" "$new" || { [ -e "$old" ] && cmp -s "crashed/$got" "$old"; } || { echo "$f half"; return 1; }
    done
  }
  check "every file wholly old or new" whole
  check "the next run" sh -c "'$kade' configure disk.qcow2 --script '$source/tests/image/cancel.script' >next.out 2>next.err"
  extract disk.qcow2 settled
  if same_files before/C settled >/dev/null 2>&1; then settled=old; elif same_files folder/C settled >/dev/null 2>&1; then settled=new; else settled=mixed; fi
  echo "after the next run: $settled"
  check "all old or all new after the next run" test "$settled" != mixed
  check "no new file of a save left behind" sh -c "! find settled -iname '~K*' | grep -q ."
  ;;
frontends)
  machine folder && image folder disk.raw raw
  chmod 0444 disk.raw
  before=$(fingerprint disk.raw)
  shots=$build/Testing/image-frontends
  rm -rf "$shots" && mkdir -p "$shots"
  # The terminal: the main dialog, then Esc.
  tmux_server=kade-image-$$
  trap 'tmux -L "$tmux_server" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
  tmux -L "$tmux_server" new-session -d -x 80 -y 25 \
    "env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color '$kade' configure disk.raw --dry-run 2>terminal.err; echo \"kade exited \$?\"; sleep 600"
  screen() { tmux -L "$tmux_server" capture-pane -p | grep -q "$1"; }
  check "the terminal shows the main dialog of the image's machine" eventually screen 'Socket Access Configuration'
  tmux -L "$tmux_server" capture-pane -p >"$shots/terminal.txt"
  tmux -L "$tmux_server" send-keys Escape
  check "Esc ends the run" eventually screen 'kade exited 0'
  tmux -L "$tmux_server" kill-server
  # The desktop: its window, then the display goes.
  # A display of its own, away from :0 and the low numbers that others'
  # servers take and let go while the appliance starts.
  n=$((200 + $$ % 500))
  while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  display=:$n
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp 2>xvfb.err &
  xvfb=$!
  eventually xwininfo -root -display "$display"
  DISPLAY=$display "$kade" configure disk.raw --dry-run --frontend desktop --transcript desktop.jsonl >desktop.out 2>desktop.err &
  run=$!
  check "the desktop opens the main dialog" eventually grep -q '"event":"open","dialog":200' desktop.jsonl
  sleep 2  # for the window to be drawn
  xwd -root -silent -display "$display" | xwdtopnm 2>/dev/null | pnmtopng >"$shots/desktop.png" 2>/dev/null
  check "a window of the main dialog is on the screen" sh -c "xwininfo -root -tree -display '$display' | grep -q '\"Socket Access Configuration\"'"
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
  set +e; wait "$run"; lost=$?; set -e
  check "the display lost ends the run with status 10" test "$lost" -eq 10
  cp desktop.jsonl desktop.err xvfb.err "$shots/"
  check "the image's bytes unchanged" test "$(fingerprint disk.raw)" = "$before"
  ;;
apply)
  machine folder && image folder disk.raw raw
  printf '[[interfaces]]\nadapter = 0\naddress = "10.1.1.5"\nnetmask = "255.255.255.0"\n\n[names]\nhost-name = "vm1"\ndomain = "fleet.example"\n' >settings.toml
  "$kade" apply folder settings.toml >folder.out
  check "apply on the image" sh -c "'$kade' apply disk.raw settings.toml >image.out 2>image.err"
  check "the same files changed as on the folder" cmp folder.out image.out
  extract disk.raw after
  check "the same files as the folder's apply, byte for byte" same_files folder/C after
  # The guest changes a file of the save since (mtools on the image, as the
  # guest's own system would write it): undo refuses, the image as it was.
  printf 'nameserver 10.9.9.9\r\n' >guest.txt
  MTOOLS_NO_VFAT=1 mcopy -o -i disk.raw@@1M guest.txt ::VORN/ETC/RESOLV
  before=$(fingerprint disk.raw)
  check "undo refuses a file the guest changed since" status_is 7 undo.err "$kade" undo disk.raw
  check "it names the file" says undo.err 'C:\\VORN\\ETC\\RESOLV was changed by another program'
  check "undo refused: the image's bytes unchanged" test "$(fingerprint disk.raw)" = "$before"
  ;;
*) echo "unknown group $group" >&2; exit 2 ;;
esac
[ "$fails" -eq 0 ]
