#!/usr/bin/env bash
# Builds Velmora into build/ and starts it:
#
#     scripts/run.sh [FORM.lrm]   # the example form unless a form is given
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
form="${1:-$root/examples/张明远.lrm}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "velmora: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
  echo "velmora: run this in a desktop session, or see scripts/screenshot.sh for a virtual display." >&2
  exit 1
fi

"$root/scripts/install-deps.sh"
# The test command turns warnings into errors in the same build folder; a
# user's build does not stop at a warning of another compiler version.
cmake -S "$root" -B "$root/build" -G Ninja -DVELMORA_WERROR=OFF >/dev/null
cmake --build "$root/build" --target velmora
exec "$root/build/bin/velmora" "$form"
