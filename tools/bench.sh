#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmark programs (Release, OpenCV comparison when OpenCV is installed) and runs
# each of them, each ending with its table of ratios: the operators (the labelling against
# connectedComponentsWithStats among them), the whole chain of a pair, and a batch of twenty
# 12-megapixel pairs (graniva-cli batch -j 2 against twenty graniva-cli analyse processes and
# against OpenCV two pairs at a time), and the photo detector on a 12-megapixel photograph against
# OpenCV's black top-hat, Otsu and watershed (with its peak memory). Extra arguments go to every program (e.g.
# --benchmark_filter=Colorisation).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh bench
[ -f build/bench/build.ninja ] || cmake --preset bench >/dev/null
cmake --build --preset bench --target graniva_benchmarks
for program in build/bench/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "=== $program"
  "$program" --benchmark_color=false "$@"
done
