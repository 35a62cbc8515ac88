#!/usr/bin/env bash
# Takes the screenshots of the README in the program's real window, on a
# virtual X display with a window manager: the example form's two pages,
# the maximised editor at 1600 × 1000 and 800 × 600, two forms open at
# once, the save dialog, and the folder view.
#
#     scripts/screenshot.sh [FORM.lrm]   # writes into docs/screenshots/
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
form="${1:-$root/examples/张明远.lrm}"
build="${VELMORA_BUILD_DIR:-$root/build}" # the build folder, build/ unless given

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target velmora_screenshot

mkdir -p "$root/docs/screenshots"
# Room for the main window at 1600 × 1000 with its frame.
VELMORA_SCREEN=1920x1200 "$root/scripts/with-display.sh" "$build/bin/velmora_screenshot" "$form" "$root/docs/screenshots"
echo "screenshots: $root/docs/screenshots/"
