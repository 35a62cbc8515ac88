#!/usr/bin/env bash
# Runs a command on a virtual X display (Xvfb) with a window manager
# (openbox), as on a desktop, and ends both afterwards:
#
#     scripts/with-display.sh COMMAND [ARGUMENT...]
#
# Exits 77 (skipped) with a message when Xvfb or openbox is not installed
# (scripts/install-deps.sh installs them).
set -euo pipefail

for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 77
  fi
done

# The first free display number from 90 up.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
export DISPLAY=":$display"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5 # let the window manager take the screen
QT_QPA_PLATFORM=xcb "$@"
