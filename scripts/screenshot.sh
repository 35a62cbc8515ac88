#!/usr/bin/env bash
# Takes the screenshots of the README: the example form's two pages in the
# program's real window, on a virtual X display (Xvfb).
#
#     scripts/screenshot.sh [FORM.lrm]   # writes docs/screenshots/front.png, back.png and resume-marks.png
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
form="${1:-$root/examples/张明远.lrm}"
build="${VELMORA_BUILD_DIR:-$root/build}" # the build folder, build/ unless given

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target velmora_screenshot

# The first free display number from 90 up.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

mkdir -p "$root/docs/screenshots"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/bin/velmora_screenshot" "$form" "$root/docs/screenshots"
echo "screenshots: $root/docs/screenshots/front.png, back.png, resume-marks.png"
