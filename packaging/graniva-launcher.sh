#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the graniva window in a per-user working folder: the window reads its project and writes
# its results relative to the working directory (VX_project/, res/). The folder is
# $XDG_DATA_HOME/graniva (default ~/.local/share/graniva); the first start copies the sample
# project into it. Everything is found relative to this script (<prefix>/lib/graniva/), so an
# unpacked package works from any root. Arguments go to graniva unchanged.
set -eu

here=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$(dirname "$here")")
sample="$prefix/share/graniva/VX_project"

# A relative or empty XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
case "${XDG_DATA_HOME:-}" in
  /*) data_home=$XDG_DATA_HOME ;;
  *) data_home="${HOME:?HOME is not set}/.local/share" ;;
esac
work="$data_home/graniva"

mkdir -p "$work/res"
if [ ! -e "$work/VX_project" ]; then
  # Copied beside and renamed, so an interrupted first start leaves no half sample.
  partial="$work/.VX_project.partial.$$"
  rm -rf "$partial"
  cp -R "$sample" "$partial"
  chmod -R u+w "$partial"
  mv "$partial" "$work/VX_project"
fi

cd "$work"
exec "$prefix/bin/graniva" "$@"
