#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages graniva needs, only when some are missing.
#   tools/setup.sh run     what building and starting the program needs
#   tools/setup.sh test    plus what the whole test suite needs (sanitizers, fuzzers, Windows build)
#   tools/setup.sh bench   plus OpenCV for the benchmark comparison
#   tools/setup.sh windows what the Windows cross build and its run under wine need
#   tools/setup.sh windows-qt  plus what cross-building Qt from Debian's sources and the window need
#   tools/setup.sh package what building the Debian package needs (tools/package.sh)
set -euo pipefail

# qt6-tools-dev and qt6-l10n-tools: lupdate and lrelease for the English catalogue;
# qt6-translations-l10n: Qt's own French texts (file dialogs, buttons), which the Windows build
# also compiles into the program.
run_pkgs=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl-dev fonts-dejavu-core libstb-dev libtiff-dev nlohmann-json3-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev)
# libtiff, zlib and libjpeg-turbo for mingw come from their Debian sources (tools/windows-tiff.sh).
windows_pkgs=(g++ cmake ninja-build libstb-dev nlohmann-json3-dev googletest g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine dpkg-dev xz-utils)
package_pkgs=(dpkg-dev file)
# The package test checks the package, its menu entry, metadata and completion with Debian's tools.
package_test_pkgs=("${package_pkgs[@]}" lintian desktop-file-utils appstream bash-completion)
windows_qt_pkgs=("${windows_pkgs[@]}" qt6-base-dev qt6-translations-l10n dpkg-dev xz-utils fonts-dejavu-core)
# The interface tests read the PDF report back with pdftotext (poppler-utils).
test_pkgs=(clang libclang-rt-14-dev libopencv-dev parallel poppler-utils "${windows_pkgs[@]}" "${package_test_pkgs[@]}")
bench_pkgs=(libopencv-dev)

wanted=("${run_pkgs[@]}")
case "${1:-run}" in
  run) ;;
  test) wanted+=("${test_pkgs[@]}") ;;
  bench) wanted+=("${bench_pkgs[@]}") ;;
  windows) wanted=("${windows_pkgs[@]}") ;;
  windows-qt) wanted=("${windows_qt_pkgs[@]}") ;;
  package) wanted+=("${package_pkgs[@]}") ;;
  *) echo "usage: $0 [run|test|bench|windows|windows-qt|package]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
