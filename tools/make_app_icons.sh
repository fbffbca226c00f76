#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon packaging/icons/org.graniva.Graniva.svg into the PNG sizes that
# are installed (committed, so building needs no SVG renderer). Needs rsvg-convert
# (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" org.graniva.Graniva.svg -o "org.graniva.Graniva-$size.png"
done
