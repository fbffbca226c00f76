#!/usr/bin/env bash
# Builds the benchmark programs (Release, OpenCV comparison when OpenCV is installed) and runs
# each of them; the operator benchmark ends with its table of ratios. Extra arguments go to
# every program (e.g. --benchmark_filter=Colorisation).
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
