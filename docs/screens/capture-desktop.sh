#!/bin/sh
# capture-desktop.sh [BUILD_DIR]: screenshots of the desktop front end's real
# windows on a fresh copy of machines/sample, under an X server of their own
# (Xvfb): the main dialog, the TCP/IP interface dialog, a message box and a
# help window. The desktop tests that open these windows save them, as PNG
# files next to this script.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$source/build}" && pwd)
tests=$build/bin/test_frontends_desktop

if [ ! -x "$tests" ]; then
  echo "$0: $tests is missing; build first (cmake --build $build)" >&2
  exit 1
fi
KADE_SCREENS_DIR=$here "$tests" \
  --gtest_filter='DesktopTest.TypicalRunInTheWindows*:DesktopTest.F1OpensTheDialogsHelpPanel*' >/dev/null
for screen in main-dialog interface-dialog message-box help-window; do
  [ -f "$here/$screen.png" ] || { echo "$0: $screen.png was not made" >&2; exit 1; }
  echo "$here/$screen.png"
done
