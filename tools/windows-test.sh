#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the image core, graniva-cli and the core's tests for 64-bit Windows (mingw-w64,
# static) and runs them under wine in a throw-away prefix, then checks the Windows build
# against the Linux one on the same pictures:
#   - every GoogleTest program passes under wine;
#   - `analyse --json` gives the same JSON on both builds (paths aside) for a synthetic pair (from
#     a project with LF line ends, one with CRLF line ends, and the two pictures as arguments)
#     and for the sample projects VX_project/proj1.prj and proj2.prj, and with the photo detector
#     on photo-like synthetic scenes, and on the GeoTIFF orthophoto of ../shared/real when present;
#   - the result files of `--out`: the reports use CRLF on Windows (LF on Linux) with the same
#     numbers, and every picture file is byte-for-byte the Linux one;
#   - picture names outside ASCII, in a project and as arguments, give the same JSON, paths too;
#   - `synth` draws the same picture on both builds, and every .exe needs only system DLLs.
# Needs no display and no existing wine set-up; installs the Debian packages it lacks.
#   tools/windows-test.sh            build and check
#   KEEP=1 tools/windows-test.sh     keep the scratch directory and the wine prefix for a look
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

step() { echo; echo "--- $* ---"; }
fail() { echo "windows-test: FAILED: $*" >&2; exit 1; }

# --- packages ---------------------------------------------------------------------------------
tools/setup.sh windows
tools/windows-tiff.sh >/dev/null

WINE=$(command -v wine64 || command -v wine || true)
[ -z "$WINE" ] && [ -x /usr/lib/wine/wine64 ] && WINE=/usr/lib/wine/wine64
[ -n "$WINE" ] || fail "wine is not installed"

# --- builds -----------------------------------------------------------------------------------
step "cross build (preset windows)"
[ -f build/windows/build.ninja ] || cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
wincli=build/windows/cli/graniva-cli.exe
[ -f "$wincli" ] || fail "$wincli was not built"
for exe in "$wincli" build/windows/tests/*/*.exe; do
  # Only system DLLs may be imported: the programs must run alone on a bare Windows.
  extra=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' |
          grep -v -x -E 'kernel32.dll|msvcrt.dll|user32.dll|advapi32.dll|shell32.dll|ws2_32.dll|ucrtbase.dll|api-ms-win-.*' || true)
  [ -z "$extra" ] || fail "$exe needs DLLs that are not part of Windows: $extra"
done
echo "every .exe imports only Windows system DLLs"

step "Linux reference build of graniva-cli"
# The default preset's build when there is one (tools/test.sh made it just before), else one of
# its own; brought up to date either way.
lindir=build/default
if [ ! -f "$lindir/build.ninja" ]; then
  lindir=build/windows-linux
  [ -f "$lindir/build.ninja" ] ||
    cmake -S . -B "$lindir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRANIVA_WERROR=ON \
          -DGRANIVA_BUILD_GUI=OFF -DGRANIVA_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$lindir" -j "$jobs" --target graniva-cli
lincli=$lindir/cli/graniva-cli

# --- wine -------------------------------------------------------------------------------------
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d /tmp/graniva-wine.XXXXXX)
# The scratch directory sits under the build tree so both programs see it by the same relative path.
mkdir -p build/windows/check
work=$(mktemp -d "$root/build/windows/check/run.XXXXXX")
rel=${work#"$root"/}
# wineserver keeps its socket under /tmp/wine-*/server-<device>-<inode of the prefix>.
server_dir="server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [ "${KEEP:-0}" = 1 ]; then
    echo "kept: $work and $WINEPREFIX"
  else
    rm -rf "$WINEPREFIX" "$work"
    local d
    for d in /tmp/wine-*/"$server_dir" "/tmp/.wine-$(id -u)/$server_dir"; do
      [ -d "$d" ] && rm -rf "$d" && rmdir "$(dirname "$d")" 2>/dev/null
    done
  fi
  return 0
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY

step "wine prefix"
timeout 300 "$WINE" wineboot -i >/dev/null 2>&1 || true
timeout 60 "$WINE" "$wincli" --version | tr -d '\r' | grep -q '^graniva-cli ' ||
  fail "graniva-cli.exe does not start under wine"
echo "$("$WINE" "$wincli" --version | tr -d '\r') starts under $("$WINE" --version)"

step "GoogleTest programs under wine"
if ! ctest --test-dir build/windows -j "$jobs" --timeout 600 -V >"$work/ctest.log" 2>&1; then
  grep -E '^[0-9]+: \[ *(FAILED|RUN|OK) *\]|Failure|Expected|Which is|tests FAILED|Failed|\*\*\*' "$work/ctest.log" >&2 || true
  fail "core tests under wine (full log: KEEP=1 and $rel/ctest.log)"
fi
# What each program reported, as gtest printed it.
sed -n -E 's/^([0-9]+): Test command: .*\/([^/"]+\.exe)"?$/\1 \2/p' "$work/ctest.log" | sort -n >"$work/names"
[ -s "$work/names" ] || fail "no test program found in the ctest log"
while read -r num exe; do
  echo "  $exe: $(grep -E "^$num: \[(==========\].* ran|  PASSED  \])" "$work/ctest.log" | sed -E "s/^$num: //" | tr '\n' ' ')"
done <"$work/names"
grep -q 'tests passed, 0 tests failed' "$work/ctest.log" || fail "ctest did not report every test as passed"

# --- the CLI on both builds -------------------------------------------------------------------
win() { timeout 600 "$WINE" "$wincli" "$@"; }
lin() { timeout 600 "$lincli" "$@"; }

# The JSON with every "path" value blanked and Windows' CRLF on standard output made LF.
normalise() { tr -d '\r' <"$1" | sed -E 's/"path":"([^"\\]|\\.)*"/"path":""/g'; }

# Crlf FILE: every line of FILE ends with CR LF and there is no lone LF or CR.
is_crlf() {
  local lf crlf cr
  lf=$(tr -cd '\n' <"$1" | wc -c)
  cr=$(tr -cd '\r' <"$1" | wc -c)
  crlf=$(grep -c $'\r$' "$1" || true)
  [ "$lf" -gt 0 ] && [ "$lf" = "$cr" ] && [ "$crlf" = "$lf" ] && [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ]
}

# compare NAME INPUT...: analyse INPUT (a project, or two pictures) on both builds, compare everything.
compare() {
  local name=$1
  shift
  local lo="$rel/$name-linux" wo="$rel/$name-windows"
  mkdir -p "$lo" "$wo"
  local lrc=0 wrc=0
  lin analyse --json --seed 7 --out "$lo" "$@" >"$work/$name-linux.json" 2>"$work/$name-linux.err" || lrc=$?
  win analyse --json --seed 7 --out "$wo" "$@" >"$work/$name-windows.json" 2>"$work/$name-windows.err" || wrc=$?
  [ "$lrc" = 0 ] || { cat "$work/$name-linux.err" >&2; fail "$name: Linux graniva-cli exited with $lrc"; }
  [ "$wrc" = 0 ] || { cat "$work/$name-windows.err" >&2; fail "$name: Windows graniva-cli exited with $wrc"; }
  if ! diff <(normalise "$work/$name-linux.json") <(normalise "$work/$name-windows.json") >"$work/$name.diff"; then
    head -c 2000 "$work/$name.diff" >&2
    fail "$name: the JSON of the two builds differs"
  fi
  grep -q '"regions":[0-9]' "$work/$name-linux.json" || fail "$name: no figures in the JSON"
  local f
  for f in rapport1 rapport2; do
    [ -f "$wo/$f" ] && [ -f "$lo/$f" ] || fail "$name: $f missing from --out"
    is_crlf "$wo/$f" || fail "$name: $f written on Windows does not use CRLF line ends: $(od -An -c "$wo/$f" | head -3)"
    if grep -q $'\r' "$lo/$f"; then fail "$name: $f written on Linux holds a CR"; fi
    [ "$(tr -d '\r' <"$wo/$f")" = "$(cat "$lo/$f")" ] || fail "$name: $f holds other numbers on Windows"
    [ "$(wc -l <"$wo/$f")" = 4 ] || fail "$name: $f does not hold four lines"
  done
  local n=0
  for f in "$lo"/*; do
    f=$(basename "$f")
    case $f in rapport*) continue ;; esac
    cmp -s "$lo/$f" "$wo/$f" || fail "$name: $f differs between the builds"
    n=$((n + 1))
  done
  [ "$n" -ge 6 ] || fail "$name: only $n picture files from --out"
  [ "$(ls "$lo" | sort)" = "$(ls "$wo" | sort)" ] || fail "$name: --out wrote other files on Windows: $(ls "$wo")"
  echo "$name: same JSON; reports CRLF on Windows, LF on Linux, same numbers; $n picture files identical"
  local j="$work/$name-linux.json" k
  echo "  $(for k in regions biggest mean threshold; do printf '%s %s  ' "$k" "$(sed 's/"evolution".*//' "$j" | grep -o "\"$k\":[0-9null]*" | cut -d: -f2 | paste -sd/)"; done)$(grep -o '"evolution":{[^}]*}' "$j")"
}

step "graniva-cli: Linux and Windows on the same pictures"
# Synthetic pictures with a known ground truth, made once by the Linux build.
lin synth --size 640x480 --seed 11 "$rel/before.ppm"
lin synth --size 640x480 --seed 12 --count 60 "$rel/after.ppm"
printf '%s\n%s\n' "$rel/before.ppm" "$rel/after.ppm" >"$work/synth-lf.prj"
printf '%s\r\n%s\r\n' "$rel/before.ppm" "$rel/after.ppm" >"$work/synth-crlf.prj"
compare synth-lf "$rel/synth-lf.prj"
compare synth-crlf "$rel/synth-crlf.prj"
compare synth-args "$rel/before.ppm" "$rel/after.ppm"

# The same generator on Windows: the same sources should draw the same pictures.
win synth --size 640x480 --seed 11 "$rel/before-win.ppm"
cmp -s "$work/before.ppm" "$work/before-win.ppm" || fail "synth: the Windows build draws another picture for the same seed"
echo "synth: the Windows build draws the same picture byte for byte"

# The sample projects of the repository.
for prj in VX_project/proj1.prj VX_project/proj2.prj; do
  [ -f "$prj" ] || fail "the sample project $prj is missing"
  compare "sample-$(basename "$prj" .prj)" "$prj"
done

# The photo detector on photo-like scenes: the same grains on both builds.
lin synth --scene photo --size 800x600 --seed 21 "$rel/photo-before.ppm"
lin synth --scene photo --size 800x600 --seed 22 "$rel/photo-after.ppm"
compare photo-detector --detector photo "$rel/photo-before.ppm" "$rel/photo-after.ppm"

# A GeoTIFF orthophoto through each build's libtiff: the same pixels, grains and offered scale.
ortho=../shared/real/gravel_bar_ortho_1.2mm_per_px.tif
if [ -f "$ortho" ]; then
  cp "$ortho" "$rel/ortho.tif"
  compare ortho-tiff --detector photo "$rel/ortho.tif" "$rel/ortho.tif"
  grep -q '"geotiff_mm_per_px":1.2[,}]' "$work/ortho-tiff-windows.json" || fail "ortho-tiff: no GeoTIFF pixel size in the Windows JSON"
  grep -q 'GeoTIFF of 1.2 mm per pixel' "$work/ortho-tiff-windows.err" || fail "ortho-tiff: no GeoTIFF note from the Windows build"
else
  echo "ortho-tiff: $ortho is not here, skipped"
fi

# Picture names outside ASCII (UTF-8), named in a project file and on the command line. The
# same relative names go to both builds, so even the "path" values must match.
u=$(printf "$rel/pr\xc3\xa9-pluie \xce\xb1")
a=$(printf "$u/avant \xc3\xa9t\xc3\xa9.ppm")
b=$(printf "$u/apr\xc3\xa8s \xe6\x97\xa5.ppm")
mkdir -p "$u"
cp "$work/before.ppm" "$a"
cp "$work/after.ppm" "$b"
printf '%s\r\n%s\r\n' "$a" "$b" >"$work/utf8.prj"
compare utf8-project "$rel/utf8.prj"
compare utf8-args "$a" "$b"
for c in utf8-project utf8-args; do
  cmp -s <(tr -d '\r' <"$work/$c-windows.json") "$work/$c-linux.json" || fail "$c: the JSON differs, paths included"
  diff <(normalise "$work/$c-windows.json") <(normalise "$work/synth-lf-windows.json") >/dev/null ||
    fail "$c: other figures than for the same pictures under ASCII names"
done
echo "utf8: the non-ASCII names come out unchanged in the Windows JSON; figures as under ASCII names"

echo
echo "Windows build: all checks passed."
