#!/usr/bin/env bash
# Builds Velmora and runs every test. Needs no display: windows are tested on
# Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
