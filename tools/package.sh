#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: a Release build without tests (preset `package`, in build/package/)
# with Debian's hardening flags, laid out by `cmake --install` and packed by CPack. Its Depends
# come from dpkg-shlibdeps. Prints the path of the .deb on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake --preset package -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
nice -n 10 cmake --build --preset package -j "$(nproc)"
rm -f build/package/graniva_*.deb
cpack --preset package >/dev/null
ls build/package/graniva_*.deb
