#!/usr/bin/env bash
# Runs a command on a virtual X display (Xvfb) with a window manager
# (openbox), as on a desktop, and ends both afterwards:
#
#     scripts/with-display.sh COMMAND [ARGUMENT...]
#
# The screen is 1280 × 1024 unless VELMORA_SCREEN gives another size
# (VELMORA_SCREEN=1920x1200). Exits 77 (skipped) with a message when Xvfb,
# openbox or xprop is not installed
# (scripts/install-deps.sh installs them).
set -euo pipefail

for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 77
  fi
done

# Xvfb picks a free display itself and writes its number once it listens,
# so that two runs at once never take the same one.
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 "${VELMORA_SCREEN:-1280x1024}x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$display_file"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
display="$(head -n 1 "$display_file")"
if [ -z "$display" ]; then
  echo "with-display.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager names itself on the root window once it has taken the
# screen; a loaded machine may take seconds for that.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
QT_QPA_PLATFORM=xcb "$@"
