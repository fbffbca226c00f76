#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows window: cross-builds Qt once (tools/windows-qt.sh, cached outside the repository),
# then graniva.exe and every test program with it (preset windows-gui), and under wine with no
# display (the offscreen platform):
#   - every test program passes, the window's QtTest programs among them (printing to a PDF file
#     gives one landscape page: tst_ui_print);
#   - graniva.exe and the Linux graniva each start on the sample project in a working directory
#     holding VX_project/, res/ and images/, and their workers leave the same files in res/:
#     grey and population pictures byte for byte, the region pictures with the same regions (their
#     colours are drawn at random), the reports and cur_proj with the same lines, CRLF on Windows;
#   - graniva.exe and the test programs import only Windows system DLLs.
#   tools/windows-gui-test.sh                 build and check
#   tools/windows-gui-test.sh --screenshot F  also take a picture of the window after "Proceder"
#                                             under Xvfb with wine's own display driver, into F
#   KEEP=1 tools/windows-gui-test.sh          keep the scratch directory and the wine prefix
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
shot=
if [ "${1:-}" = --screenshot ]; then
  shot=${2:?"--screenshot needs a file name"}
  case $shot in /*) ;; *) shot=$root/$shot ;; esac
fi

step() { echo; echo "--- $* ---"; }
fail() { echo "windows-gui-test: FAILED: $*" >&2; exit 1; }

# --- Qt for Windows, then the builds ----------------------------------------------------------
step "libtiff for Windows (tools/windows-tiff.sh)"
tools/windows-tiff.sh >/dev/null
step "Qt for Windows (tools/windows-qt.sh)"
GRANIVA_QT_WINDOWS=$(tools/windows-qt.sh | tail -1)
export GRANIVA_QT_WINDOWS
[ -f "$GRANIVA_QT_WINDOWS/lib/cmake/Qt6/Qt6Config.cmake" ] || fail "no Qt in $GRANIVA_QT_WINDOWS"
echo "Qt: $GRANIVA_QT_WINDOWS"

WINE=$(command -v wine64 || command -v wine || true)
[ -z "$WINE" ] && [ -x /usr/lib/wine/wine64 ] && WINE=/usr/lib/wine/wine64
[ -n "$WINE" ] || fail "wine is not installed"

step "cross build (preset windows-gui)"
# Configured each time: the Qt prefix may have moved to another cache folder.
cmake --preset windows-gui -DGRANIVA_QT_WINDOWS="$GRANIVA_QT_WINDOWS" >/dev/null
nice -n 10 cmake --build --preset windows-gui -j "$jobs"
winbuild=build/windows-gui
wingui=$winbuild/ui/graniva.exe
[ -f "$wingui" ] || fail "$wingui was not built"
system_dlls='kernel32|shcore|user32|gdi32|advapi32|shell32|ole32|oleaut32|uuid|comdlg32|winspool\.drv|imm32|winmm|version|shlwapi|uxtheme|dwmapi|dwrite|d3d9|d3d11|dxgi|ws2_32|msvcrt|ucrtbase|netapi32|userenv|mpr|setupapi|wtsapi32|authz|comctl32|opengl32|api-ms-win-.*'
for exe in "$wingui" "$winbuild"/tests/*/*.exe; do
  extra=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' |
          grep -v -x -E "($system_dlls)(\.dll)?" || true)
  [ -z "$extra" ] || fail "$exe needs DLLs that are not part of Windows: $extra"
done
echo "graniva.exe imports: $(x86_64-w64-mingw32-objdump -p "$wingui" | awk '/DLL Name:/ {print $3}' | sort | paste -sd' ')"
echo "graniva.exe: $(du -h "$wingui" | cut -f1); every .exe imports only Windows system DLLs"

step "Linux reference build of graniva"
# The default preset's build when there is one (tools/test.sh made it), else one of its own.
linbuild=build/default
if [ ! -f "$linbuild/build.ninja" ]; then
  linbuild=build/windows-gui-linux
  [ -f "$linbuild/build.ninja" ] ||
    cmake -S . -B "$linbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRANIVA_WERROR=ON -DGRANIVA_BUILD_TESTS=OFF >/dev/null
fi
nice -n 10 cmake --build "$linbuild" -j "$jobs" --target graniva
lingui=$root/$linbuild/ui/graniva

# --- wine -------------------------------------------------------------------------------------
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d /tmp/graniva-wine.XXXXXX)
work=$(mktemp -d /tmp/graniva-window.XXXXXX)
xvfb_pid=
server_dir="server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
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
# wine keeps the Linux side's QT_ variables from Windows programs and hands WINEQT_ ones over as
# QT_. Qt's offscreen platform on Windows reads its fonts from a folder (drive Z: is wine's /),
# and QtTest writes to the debugger rather than standard output unless told.
export QT_QPA_PLATFORM=offscreen WINEQT_QPA_PLATFORM=offscreen
export WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/dejavu WINEQT_FORCE_STDERR_LOGGING=1

step "wine prefix"
timeout 300 "$WINE" wineboot -i >/dev/null 2>&1 || true
echo "$("$WINE" --version)"

step "test programs under wine"
if ! ctest --test-dir "$winbuild" -j "$jobs" --timeout 900 -V >"$work/ctest.log" 2>&1; then
  grep -E '^[0-9]+: (FAIL!|   Loc:|QWARN|\[ *FAILED *\])|tests FAILED|Failed|\*\*\*' "$work/ctest.log" | head -60 >&2 || true
  cp "$work/ctest.log" "$root/$winbuild/ctest-wine.log"
  fail "test programs under wine (full log: $winbuild/ctest-wine.log)"
fi
# What each program reported: QtTest's "Totals" line, gtest's summary.
sed -n -E 's/^([0-9]+): Test command: .*\/([^/"]+\.exe)"?$/\1 \2/p' "$work/ctest.log" | sort -n >"$work/names"
while read -r num exe; do
  echo "  $exe: $(grep -E "^$num: (Totals:|\[(==========\].* ran|  PASSED  \]))" "$work/ctest.log" | sed -E "s/^$num: //" | tr '\n' ' ')"
done <"$work/names"
grep -E '^[0-9]+% tests passed' "$work/ctest.log"
grep -q 'tests passed, 0 tests failed' "$work/ctest.log" || fail "ctest did not report every test as passed"

# --- the window on the sample project, both builds --------------------------------------------
result_files=(rapport1 rapport2 sousf0.ppm sousf1.ppm sousf2.ppm sousf3.ppm imgPop1.ppm imgPop2.ppm)
# run_window NAME COMMAND...: starts the window in $work/NAME (VX_project/, res/, images/), waits
# for both workers' files, then ends it.
run_window() {
  local name=$1 dir=$work/$1
  shift
  mkdir -p "$dir/res" "$dir/images"
  cp -r VX_project "$dir/"
  cp images/fleche.png "$dir/images/"
  (cd "$dir" && exec "$@" >"$work/$name.out" 2>"$work/$name.err") &
  local pid=$! waited=0 f missing
  while :; do
    missing=0
    for f in "${result_files[@]}"; do [ -f "$dir/res/$f" ] || missing=1; done
    [ "$missing" = 0 ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/$name.err" >&2; fail "$name: the window ended before its workers' files were written"; }
    [ "$waited" -lt 1800 ] || { ls "$dir/res" >&2; fail "$name: not every result file after 180 s"; }
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "$name: the window did not keep running"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$name: started on VX_project/proj1.prj, its workers wrote $(ls "$dir/res" | paste -sd' ')"
}

step "the window on the sample project: Linux and Windows"
run_window linux "$lingui"
run_window windows "$WINE" "$root/$wingui"
lres=$work/linux/res wres=$work/windows/res
[ "$(ls "$lres")" = "$(ls "$wres")" ] || fail "res/ holds other files: Linux $(ls "$lres"), Windows $(ls "$wres")"
for f in rapport1 rapport2 cur_proj; do
  if grep -q $'\r' "$lres/$f"; then fail "$f written on Linux holds a CR"; fi
  lines=$(wc -l <"$lres/$f")
  [ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$wres/$f")" = "$lines" ] && [ "$(tr -cd '\r' <"$wres/$f" | wc -c)" = "$lines" ] ||
    fail "$f written on Windows does not end each line with CRLF: $(od -An -c "$wres/$f" | head -3)"
  [ "$(tr -d '\r' <"$wres/$f")" = "$(cat "$lres/$f")" ] || fail "$f holds other lines on Windows"
done
echo "rapport1, rapport2, cur_proj: the same lines, CRLF on Windows, LF on Linux"
echo "  rapport1: $(paste -sd' ' "$lres/rapport1")   rapport2: $(paste -sd' ' "$lres/rapport2")"
for f in sousf0.ppm sousf1.ppm imgPop1.ppm imgPop2.ppm; do
  cmp -s "$lres/$f" "$wres/$f" || fail "$f differs between the builds"
done
echo "sousf0.ppm, sousf1.ppm, imgPop1.ppm, imgPop2.ppm: identical byte for byte"
for f in sousf2.ppm sousf3.ppm; do
  python3 tools/same_regions.py "$lres/$f" "$wres/$f" || fail "$f: the regions differ between the builds"
done

# --- a look at the real window under Xvfb -----------------------------------------------------
if [ -n "$shot" ]; then
  step "screenshot under Xvfb with wine's display driver"
  need=()
  command -v Xvfb >/dev/null || need+=(xvfb)
  command -v import >/dev/null || need+=(imagemagick)
  command -v xdotool >/dev/null || need+=(xdotool)
  if [ ${#need[@]} -gt 0 ]; then
    # Only for this look: not part of the test set-up.
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  fi
  unset QT_QPA_PLATFORM WINEQT_QPA_PLATFORM WINEQT_QPA_FONTDIR
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  sleep 2
  look=$work/look
  mkdir -p "$look/res" "$look/images"
  cp -r VX_project "$look/"
  cp images/fleche.png "$look/images/"
  # wine's virtual desktop: wine draws the window frames itself, no window manager needed.
  (cd "$look" && exec "$WINE" explorer /desktop=graniva,1280x1024 "$root/$wingui" >"$work/look.out" 2>&1) &
  look_pid=$!
  waited=0
  until [ -f "$look/res/rapport1" ] && [ -f "$look/res/rapport2" ] && [ -f "$look/res/imgPop2.ppm" ] && [ -f "$look/res/sousf3.ppm" ]; do
    [ "$waited" -lt 1800 ] || fail "screenshot: the window's workers were not done after 180 s"
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 3
  xdotool key ctrl+r
  # Proceder takes the workers' files and leaves cur_proj alone in res/.
  waited=0
  until [ "$(ls "$look/res")" = cur_proj ]; do
    [ "$waited" -lt 300 ] || fail "screenshot: \"Proceder\" did not run (res/ holds $(ls "$look/res" | paste -sd' '))"
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 3
  import -window root "$shot"
  kill "$look_pid" 2>/dev/null || true
  echo "screenshot: $shot"
fi

echo
echo "Windows window: all checks passed."
