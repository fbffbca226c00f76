// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/ColourClusters.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

#include "morpho/HueFeatures.h"

namespace morpho {

namespace {

// Groups a picture's pixels into a few colour classes by k-means. clusterColours takes an evenly
// strided sample, starts the centres from its brightness quantiles, then repeats refine until no
// sample changes class or kRounds is reached. Empty classes are then dropped and the rest sorted
// by brightness, and the pixels are labelled after that, so labels index the final order.
// Distances use the Hue values; RGB is averaged alongside to report the colour of a class.
constexpr std::size_t kSamples = 1 << 17; // enough for a few classes, cheap on any picture
constexpr int kRounds = 20;

// Also serves as a running sum inside refine: hue and rgb hold totals there until they are divided
// by members.
struct Centre {
    Hue hue{};
    std::array<double, 3> rgb{};
    std::size_t members = 0;
};

// Appends to rgb in step with the returned samples, so index k means the same pixel in both.
std::vector<Hue> samplesOf(const ImgCouleur& picture, std::vector<std::uint32_t>& rgb)
{
    const std::size_t n = picture.pixelCount();
    // Rounds down, so a large picture can give more than kSamples but fewer than twice that:
    // 300000 pixels give stride 2 and 150000 samples.
    const std::size_t stride = std::max<std::size_t>(1, n / kSamples);
    std::vector<Hue> out;
    for (std::size_t k = 0; k < n; k += stride) {
        out.push_back(hueOf(picture.data[k]));
        rgb.push_back(picture.data[k]);
    }
    return out;
}

template <typename HueOf>
std::size_t nearestOf(const Hue& p, std::size_t count, HueOf centre, double referenceLight)
{
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t c = 0; c < count; ++c) {
        const double d = hueDistance2(p, centre(c), referenceLight);
        // Strict, so a tie goes to the lower index.
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

std::size_t nearest(const Hue& p, const std::vector<Centre>& centres, double referenceLight)
{
    return nearestOf(p, centres.size(), [&](std::size_t c) { return centres[c].hue; }, referenceLight);
}

// The mean of the samples between brightness quantiles c/count and (c+1)/count, for each c.
std::vector<Centre> startingCentres(std::vector<Hue> samples, int count)
{
    // Sorts its own copy, because the caller's samples must stay aligned with rgb.
    std::sort(samples.begin(), samples.end(), [](const Hue& l, const Hue& r) { return l.light < r.light; });
    std::vector<Centre> centres(static_cast<std::size_t>(count));
    for (std::size_t c = 0; c < centres.size(); ++c) {
        // Ten samples in three classes split into 0-3, 3-6 and 6-10, ends excluded. With fewer
        // samples than classes some slices are empty, and the divisor of at least 1 leaves their
        // centre at zero.
        const std::size_t from = samples.size() * c / centres.size(), to = samples.size() * (c + 1) / centres.size();
        Hue sum{0, 0, 0};
        for (std::size_t k = from; k < to; ++k) {
            sum.light += samples[k].light;
            sum.a += samples[k].a;
            sum.b += samples[k].b;
        }
        const double n = static_cast<double>(std::max<std::size_t>(1, to - from));
        centres[c].hue = {sum.light / n, sum.a / n, sum.b / n};
    }
    return centres;
}

// One round of Lloyd's method: each sample to its nearest centre, each centre to its samples'
// mean. Returns whether any sample changed class.
bool refine(const std::vector<Hue>& samples, const std::vector<std::uint32_t>& rgb, std::vector<Centre>& centres,
            std::vector<std::size_t>& owner, double referenceLight)
{
    bool moved = false;
    std::vector<Centre> next(centres.size());
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const std::size_t c = nearest(samples[k], centres, referenceLight);
        moved = moved || c != owner[k];
        owner[k] = c;
        Centre& t = next[c];
        t.hue.light += samples[k].light;
        t.hue.a += samples[k].a;
        t.hue.b += samples[k].b;
        for (int ch = 0; ch < 3; ++ch)
            t.rgb[static_cast<std::size_t>(ch)] += rgb[k] >> (16 - 8 * ch) & 0xFFu;
        ++t.members;
    }
    for (std::size_t c = 0; c < centres.size(); ++c) {
        Centre& t = next[c];
        if (t.members == 0) {
            // An empty class keeps its place, so a later round can still give it samples.
            next[c] = centres[c];
            next[c].members = 0;
            continue;
        }
        const double n = static_cast<double>(t.members);
        t.hue = {t.hue.light / n, t.hue.a / n, t.hue.b / n};
        for (double& v : t.rgb)
            v /= n;
    }
    centres = next;
    return moved;
}

std::uint32_t packed(const std::array<double, 3>& rgb)
{
    // The cast truncates, so adding 0.5 rounds to nearest: 127.5 gives 128, and 255.5 is clamped
    // to 255.
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
    return byte(rgb[0]) << 16 | byte(rgb[1]) << 8 | byte(rgb[2]);
}

} // namespace

std::size_t ColourClusters::classOf(std::uint32_t colour) const
{
    return nearestOf(hueOf(colour), centres.size(), [&](std::size_t c) { return centres[c]; }, referenceLight);
}

ColourClusters clusterColours(const ImgCouleur& picture, int count)
{
    ColourClusters out;
    out.classes = GreyImage(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 0);
    if (picture.pixelCount() == 0)
        return out;
    std::vector<std::uint32_t> rgb;
    const std::vector<Hue> samples = samplesOf(picture, rgb);
    double referenceLight = 0;
    for (const Hue& h : samples)
        referenceLight += h.light;
    referenceLight /= static_cast<double>(samples.size());
    std::vector<Centre> centres = startingCentres(samples, std::clamp(count, 1, 255));
    // centres.size() is no valid class, so the first round always reports a change.
    std::vector<std::size_t> owner(samples.size(), centres.size());
    for (int round = 0; round < kRounds && refine(samples, rgb, centres, owner, referenceLight); ++round) {
    }
    // At least one centre survives, since the sample is not empty here. The indices in owner are
    // stale from this point on.
    std::erase_if(centres, [](const Centre& c) { return c.members == 0; });
    std::sort(centres.begin(), centres.end(), [](const Centre& l, const Centre& r) { return l.hue.light < r.hue.light; });
    for (const Centre& c : centres) {
        out.colours.push_back(packed(c.rgb));
        out.centres.push_back(c.hue);
    }
    out.referenceLight = referenceLight;
    // With count clamped to 255 a label is at most 254 and fits a byte.
    for (std::size_t k = 0; k < picture.pixelCount(); ++k)
        out.classes.data[k] = static_cast<unsigned char>(nearest(hueOf(picture.data[k]), centres, referenceLight));
    return out;
}

} // namespace morpho
