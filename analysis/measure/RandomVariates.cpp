// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/measure/RandomVariates.h"

#include <cmath>

namespace analysis::measure {

double portableLog(double x)
{
    // x = m 2^e with m in [sqrt(1/2), sqrt(2)); log m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172,
    // whose odd series reaches double precision in a dozen terms. frexp is exact.
    int e = 0;
    double m = std::frexp(x, &e);
    if (m < 0.70710678118654752440) {
        m *= 2;
        --e;
    }
    const double s = (m - 1) / (m + 1);
    const double s2 = s * s;
    double series = 0;
    for (int k = 12; k >= 1; --k)
        series = 1.0 / (2 * k + 1) + s2 * series;
    const double logM = 2 * s + 2 * s * s2 * series;
    // ln 2 in two parts, so e ln 2 keeps its precision for large exponents.
    constexpr double ln2High = 0.693147180369123816490;
    constexpr double ln2Low = 1.90821492927058770002e-10;
    return e * ln2High + (logM + e * ln2Low);
}

double RandomVariates::uniform()
{
    return (static_cast<double>(bits_.next() >> 11) + 0.5) * 0x1.0p-53;
}

double RandomVariates::normal()
{
    double u = 0, v = 0, s = 0;
    do {
        u = 2 * uniform() - 1;
        v = 2 * uniform() - 1;
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    return u * std::sqrt(-2 * portableLog(s) / s);
}

double RandomVariates::gamma(double shape)
{
    if (shape == 1) // the exponential, exactly and at a third of the cost
        return -portableLog(uniform());
    const double d = shape - 1.0 / 3.0;
    const double c = 1 / std::sqrt(9 * d);
    for (;;) {
        double x = 0, v = 0;
        do {
            x = normal();
            v = 1 + c * x;
        } while (v <= 0);
        v = v * v * v;
        const double u = uniform();
        const double x2 = x * x;
        if (u < 1 - 0.0331 * x2 * x2)
            return d * v;
        if (portableLog(u) < 0.5 * x2 + d * (1 - v + portableLog(v)))
            return d * v;
    }
}

} // namespace analysis::measure
