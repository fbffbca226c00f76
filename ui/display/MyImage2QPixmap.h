// SPDX-License-Identifier: GPL-3.0-or-later
// Display conversion: the system's rasters as Qt pixmaps. Needs Qt Gui, so it lives outside the
// image core and is built into the user interface.
#pragma once

#include <QImage>
#include <QPixmap>

#include "image/Image.h"
#include "image/ImgCouleur.h"

// Colour raster, shown at half its width and height.
QPixmap MyImage2QPixmap(ImgCouleur* image);
// Grey raster, shown at half its width and height.
QPixmap MyImage2QPixmap(GreyImage* image);
// Grey raster at full size (the population histograms).
QPixmap MyImage2QPixmap(GreyImage& image);

// The rasters at full size as images, for the picture viewer: grey as Format_Grayscale8, colour
// as Format_RGB32. Null for an empty raster or when the image cannot be allocated.
QImage toQImage(const GreyImage& image);
QImage toQImage(const ImgCouleur& image);
