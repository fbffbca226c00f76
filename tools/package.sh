#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: a Release build without tests (preset `package`, in build/package/)
# with Debian's hardening flags (from the presets), laid out by `cmake --install` and packed by
# CPack. Its Depends come from dpkg-shlibdeps. Prints the path of the .deb on its last line.
#   tools/package.sh              the package's own build
#   tools/package.sh build/default  packs an existing build of the default preset instead: the
#                                 same flags and installed files (the tests are not installed);
#                                 tools/test.sh uses it to spare a second build
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh package

if [ $# -gt 1 ]; then
  echo "usage: tools/package.sh [BUILD_DIR]" >&2
  exit 2
fi
if [ $# -eq 1 ]; then
  dir=${1%/}
  [ -f "$dir/CPackConfig.cmake" ] || { echo "tools/package.sh: $dir is not a configured build (no CPackConfig.cmake)" >&2; exit 1; }
  nice -n 10 cmake --build "$dir" -j "$(nproc)"
  rm -f "$dir"/graniva_*.deb
  # The build may have another prefix (default: /usr/local): the package installs under /usr.
  (cd "$dir" && cpack --config CPackConfig.cmake -G DEB -D CPACK_INSTALL_PREFIX=/usr >/dev/null)
  ls "$dir"/graniva_*.deb
  exit 0
fi

cmake --preset package >/dev/null
nice -n 10 cmake --build --preset package -j "$(nproc)"
rm -f build/package/graniva_*.deb
cpack --preset package >/dev/null
ls build/package/graniva_*.deb
