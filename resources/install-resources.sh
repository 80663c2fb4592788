#!/bin/sh
# install-resources.sh DEST_DIR [BUILD_DIR]
# Copies the built resource module and help library into an install directory
# of a machine: DEST_DIR/DLL/FENUMRES.DLL and DEST_DIR/KADEHELP.HLP.
# BUILD_DIR defaults to $KADE_BUILD_DIR, else the build folder of the checkout.
set -eu
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 DEST_DIR [BUILD_DIR]" >&2
  exit 2
fi
dest=$1
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-${KADE_BUILD_DIR:-$here/../build}}
share=$build/share
for file in FENUMRES.DLL KADEHELP.HLP; do
  if [ ! -f "$share/$file" ]; then
    echo "$0: $share/$file is missing; build the kade_resources target first" >&2
    exit 1
  fi
done
mkdir -p "$dest/DLL"
cp "$share/FENUMRES.DLL" "$dest/DLL/FENUMRES.DLL"
cp "$share/KADEHELP.HLP" "$dest/KADEHELP.HLP"
