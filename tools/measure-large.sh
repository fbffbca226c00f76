#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of analysing a large synthetic pair (default 8660x5774, 50 megapixels each):
# by graniva-cli (both pictures at once, result files written) and by the window's two worker
# threads (graniva-large-run). A measurement, not a test: it prints the figures.
#   tools/measure-large.sh [WxH] [--build-dir DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

size=8660x5774
build=build/measure
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build="$2"; shift 2 ;;
    *x*) size="$1"; shift ;;
    *) echo "measure-large.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
w=${size%x*}; h=${size#*x}
pixels=$((w * h))

[ -f "$build/build.ninja" ] || cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j 2 --target graniva-cli graniva-large-run >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli="$build/cli/graniva-cli"
"$cli" synth --size "$size" --seed 1 "$work/before.ppm"
"$cli" synth --size "$size" --seed 2 "$work/after.ppm"
mkdir -p "$work/res" "$work/out"
printf '%s\n%s\n' "$work/before.ppm" "$work/after.ppm" > "$work/res/cur_proj"

# Peak resident size of a command, in bytes (GNU time's %M is in KiB).
peak() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M %e' -o "$work/time" "$@" > "$work/stdout"
    read -r kib secs < "$work/time"
  else
    python3 - "$work/time" "$@" > "$work/stdout" <<'PY'
import resource, subprocess, sys, time
t = time.time(); rc = subprocess.call(sys.argv[2:])
open(sys.argv[1], "w").write("%d %.2f\n" % (resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, time.time() - t))
sys.exit(rc)
PY
    read -r kib secs < "$work/time"
  fi
  bytes=$((kib * 1024))
}

report() {
  echo "$1: peak resident $bytes bytes ($((bytes / 1048576)) MiB) in ${secs} s;" \
       "$(awk -v b="$bytes" -v p="$pixels" 'BEGIN { printf "%.1f bytes per pixel of one picture, %.1f per pixel of the pair", b / p, b / (2 * p) }')"
}

echo "pair of ${w}x${h} pictures ($pixels pixels each), $(stat -c %s "$work/before.ppm") bytes per file"
peak "$cli" analyse --seed 1 --out "$work/out" "$work/before.ppm" "$work/after.ppm"
grep -m1 -i 'grains' "$work/stdout" || true
report "graniva-cli analyse --out"
peak "$build/tests/hardening/graniva-large-run" "$work"
cat "$work/stdout"
report "the window's two workers"
