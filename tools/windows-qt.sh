#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the part of Qt 6.4.2 that graniva uses (qtbase: Core, Gui, Widgets, PrintSupport,
# Test, the offscreen and windows platform plugins) for 64-bit Windows: static, mingw-w64 posix,
# from Debian's own source package, with the host tools (moc, rcc, uic) of the installed Linux Qt.
# The result goes to a cache folder outside the repository and is reused while its stamp matches
# the Qt version and the options below. Prints the Qt prefix as its last line.
#   tools/windows-qt.sh                  build if needed, print the prefix
#   GRANIVA_QT_WINDOWS_CACHE=DIR ...     another cache folder
#   KEEP=1 tools/windows-qt.sh           keep the sources and the build folder afterwards
# A cold build takes about 35 minutes on two free cores, hours on shared ones (docs/windows.md).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/debian-sources.sh
root=$PWD

qt_version=6.4.2
# Every option that changes the result; they are hashed into the cache folder's name and stamp.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  # Everything third-party comes from Qt's own copies: mingw has no such libraries.
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_freetype=ON
  # The windows platform plugin of 6.4.2 needs OpenGL (opengl32 is part of Windows).
  -DFEATURE_opengl=ON
  # Debian's repacked source has no src/3rdparty/wintab, which tablet support needs.
  -DFEATURE_tabletevent=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_network=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_direct2d=OFF
  # Without Direct2D, 6.4.2 leaves out the DirectWrite font engine but its Windows print engine
  # still calls it: graniva.exe would not link.
  -DFEATURE_directwrite=OFF
  -DFEATURE_directwrite3=OFF
  -DFEATURE_printsupport=ON
  -DFEATURE_testlib=ON
)

tools/setup.sh windows-qt >&2

# The options and the compiler shape the libraries; the toolchain file only finds the compiler.
compiler=$(x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -1 || true)
options_hash=$( { echo "$qt_version"; printf '%s\n' "${qt_options[@]}"; echo "$compiler"; } |
               sha256sum | cut -c1-12)
prefix=${GRANIVA_QT_WINDOWS_CACHE:-$HOME/.cache/graniva/qt-$qt_version-mingw-$options_hash}
stamp_wanted="qt $qt_version options $options_hash"
stamp=$prefix/graniva-qt.stamp

say() { echo "windows-qt: $*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

if [ -f "$stamp" ] && [ "$(head -1 "$stamp")" = "$stamp_wanted" ] && [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  say "cached: $prefix ($(sed -n 2p "$stamp"))"
  echo "$prefix"
  exit 0
fi
case $prefix in "$root"/*) fail "the cache folder must lie outside the repository: $prefix" ;; esac

work=${prefix}.work
mkdir -p "$work"
started=$(date +%s)

# --- sources, through apt with deb-src enabled for this call only -----------------------------
src=$(find "$work/src" -maxdepth 1 -type d -name "qt6-base-$qt_version*" 2>/dev/null | head -1 || true)
if [ -z "$src" ] || [ ! -f "$src/CMakeLists.txt" ]; then
  say "fetching the qt6-base sources through apt"
  apt=$work/apt
  rm -rf "$apt" "$work/src"
  mkdir -p "$work/src"
  debian_sources "$apt"
  # A source list that has no Sources index only warns; apt-get source says whether qt6-base came.
  apt-get "${aptopts[@]}" update -qq >"$work/apt-update.log" 2>&1 || say "apt-get update warned (see $work/apt-update.log)"
  (cd "$work/src" && apt-get "${aptopts[@]}" source -qq "qt6-base" >"$work/apt-source.log" 2>&1) ||
    { cat "$work/apt-source.log" >&2; fail "apt-get source qt6-base"; }
  src=$(find "$work/src" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -1)
  [ -n "$src" ] && [ -f "$src/CMakeLists.txt" ] || fail "no qt6-base $qt_version source tree in $work/src (apt gave: $(ls "$work/src"))"
  rm -rf "$apt"
fi
debian_version=$(cd "$src" && dpkg-parsechangelog -S Version 2>/dev/null || echo "?")
say "sources: $src (Debian $debian_version)"

# --- configure, build, install ----------------------------------------------------------------
build=$work/build
mkdir -p "$build"
if [ ! -f "$build/build.ninja" ]; then
  say "configuring (log: $build/configure.log)"
  nice -n 15 cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${qt_options[@]}" >"$build/configure.log" 2>&1 ||
    { tail -40 "$build/configure.log" >&2; rm -f "$build/build.ninja"; fail "configuring Qt"; }
fi
say "building (log: $build/build.log)"
nice -n 15 cmake --build "$build" -j "$(nproc)" >"$build/build.log" 2>&1 ||
  { grep -E -B2 -A12 'FAILED:|error:' "$build/build.log" | head -80 >&2; fail "building Qt"; }
# Installed in place (Qt's files name their prefix); the stamp, written last, marks it whole.
rm -rf "$prefix"
nice -n 15 cmake --install "$build" >"$build/install.log" 2>&1 || { tail -20 "$build/install.log" >&2; fail "installing Qt"; }

elapsed=$(( $(date +%s) - started ))
printf '%s\n%s\n' "$stamp_wanted" \
  "Debian source $debian_version, built $(date -u +%Y-%m-%dT%H:%MZ) in ${elapsed}s on $(nproc) cores" >"$stamp.tmp"
printf '%s\n' "${qt_options[@]}" >>"$stamp.tmp"
mv "$stamp.tmp" "$stamp"
[ "${KEEP:-0}" = 1 ] || rm -rf "$work"
say "built in ${elapsed}s: $prefix ($(du -sh "$prefix" | cut -f1))"
echo "$prefix"
