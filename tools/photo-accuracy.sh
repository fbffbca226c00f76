#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the accuracy harness of the detectors on real photographs: for each photograph
# of ../shared/real with a reference segmentation, both detectors' one-to-one matches (precision,
# recall, F1 at IoU >= 0.5), count and D16/D50/D84 of the b-axis against the reference's, and
# their times. Extra arguments go to the harness (e.g. another folder, --scale name=0.5,
# --save /tmp/steps, --synth 1 for the photo-like synthetic scene of seed 1 against its truth,
# --light for each photograph again under other light and other tone curves).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh bench
[ -f build/bench/build.ninja ] || cmake --preset bench >/dev/null
cmake --build --preset bench --target photo_accuracy
build/bench/bench/photo_accuracy "$@"
