#!/bin/bash
# desktop-first-dialog.sh BUILD_DIR [RUNS]: how long the desktop front end
# takes from kade's start to the main dialog on the screen, under an Xvfb of
# its own (no terminal, DISPLAY set: the automatic choice). Each run is on a
# fresh copy of machines/sample and ends once the dialog is drawn. Prints
# every run and the median, in milliseconds (KADE_START_TIMING, from the
# launch as bash's clock reads it to the microsecond: KADE_LAUNCHED_AT).
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [RUNS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
runs=${2:-11}
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
server=
kade=
cleanup() {
  [ -n "$kade" ] && kill "$kade" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd: the server takes a free display and writes its number.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
server=$!
read -r number < "$work/display"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY

i=0
while [ "$i" -lt "$runs" ]; do
  machine=$work/machine-$i
  cp -R "$source/machines/sample" "$machine"
  "$source/resources/install-resources.sh" "$machine/C/KADE" "$build" >/dev/null
  timing=$work/timing-$i
  KADE_START_TIMING=$timing KADE_LAUNCHED_AT=$EPOCHREALTIME "$build/bin/kade" configure "$machine" </dev/null >/dev/null 2>&1 &
  kade=$!
  tries=0
  until [ -s "$timing" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 500 ]; then
      echo "$0: no dialog after 10 s" >&2
      exit 1
    fi
    sleep 0.02
  done
  kill "$kade" 2>/dev/null || true
  wait "$kade" 2>/dev/null || true
  kade=
  sed -n 's/^first-dialog-ms=//p' "$timing"
  i=$((i + 1))
done | sort -n > "$work/all"

echo "first dialog on the screen, ms from kade's start ($runs runs): $(tr '\n' ' ' < "$work/all")"
echo "median: $(sed -n "$(( (runs + 1) / 2 ))p" "$work/all")"
