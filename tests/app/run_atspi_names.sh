#!/usr/bin/env bash
# Reads the program's accessibility tree as a screen reader does: the
# program on a virtual display with a window manager, in a D-Bus session of
# its own with the accessibility bus, Qt's bridge on.
#
#     run_atspi_names.sh PYTHON PROGRAM FORM
#
# PYTHON is a python3 that imports pyatspi. Exits 77 (skipped) when the
# display or the buses cannot start.
set -euo pipefail

python="$1" program="$2" form="$3"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v dbus-run-session >/dev/null 2>&1; then
  echo "SKIPPED: dbus-run-session is not installed (scripts/install-deps.sh installs dbus-bin)" >&2
  exit 77
fi
if [ -z "$python" ]; then
  echo "FAILED: no python3 imports pyatspi (scripts/install-deps.sh installs python3-pyatspi)" >&2
  exit 1
fi

# A home of its own: no settings, recent files or running program of the
# user's, and a copy of the form beside its photo.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export HOME="$work" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" \
       XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache"
base="${form%.*}"
cp "$form" "$work/"
[ -e "$base.Pic" ] && cp "$base.Pic" "$work/"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$here/../../scripts/with-display.sh" \
  dbus-run-session -- "$python" "$here/atspi_names.py" "$program" "$work/$(basename "$form")"
