#!/usr/bin/env bash
# Installs the dependencies, then configures and builds Velmora into build/.
# Extra arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja "$@"
cmake --build build --parallel
