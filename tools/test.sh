#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: the unit and interface tests, the same under
# AddressSanitizer + UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, short
# fuzzing runs, the Debian package as installed, and the Windows build of the core and the CLI
# under wine. The Windows window has its own command, tools/windows-gui-test.sh: its cold Qt
# build is too long for CI (docs/windows.md).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh test
export QT_QPA_PLATFORM=offscreen

jobs=$(nproc)
step() { echo; echo "=== $* ==="; }

for preset in default sanitize tsan; do
  step "build and test: $preset"
  [ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
  # ThreadSanitizer runs only the tests labelled "threads": it builds only what they need.
  targets=()
  [ "$preset" = tsan ] && targets=(--target graniva_thread_tests)
  cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
  ctest --preset "$preset" -j "$jobs"
done

step "Debian package"
# Packed from the default build: the same flags as the package's own build, without a second one.
tools/package-test.sh build/default

if [ -x tools/fuzz.sh ]; then
  step "fuzzing"
  tools/fuzz.sh --seconds "${GRANIVA_FUZZ_SECONDS:-10}"
fi

if [ -x tools/windows-test.sh ]; then
  step "Windows build under wine"
  tools/windows-test.sh
fi
echo
echo "All tests passed."
