// SPDX-License-Identifier: GPL-3.0-or-later
// Rasters reused from picture to picture by callers that analyse many of them.
#pragma once

#include <cstddef>

// Makes `raster` w x h. Its buffer is kept when it already holds exactly w x h pixels (the
// pixels are then whatever they were); otherwise the old buffer is freed before the new one is
// allocated, so the two are never held at once.
template <typename Raster>
void reshape(Raster& raster, unsigned w, unsigned h)
{
    if (raster.pixelCount() == static_cast<std::size_t>(w) * h && raster.data) {
        raster.width = static_cast<int>(w);
        raster.height = static_cast<int>(h);
        return;
    }
    raster = Raster();
    raster = Raster(w, h);
}
