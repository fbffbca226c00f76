// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SynthPhoto.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMargin = 4;    // stones stay clear of the 2-pixel frame the chain clears
constexpr int kGap = 2;       // sand kept around a stone that must not touch: room for its shadow
constexpr int kAttempts = 60; // tries to place one stone before giving it up
constexpr int kAngles = 256;  // directions of a stone's outline table
constexpr int kHarmonics = 4; // ripples of the outline, from the 2nd harmonic up

// A stone: its outline and its look, fixed when it is drawn.
struct Stone {
    double cx = 0, cy = 0;
    std::array<double, kAngles> outline{}; // boundary radius by direction, in the picture's frame
    double most = 0, mean = 0;             // largest and mean boundary radius
    double red = 0, green = 0, blue = 0;   // base colour, before light and texture
    double gloss = 0;                      // strength of its highlight
    double mottle = 0;                     // depth of its blotches
    double cell = 0;                       // size of its blotches
    std::uint32_t salt = 0;                // its texture's own noise

    double boundary(double theta) const
    {
        double t = theta / (2 * kPi) * kAngles;
        t -= std::floor(t / kAngles) * kAngles;
        const int i = static_cast<int>(t) % kAngles;
        const double f = t - std::floor(t);
        return outline[static_cast<std::size_t>(i)] * (1 - f) + outline[static_cast<std::size_t>((i + 1) % kAngles)] * f;
    }
    int reach() const { return static_cast<int>(std::ceil(most)) + kGap + 1; }
};

// Calls visit(x, y, rel) for the pixels within `grow` of the stone's outline (rel: distance from
// the centre over the boundary radius in that direction, 1 on the outline), in row order; stops
// early, returning false, when visit does. With step > 1, only every step-th pixel of every
// step-th row is looked at.
template <typename Visit>
bool visitStone(const Stone& s, double grow, Visit&& visit, int step = 1)
{
    const int reach = s.reach();
    const int x0 = static_cast<int>(s.cx) - reach, y0 = static_cast<int>(s.cy) - reach;
    const double far = s.most + grow;
    for (int y = y0; y <= y0 + 2 * reach; y += step)
        for (int x = x0; x <= x0 + 2 * reach; x += step) {
            const double dx = x - s.cx, dy = y - s.cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > far)
                continue;
            const double r = d > 0 ? s.boundary(std::atan2(dy, dx)) : s.most;
            if (d <= r + grow && !visit(x, y, d / r))
                return false;
        }
    return true;
}

// Which stone owns each pixel while the stones are laid out.
struct Layout {
    std::vector<int>& owner;
    int w, h;

    int& at(int x, int y) { return owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }
    bool inside(int x, int y) const { return x >= kMargin && y >= kMargin && x < w - kMargin && y < h - kMargin; }
};

// Sizes spread evenly on a log scale (many small stones, few large, as in sediment); the
// ellipse of the aspect drawn, in any orientation, rippled by a few low harmonics so that the
// outline is irregular but rounded.
void shapeStone(Stone& s, Random& rnd, const Options& o, double minRadius, double maxRadius)
{
    const double radius = minRadius * std::pow(maxRadius / minRadius, rnd.unit());
    const double ratio = rnd.range(o.minAspect, o.maxAspect);
    const double angle = rnd.range(0, kPi);
    std::array<double, kHarmonics> amplitude{}, phase{};
    for (std::size_t k = 0; k < kHarmonics; ++k) {
        amplitude[k] = rnd.range(0.0, 0.09 / static_cast<double>(k + 1));
        phase[k] = rnd.range(0, 2 * kPi);
    }
    if (o.outline == Outline::Ellipse)
        amplitude.fill(0.0);
    s.most = s.mean = 0;
    for (int i = 0; i < kAngles; ++i) {
        const double local = 2 * kPi * i / kAngles - angle;
        const double c = std::cos(local), sn = std::sin(local) / ratio;
        double r = radius / std::sqrt(c * c + sn * sn);
        for (std::size_t k = 0; k < kHarmonics; ++k)
            r *= 1.0 + amplitude[k] * std::sin(static_cast<double>(k + 2) * local + phase[k]);
        s.outline[static_cast<std::size_t>(i)] = r;
        s.most = std::max(s.most, r);
        s.mean += r / kAngles;
    }
}

struct Tone {
    double red, green, blue;
    int weight;
};
// Pale and dark, grey and coloured rocks: some lighter than the sand, some darker.
constexpr std::array<Tone, 7> kTones{{
    {200, 192, 176, 4}, // pale limestone
    {226, 222, 212, 2}, // quartz
    {74, 72, 72, 3},    // basalt
    {168, 104, 82, 2},  // red sandstone
    {134, 108, 82, 3},  // brown
    {112, 122, 106, 2}, // green-grey
    {150, 150, 146, 3}, // grey
}};

void colourStone(Stone& s, Random& rnd)
{
    int total = 0;
    for (const Tone& t : kTones)
        total += t.weight;
    int pick = rnd.below(total);
    std::size_t k = 0;
    while (pick >= kTones[k].weight)
        pick -= kTones[k++].weight;
    const double light = rnd.range(0.8, 1.15);
    s.red = kTones[k].red * light + rnd.range(-8, 8);
    s.green = kTones[k].green * light + rnd.range(-8, 8);
    s.blue = kTones[k].blue * light + rnd.range(-8, 8);
    s.gloss = rnd.range(0.05, 0.45);
    s.mottle = rnd.range(0.04, 0.16);
    s.cell = std::max(1.5, s.mean * rnd.range(0.15, 0.4));
    s.salt = rnd.bits();
}

// Free of other stones within kGap, and inside the margins. A sparse look at one pixel in nine
// turns most tries on a crowded picture down before the full one.
bool roomAlone(Layout& layout, const Stone& s)
{
    const auto free = [&](int x, int y, double) { return layout.inside(x, y) && layout.at(x, y) == 0; };
    return visitStone(s, kGap, free, 3) && visitStone(s, kGap, free);
}

// Inside the margins (stones already there stay on top).
bool roomAgainst(const Stone& s, const Layout& layout)
{
    return visitStone(s, 0, [&](int x, int y, double rel) { return rel > 1.0 || layout.inside(x, y); });
}

// Keeps the largest 4-connected piece of stone `id` (a stone partly under others may show in
// several) and gives the rest back to the ground. Returns the pixels kept.
long keepLargestPiece(Layout& layout, const Stone& s, int id)
{
    const int reach = s.reach(), side = 2 * reach + 1;
    const int x0 = static_cast<int>(s.cx) - reach, y0 = static_cast<int>(s.cy) - reach;
    std::vector<int> piece(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    const auto index = [&](int x, int y) { return static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x - x0); };
    const auto mine = [&](int x, int y) { return x >= x0 && y >= y0 && x < x0 + side && y < y0 + side && layout.inside(x, y) && layout.at(x, y) == id; };
    std::vector<long> sizes{0};
    std::vector<std::pair<int, int>> stack;
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x) {
            if (!mine(x, y) || piece[index(x, y)])
                continue;
            const int label = static_cast<int>(sizes.size());
            sizes.push_back(0);
            piece[index(x, y)] = label;
            stack.emplace_back(x, y);
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++sizes.back();
                for (const auto& [nx, ny] : {std::pair{px + 1, py}, std::pair{px - 1, py}, std::pair{px, py + 1}, std::pair{px, py - 1}})
                    if (mine(nx, ny) && !piece[index(nx, ny)]) {
                        piece[index(nx, ny)] = label;
                        stack.emplace_back(nx, ny);
                    }
            }
        }
    const auto largest = std::max_element(sizes.begin(), sizes.end()) - sizes.begin();
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x)
            if (mine(x, y) && piece[index(x, y)] != largest)
                layout.at(x, y) = 0;
    return sizes[static_cast<std::size_t>(largest)];
}

// Gives the stone's free pixels to `id`; it stays when one piece of at least 40 % of its
// pixels shows, else everything it took is given back.
bool claim(Layout& layout, const Stone& s, int id)
{
    long total = 0;
    visitStone(s, 0, [&](int x, int y, double rel) {
        if (rel <= 1.0) {
            ++total;
            int& who = layout.at(x, y);
            if (who == 0)
                who = id;
        }
        return true;
    });
    const long kept = keepLargestPiece(layout, s, id);
    if (total >= 4 && kept * 10 >= total * 4)
        return true;
    visitStone(s, 0, [&](int x, int y, double rel) {
        if (rel <= 1.0 && layout.at(x, y) == id)
            layout.at(x, y) = 0;
        return true;
    });
    return false;
}

// Each stone, with the chance asked for, is laid against an earlier one (overlapping it by the
// overlap share, the earlier on top), otherwise alone with sand around it.
std::vector<Stone> layOut(Layout& layout, Random& rnd, const Options& o)
{
    const double touchChance = std::clamp(o.touching.value_or(o.touchingShare), 0.0, 1.0);
    const double minRadius = std::max(1, o.minRadius);
    const double maxRadius = o.maxRadius > 0 ? std::max<double>(o.maxRadius, minRadius)
                                             : std::clamp(std::min(layout.w, layout.h) / 25, o.minRadius + 3, 60);
    std::vector<Stone> stones;
    for (unsigned g = 0; g < o.grains; ++g)
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            Stone s;
            shapeStone(s, rnd, o, minRadius, maxRadius);
            const bool touch = !stones.empty() && rnd.unit() < touchChance;
            if (touch) {
                const Stone& other = stones[static_cast<std::size_t>(rnd.below(static_cast<int>(stones.size())))];
                const double phi = rnd.range(0, 2 * kPi);
                const double d = (1.0 - o.overlap) * (other.boundary(phi) + s.boundary(phi + kPi));
                s.cx = other.cx + d * std::cos(phi);
                s.cy = other.cy + d * std::sin(phi);
            } else {
                s.cx = rnd.range(kMargin + s.mean, layout.w - kMargin - s.mean);
                s.cy = rnd.range(kMargin + s.mean, layout.h - kMargin - s.mean);
            }
            if (!(touch ? roomAgainst(s, layout) : roomAlone(layout, s)))
                continue;
            if (!claim(layout, s, static_cast<int>(stones.size()) + 1))
                continue;
            colourStone(s, rnd);
            stones.push_back(s);
            break;
        }
    return stones;
}

// A repeatable noise value in [0, 1) for a lattice point.
double hashUnit(int x, int y, std::uint32_t salt)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<double>(h) / 4294967296.0;
}

// Smooth noise in [0, 1): lattice values every `cell` pixels, blended with a smoothstep.
double smoothNoise(double x, double y, double cell, std::uint32_t salt)
{
    const double u = x / cell, v = y / cell;
    const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    double fx = u - i, fy = v - j;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const double top = hashUnit(i, j, salt) * (1 - fx) + hashUnit(i + 1, j, salt) * fx;
    const double bottom = hashUnit(i, j + 1, salt) * (1 - fx) + hashUnit(i + 1, j + 1, salt) * fx;
    return top * (1 - fy) + bottom * fy;
}

struct Colour {
    double red, green, blue;
};

std::uint32_t packed(const Colour& c)
{
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}

// The sand: a tan of its own, blotched, with a fine grain of light and dark specks.
struct Sand {
    Colour base;
    std::uint32_t salt;

    Colour at(int x, int y) const
    {
        const double blotch = smoothNoise(x, y, 23.0, salt) - 0.5;
        const double grit = smoothNoise(x, y, 2.5, salt + 1) - 0.5;
        const double speck = hashUnit(x, y, salt + 2);
        double f = 1.0 + 0.14 * blotch + 0.22 * grit + 0.16 * (speck - 0.5);
        if (speck < 0.03)
            f *= 0.55;
        else if (speck > 0.98)
            f *= 1.3;
        const double tint = 6.0 * (hashUnit(x, y, salt + 3) - 0.5);
        return {base.red * f + tint, base.green * f, base.blue * f - tint};
    }
};

// Light from the upper left and a little above: lit sides face it, shadows fall down and right.
constexpr double kLightX = -0.5, kLightY = -0.5, kLightZ = 0.7071067811865476;

// A stone's pixel: a rounded dome lit from kLight, darker towards its rim, blotched and
// speckled, with a highlight where the dome faces halfway between the light and the camera.
Colour stonePixel(const Stone& s, int x, int y)
{
    const double dx = x - s.cx, dy = y - s.cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double rel = d > 0 ? std::min(d / s.boundary(std::atan2(dy, dx)), 1.0) : 0.0;
    const double ux = d > 0 ? dx / d : 0.0, uy = d > 0 ? dy / d : 0.0;
    const double nx = ux * rel * 0.8, ny = uy * rel * 0.8, nz = std::sqrt(std::max(0.0, 1.0 - 0.64 * rel * rel));
    const double diffuse = std::max(0.0, nx * kLightX + ny * kLightY + nz * kLightZ);
    const double hx = kLightX, hy = kLightY, hz = kLightZ + 1.0, hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double facing = std::max(0.0, (nx * hx + ny * hy + nz * hz) / hn);
    const double highlight = 255.0 * s.gloss * std::pow(facing, 24.0);
    const double rim = 0.55 + 0.45 * std::min(1.0, (1.0 - rel) * 8.0);
    const double blotch = smoothNoise(x, y, s.cell, s.salt) - 0.5;
    const double speck = hashUnit(x, y, s.salt + 1) - 0.5;
    const double f = (0.35 + 0.75 * diffuse) * rim * (1.0 + 2.0 * s.mottle * blotch + 0.1 * speck);
    return {s.red * f + highlight, s.green * f + highlight, s.blue * f + highlight};
}

// How many stone pixels lie within `half` of each pixel (a (2 half + 1)-square box), from a
// summed-area table.
std::vector<std::uint32_t> stoneAreaTable(const std::vector<int>& owner, int w, int h)
{
    const std::size_t stride = static_cast<std::size_t>(w) + 1;
    std::vector<std::uint32_t> sums(stride * (static_cast<std::size_t>(h) + 1), 0);
    for (int y = 0; y < h; ++y) {
        std::uint32_t row = 0;
        for (int x = 0; x < w; ++x) {
            row += owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] != 0;
            sums[(static_cast<std::size_t>(y) + 1) * stride + static_cast<std::size_t>(x) + 1] =
                sums[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) + 1] + row;
        }
    }
    return sums;
}

// Steps down-left to up-right along the light's direction to the nearest stone pixel up and to
// the left (0 on a stone, capped at 255).
std::vector<std::uint8_t> shadowSteps(const std::vector<int>& owner, int w, int h)
{
    std::vector<std::uint8_t> steps(owner.size(), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            if (owner[k])
                steps[k] = 0;
            else if (x > 0 && y > 0)
                steps[k] = static_cast<std::uint8_t>(std::min(255, steps[k - static_cast<std::size_t>(w) - 1] + 1));
        }
    return steps;
}

// The sand darkens where stones crowd round it (the gaps between them) and in the shadow each
// stone casts down and to the right.
void paintSand(ImgCouleur& picture, const std::vector<int>& owner, const Sand& sand, double shadowLength)
{
    const int w = picture.width, h = picture.height, half = 3;
    const std::vector<std::uint32_t> sums = stoneAreaTable(owner, w, h);
    const std::vector<std::uint8_t> steps = shadowSteps(owner, w, h);
    const std::size_t stride = static_cast<std::size_t>(w) + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            if (owner[k])
                continue;
            const auto x0 = static_cast<std::size_t>(std::max(0, x - half)), x1 = static_cast<std::size_t>(std::min(w, x + half + 1));
            const auto y0 = static_cast<std::size_t>(std::max(0, y - half)), y1 = static_cast<std::size_t>(std::min(h, y + half + 1));
            const double around = static_cast<double>(sums[y1 * stride + x1] - sums[y0 * stride + x1] - sums[y1 * stride + x0] + sums[y0 * stride + x0]) /
                                  static_cast<double>((x1 - x0) * (y1 - y0));
            double f = 1.0 - 0.75 * around;
            if (steps[k] <= shadowLength)
                f *= 0.4 + 0.6 * (steps[k] - 1) / shadowLength;
            const Colour c = sand.at(x, y);
            picture.data[k] = packed({c.red * f, c.green * f, c.blue * f});
        }
}

void paintStones(ImgCouleur& picture, const std::vector<int>& owner, const std::vector<Stone>& stones)
{
    for (std::size_t i = 0; i < stones.size(); ++i) {
        const Stone& s = stones[i];
        const int id = static_cast<int>(i) + 1;
        visitStone(s, 0, [&](int x, int y, double) {
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                return true;
            const std::size_t k = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x);
            if (owner[k] == id)
                picture.data[k] = packed(stonePixel(s, x, y));
            return true;
        });
    }
}

// Uneven light over the whole picture: darker corners and a gentle slope across it.
void shadeLight(ImgCouleur& picture, Random& rnd)
{
    const double vignette = rnd.range(0.25, 0.4), slope = rnd.range(0.04, 0.12), towards = rnd.range(0, 2 * kPi);
    const double cx = picture.width / 2.0, cy = picture.height / 2.0, corner = cx * cx + cy * cy;
    const double sx = std::cos(towards) / std::max(cx, cy), sy = std::sin(towards) / std::max(cx, cy);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double f = (1.0 - vignette * (dx * dx + dy * dy) / corner) * (1.0 + slope * (dx * sx + dy * sy));
            std::uint32_t& p = picture.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)];
            p = packed({(p >> 16 & 0xFF) * f, (p >> 8 & 0xFF) * f, (p & 0xFF) * f});
        }
}

} // namespace

std::size_t drawPhotoScene(ImgCouleur& picture, std::vector<int>& owner, const Options& o, Random& rnd)
{
    const Sand sand{{rnd.range(150, 175), rnd.range(132, 150), rnd.range(100, 120)}, rnd.bits()};
    Layout layout{owner, picture.width, picture.height};
    const std::vector<Stone> stones = layOut(layout, rnd, o);
    double meanRadius = 0;
    for (const Stone& s : stones)
        meanRadius += s.mean / static_cast<double>(stones.size());
    paintSand(picture, owner, sand, std::clamp(0.3 * meanRadius, 2.0, 10.0));
    paintStones(picture, owner, stones);
    shadeLight(picture, rnd);
    return stones.size();
}

} // namespace synth
