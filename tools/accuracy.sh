#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the accuracy harness of the separation of touching grains: synthetic pictures
# at several densities with a third of the grains touching, grain count and D50 of the b-axis
# against the truth, without and with the separation, and its time against the chain's.
# Extra arguments go to the harness (e.g. --seeds 5 --min-dynamic 1.0 --min-radius 8).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh bench
[ -f build/bench/build.ninja ] || cmake --preset bench >/dev/null
cmake --build --preset bench --target split_accuracy
build/bench/bench/split_accuracy "$@"
