#!/bin/sh
# install-resources.sh DEST_DIR [BUILD_DIR]
# Copies the built resource module and help library into an install directory
# of a machine: DEST_DIR/DLL/FENUMRES.DLL and DEST_DIR/KADEHELP.HLP, each with
# its TOML text beside it (DLL/FENUMRES.TOML, KADEHELP.TOML) for people to read.
# BUILD_DIR defaults to $KADE_BUILD_DIR, else the build folder of the checkout.
# Each file is copied beside its place and renamed over it: a run that has the
# old file mapped keeps reading the old file whole.
set -eu
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 DEST_DIR [BUILD_DIR]" >&2
  exit 2
fi
dest=$1
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-${KADE_BUILD_DIR:-$here/../build}}
share=$build/share
for file in FENUMRES.DLL KADEHELP.HLP FENUMRES.TOML KADEHELP.TOML; do
  if [ ! -f "$share/$file" ]; then
    echo "$0: $share/$file is missing; build the kade_resources target first" >&2
    exit 1
  fi
done
mkdir -p "$dest/DLL"
install_file() {
  cp "$share/$1" "$2.new"
  mv -f "$2.new" "$2"
}
install_file FENUMRES.DLL "$dest/DLL/FENUMRES.DLL"
install_file FENUMRES.TOML "$dest/DLL/FENUMRES.TOML"
install_file KADEHELP.HLP "$dest/KADEHELP.HLP"
install_file KADEHELP.TOML "$dest/KADEHELP.TOML"
