#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the sample projects' pictures in VX_project/. Run from the repository root after
# building graniva-cli (CLI=path/to/graniva-cli to override).
#   proj1.prj: avant.ppm is the CC0 gravel photograph as shipped in the project's shared samples (../shared/samples)
#              (CC0Textures "Gravel04" via scikit-image's data); apres.ppm is the same
#              photograph softened by a Gaussian blur (sigma 1.5, ImageMagick), standing in for
#              the ground after rain: the fine grains are washed into the surface.
#   proj2.prj: two synthetic pictures of graniva-cli synth with their ground truth.
set -eu
CLI=${CLI:-build/default/cli/graniva-cli}
SRC=${GRAVEL:-../shared/samples/gravel.ppm}
cp "$SRC" VX_project/avant.ppm
convert VX_project/avant.ppm -blur 0x1.5 -depth 8 -type TrueColor VX_project/apres.ppm
"$CLI" synth --size 384x384 --count 45 --seed 11 --truth VX_project/synth-avant.csv VX_project/synth-avant.ppm
"$CLI" synth --size 384x384 --count 25 --seed 12 --truth VX_project/synth-apres.csv VX_project/synth-apres.ppm
printf './VX_project/avant.ppm\n./VX_project/apres.ppm\n' > VX_project/proj1.prj
printf './VX_project/synth-avant.ppm\n./VX_project/synth-apres.ppm\n' > VX_project/proj2.prj
