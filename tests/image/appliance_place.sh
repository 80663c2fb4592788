#!/bin/sh
# appliance_place.sh COMMAND...: runs the command once it holds one of a few
# places for appliances on this machine. Under TCG an appliance takes a core
# for its whole launch; with every test run on the machine starting its
# image groups at once (several worktrees, several builds), they starve each
# other past any time limit, and the kernel's memory runs out. A place is a
# lock on a file: it goes when the command and every process it started end.
set -eu
places=$(( $(nproc) / 3 ))
[ "$places" -ge 2 ] || places=2
folder=${TMPDIR:-/tmp}/kade-appliance-places
mkdir -p "$folder"
while :; do
  i=1
  while [ "$i" -le "$places" ]; do
    exec 9>"$folder/$i"
    if flock -n 9; then exec "$@"; fi
    exec 9>&-
    i=$((i + 1))
  done
  sleep 1
done
