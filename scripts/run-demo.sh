#!/bin/sh
# run-demo.sh BUILD_DIR: a fresh copy of machines/sample in BUILD_DIR/demo-machine
# with the resource module and help library installed, then a configuration
# run on it: interactive on a terminal when kade has its terminal front end,
# in windows from a desktop session with the desktop front end, otherwise the
# typical run of scripts/typical-run.script. Prints the files the
# run wrote.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
kade=$build/bin/kade
machine=$build/demo-machine
transcript=$build/demo-transcript.jsonl

if [ ! -x "$kade" ]; then
  echo "$0: $kade is missing; build first" >&2
  exit 1
fi

rm -rf "$machine"
cp -R "$source/machines/sample" "$machine"
"$source/resources/install-resources.sh" "$machine/C/KADE" "$build"

marker=$build/demo-started
touch "$marker"
# Whatever the run writes is then newer than the marker, even where file
# times are kept in whole seconds.
sleep 1

status=0
if [ -t 0 ] && [ -t 1 ] && "$kade" front-ends | grep -qx terminal; then
  "$kade" configure "$machine" --transcript "$transcript" || status=$?
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$kade" front-ends | grep -qx desktop; then
  # Started from a desktop session: the dialogs as windows.
  "$kade" configure "$machine" --frontend desktop --transcript "$transcript" || status=$?
else
  echo "Typical run ($source/scripts/typical-run.script):"
  "$kade" configure "$machine" --script "$source/scripts/typical-run.script" \
    --transcript "$transcript" || status=$?
fi

echo
echo "Files written on $machine:"
find "$machine" -type f -newer "$marker" ! -path "$machine/.kade/*" | sort | while read -r file; do
  echo
  echo "== ${file#"$machine"/}"
  # Command files end in CR LF and a Ctrl-Z; show them as plain lines.
  tr -d '\r\032' < "$file"
done
echo
echo "Transcript: $transcript"
exit $status
