#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (fuzz preset) if needed and runs each one for N seconds on its seed
# corpus and kept findings, one job at a time. Fails on the first crash, leak, timeout or broken
# invariant; the input that did it is left in build/fuzz/artifacts/<target>/.
#   tools/fuzz.sh [--seconds N] [--target NAME]... [--build-dir DIR] [--seed N]
# The seed is fixed (1) unless given, so a CI run explores the same inputs every time; give
# another seed, or 0 for a random one, and more seconds to look further.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
build=build/fuzz
seed=${GRANIVA_FUZZ_SEED:-1}
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --target) targets+=("$2"); shift 2 ;;
    --build-dir) build="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "fuzz.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
case "$seconds" in ''|*[!0-9]*) echo "fuzz.sh: --seconds needs a whole number" >&2; exit 2 ;; esac
case "$seed" in ''|*[!0-9]*) echo "fuzz.sh: --seed needs a whole number" >&2; exit 2 ;; esac
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_pgm fuzz_ppm fuzz_decoder fuzz_tiff fuzz_project fuzz_report fuzz_params fuzz_roi fuzz_edits)

if [ ! -f "$build/build.ninja" ]; then
  cmake --preset fuzz -B "$build" >/dev/null
fi
cmake --build "$build" -j 2 --target "${targets[@]}"

src=tests/fuzz
failed=0
for t in "${targets[@]}"; do
  work="$build/corpus/$t"      # what the fuzzer adds; the repository's seeds stay as they are
  artifacts="$build/artifacts/$t/"
  mkdir -p "$work" "$artifacts"
  dirs=("$work" "$src/corpus/$t")
  [ -d "$src/regressions/$t" ] && dirs+=("$src/regressions/$t")
  dict=()
  [ -f "$src/$t.dict" ] && dict=("-dict=$src/$t.dict")
  log="$build/$t.log"
  echo "--- $t: ${seconds}s"
  if nice -n 10 "$build/tests/fuzz/$t" "${dirs[@]}" "${dict[@]}" -max_total_time="$seconds" -seed="$seed" -timeout=20 \
       -rss_limit_mb=3072 -max_len=8192 -print_final_stats=1 -artifact_prefix="$artifacts" \
       >"$log" 2>&1; then
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    echo "$t: ${execs:-?} runs, ${cov:-cov: ?}, no finding"
  else
    failed=1
    echo "$t: FAILED — see $log; the input is in $artifacts" >&2
    grep -E 'ERROR|invariant broken|SUMMARY|Test unit written' "$log" >&2 || tail -20 "$log" >&2
  fi
done
exit $failed
