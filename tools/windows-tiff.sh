#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds libtiff for 64-bit Windows (mingw-w64 posix, static) from Debian's own source
# packages, with zlib (Deflate) and libjpeg-turbo (JPEG) built the same way: Debian ships none of
# them for mingw. LZW and PackBits are libtiff's own. The result is kept under build/ and reused
# while its stamp matches the sources' versions and the options below. Prints the prefix last.
#   tools/windows-tiff.sh                  build if needed, print the prefix
#   KEEP=1 tools/windows-tiff.sh           keep the sources and build folders afterwards
# A cold build takes a few minutes on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/debian-sources.sh
root=$PWD

packages=(zlib libjpeg-turbo tiff)
# Every libtiff option that changes the result; hashed into the stamp.
tiff_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -Dzlib=ON -Djpeg=ON
  -Dold-jpeg=OFF -Djpeg12=OFF -Dlibdeflate=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF
  -Dpixarlog=OFF -Dcxx=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF
)

tools/setup.sh windows >&2

say() { echo "windows-tiff: $*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

prefix=$root/build/windows-deps/prefix
work=$root/build/windows-deps/work
stamp=$prefix/graniva-tiff.stamp
compiler=$(x86_64-w64-mingw32-gcc-posix --version 2>/dev/null | head -1 || true)
options_hash=$( { printf '%s\n' "${tiff_options[@]}"; echo "$compiler"; } | sha256sum | cut -c1-12)

if [ -f "$stamp" ] && [ "$(head -1 "$stamp")" = "options $options_hash" ] &&
   [ -f "$prefix/lib/libtiff.a" ] && [ -f "$prefix/lib/libz.a" ] && [ -f "$prefix/lib/libjpeg.a" ]; then
  say "cached: $prefix ($(sed -n 2p "$stamp"))"
  echo "$prefix"
  exit 0
fi

rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix/lib" "$prefix/include"
started=$(date +%s)

# --- sources, through apt with deb-src enabled for this call only -----------------------------
debian_sources "$work/apt"
say "fetching the sources of ${packages[*]} through apt"
apt-get "${aptopts[@]}" update -qq >"$work/apt-update.log" 2>&1 || say "apt-get update warned (see $work/apt-update.log)"
# The newest version whose files the mirror has: an index can name a version before (or after) the
# pool holds its files.
fetch_source() {
  local p=$1 v
  for v in $(apt-cache "${aptopts[@]}" showsrc "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV | uniq); do
    rm -rf "${work:?}/src/$p"[-_]*
    if (cd "$work/src" && apt-get "${aptopts[@]}" source -qq "$p=$v" >>"$work/apt-source.log" 2>&1); then
      return 0
    fi
    say "$p $v could not be fetched, trying an older version"
  done
  cat "$work/apt-source.log" >&2
  fail "apt-get source $p"
}
for p in "${packages[@]}"; do
  fetch_source "$p"
done
versions=$(for p in "${packages[@]}"; do
  d=$(find "$work/src" -maxdepth 1 -type d -name "$p-[0-9]*" | head -1)
  [ -n "$d" ] || fail "no $p source tree in $work/src"
  echo "$p $(cd "$d" && dpkg-parsechangelog -S Version)"
done | tr '\n' ' ')
srcdir() { find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }
say "sources: $versions"

toolchain=$root/cmake/mingw-w64-x86_64.cmake
cc=x86_64-w64-mingw32-gcc-posix
ar=x86_64-w64-mingw32-ar
log=$work/build.log

# --- zlib: its handful of C files straight into libz.a -----------------------------------------
say "building zlib (log: $log)"
zsrc=$(srcdir zlib)
mkdir -p "$work/zlib"
(
  cd "$work/zlib"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    nice -n 15 "$cc" -O2 -c "$zsrc/$c.c" -o "$c.o"
  done
  "$ar" rcs "$prefix/lib/libz.a" ./*.o
) >>"$log" 2>&1 || { tail -20 "$log" >&2; fail "building zlib"; }
cp "$zsrc/zlib.h" "$zsrc/zconf.h" "$prefix/include/"

# --- libjpeg-turbo: without its assembly (no nasm for mingw needed) ----------------------------
say "building libjpeg-turbo"
jsrc=$(srcdir libjpeg-turbo)
nice -n 15 cmake -S "$jsrc" -B "$work/jpeg" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
  >>"$log" 2>&1 || { tail -30 "$log" >&2; fail "configuring libjpeg-turbo"; }
nice -n 15 cmake --build "$work/jpeg" -j "$(nproc)" --target jpeg-static >>"$log" 2>&1 ||
  { grep -E -A8 'FAILED:|error:' "$log" | head -40 >&2; fail "building libjpeg-turbo"; }
cp "$work/jpeg/libjpeg.a" "$prefix/lib/libjpeg.a"
cp "$jsrc/jpeglib.h" "$jsrc/jmorecfg.h" "$jsrc/jerror.h" "$work/jpeg/jconfig.h" "$prefix/include/"

# --- libtiff ------------------------------------------------------------------------------------
say "building libtiff"
tsrc=$(srcdir tiff)
nice -n 15 cmake -S "$tsrc" -B "$work/tiff" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib "${tiff_options[@]}" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DJPEG_INCLUDE_DIR="$prefix/include" -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" \
  >>"$log" 2>&1 || { tail -30 "$log" >&2; fail "configuring libtiff"; }
nice -n 15 cmake --build "$work/tiff" -j "$(nproc)" --target tiff >>"$log" 2>&1 ||
  { grep -E -A8 'FAILED:|error:' "$log" | head -40 >&2; fail "building libtiff"; }
lib=$(find "$work/tiff" -name libtiff.a | head -1)
[ -n "$lib" ] || fail "no libtiff.a in $work/tiff"
cp "$lib" "$prefix/lib/libtiff.a"
for h in tiff.h tiffio.h tiffvers.h tiffconf.h; do
  # Some of them are generated by the configure step, the others are in the sources.
  if [ -f "$work/tiff/libtiff/$h" ]; then cp "$work/tiff/libtiff/$h" "$prefix/include/"
  else cp "$tsrc/libtiff/$h" "$prefix/include/"; fi
done
grep -q '^#define JPEG_SUPPORT' "$prefix/include/tiffconf.h" || fail "libtiff was configured without JPEG"
grep -q '^#define ZIP_SUPPORT' "$prefix/include/tiffconf.h" || fail "libtiff was configured without Deflate"

elapsed=$(( $(date +%s) - started ))
# The stamp, written last, marks the prefix whole.
printf 'options %s\n%s built %s in %ss\n' "$options_hash" "$versions" "$(date -u +%Y-%m-%dT%H:%MZ)" "$elapsed" >"$stamp"
[ "${KEEP:-0}" = 1 ] || rm -rf "$work"
say "built in ${elapsed}s: $prefix"
echo "$prefix"
