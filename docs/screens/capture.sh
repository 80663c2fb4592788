#!/bin/sh
# capture.sh [BUILD_DIR]: text captures of the terminal front end on a fresh
# copy of machines/sample, in an 80 x 25 tmux terminal: the main dialog, the
# TCP/IP interface dialog, a message box and a help panel. Writes them next
# to this script.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$source/build}" && pwd)
work=$(mktemp -d)
server="kade-screens-$$"
trap 'tmux -L "$server" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

cp -R "$source/machines/sample" "$work/machine"
"$source/resources/install-resources.sh" "$work/machine/C/KADE" "$build"

tm() { tmux -L "$server" -f /dev/null "$@"; }

# wait_for TEXT: until TEXT is on the screen (5 s at most).
wait_for() {
  tries=0
  until tm capture-pane -p -t screens | grep -qF -- "$1"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 250 ]; then
      echo "$0: \"$1\" did not appear" >&2
      tm capture-pane -p -t screens >&2
      exit 1
    fi
    sleep 0.02
  done
}

# capture NAME: the screen, without the blank lines at its end.
capture() {
  tm capture-pane -p -t screens | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$here/$1.txt"
}

tm new-session -d -s screens -x 80 -y 25 -e LANG=C.UTF-8 \
  "'$build/bin/kade' configure '$work/machine'; sleep 60"

wait_for "F1 Help"
wait_for "[ Cancel ]"
# The main dialog as it opens, before any key.
capture main-dialog

tm send-keys -t screens Down Down
wait_for "(•) TCP/IP socket access"

tm send-keys -t screens M-c
wait_for "[ Open ]"
tm send-keys -t screens Enter
wait_for "[ Set  ]"
tm send-keys -t screens M-v
wait_for "LAN Adapter 0 - ACTIVE"
tm send-keys -t screens M-i
tm send-keys -t screens -l 10.1.1.5
tm send-keys -t screens M-n
tm send-keys -t screens -l 255.255.255.0
wait_for "255.255.255.0"
capture interface-dialog

tm send-keys -t screens M-s
wait_for "Edit entry"
wait_for "[ OK ]"
wait_for "Enter Choose"
capture message-box

tm send-keys -t screens Enter
wait_for "Tab Next"
tm send-keys -t screens F1
wait_for "Esc Close help"
wait_for " of "
capture help-panel
echo "Captures written to $here"
