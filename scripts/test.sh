#!/usr/bin/env bash
# Builds Velmora and runs every test: the gates a change passes before it
# lands. Needs no display: windows are tested on Qt's offscreen platform.
#   1. every C++ file is formatted as .clang-format says;
#   2. GCC builds build/ without a warning, and every test passes there;
#   3. clang builds build-asan/ without a warning, with AddressSanitizer and
#      UndefinedBehaviorSanitizer, and the tests of the core and the windows
#      pass there (tests/CMakeLists.txt names those left out).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "velmora: checking the format" >&2
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
else
  find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
fi

scripts/build.sh -DVELMORA_WERROR=ON
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

echo "velmora: the sanitized build in build-asan/" >&2
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON -DVELMORA_BUILD_BENCHMARKS=OFF
cmake --build build-asan --parallel
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/support/leak_suppressions.txt" \
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
