// SPDX-License-Identifier: GPL-3.0-or-later
// A colour as its brightness and two opponent hue axes taken as shares of the brightness: light
// falling unevenly (shade, shadow, the curve of a stone) scales the brightness and keeps the hue,
// so distances in these terms weigh brightness less than hue.
#pragma once

#include <algorithm>
#include <cstdint>

namespace morpho {

// Brightness differences weigh this much of hue differences.
inline constexpr double kLightWeight = 0.5;
inline constexpr double kDarkest = 16; // below, the hue is noise

struct Hue {
    double light, a, b;
};

inline Hue hueOf(std::uint32_t p)
{
    const double r = p >> 16 & 0xFFu, g = p >> 8 & 0xFFu, b = p & 0xFFu;
    const double light = (r + g + b) / 3;
    const double scale = std::max(light, kDarkest);
    return {light, (r - b) / scale, (r + b - 2 * g) / (2 * scale)};
}

// The squared distance of two colours, the hue axes scaled by a reference brightness so that
// black to white is 255 apart when weighed as brightness alone.
inline double hueDistance2(const Hue& p, const Hue& q, double referenceLight)
{
    const double da = (p.a - q.a) * referenceLight, db = (p.b - q.b) * referenceLight;
    const double dl = (p.light - q.light) * kLightWeight;
    return da * da + db * db + dl * dl;
}

} // namespace morpho
