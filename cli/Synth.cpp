// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <random>
#include <utility>

#include "cli/SynthPhoto.h"
#include "cli/SynthRandom.h"

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kGround = 90;    // the flat ground level: the most frequent grey level
constexpr int kMargin = 4;     // grains stay clear of the 2-pixel frame the chain clears
constexpr int kClearance = 3;  // gap kept around a grain that must not touch
constexpr int kAttempts = 60;  // tries to place one grain before giving it up

std::uint32_t rgb(int r, int g, int b)
{
    auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// Grey v with a tint that keeps (R + G + B) / 3 == v.
std::uint32_t tinted(int v, int tint)
{
    return rgb(v + tint, v, v - tint);
}

struct Shape {
    double cx, cy, radius, ratio, angle;
    double wobble[3], phase[3];
    int peak, edge;

    // Boundary radius in direction theta (in the grain's own frame).
    double boundary(double theta) const
    {
        const double c = std::cos(theta), s = std::sin(theta) / ratio;
        double r = radius / std::sqrt(c * c + s * s);
        for (int k = 0; k < 3; ++k)
            r *= 1.0 + wobble[k] * std::sin((k + 2) * theta + phase[k]);
        return r;
    }
    // Relative distance from the centre (1 on the boundary), or > 1 outside.
    double relative(double x, double y) const
    {
        const double dx = x - cx, dy = y - cy;
        const double d = std::hypot(dx, dy);
        if (d == 0.0)
            return 0.0;
        const double theta = std::atan2(dy, dx) - angle;
        return d / boundary(theta);
    }
    int reach() const { return static_cast<int>(std::ceil(radius * 1.6 / std::min(ratio, 1.0))) + 1; }
};

// The picture and which grain owns each pixel (0: the ground).
struct Canvas {
    int w, h;
    ImgCouleur& picture;
    std::vector<int> owner;

    explicit Canvas(ImgCouleur& p) : w(p.width), h(p.height), picture(p), owner(p.pixelCount(), 0) {}

    int& ownerAt(int x, int y) { return owner[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }
    std::uint32_t& pixel(int x, int y) { return picture.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }
    bool inside(int x, int y) const { return x >= kMargin && y >= kMargin && x < w - kMargin && y < h - kMargin; }
};

// Calls visit(x, y, rel) for the shape's pixels, and with grow > 0 also for the pixels within
// `grow` of its outline, in row order; stops early, returning false, when visit does.
// With step > 1, only every step-th pixel of every step-th row of the shape's square is looked at.
template <typename Visit>
bool visitPixels(const Shape& s, double grow, Visit&& visit, int step = 1)
{
    const int reach = s.reach() + static_cast<int>(grow) + 1;
    const int x0 = static_cast<int>(s.cx) - reach, x1 = static_cast<int>(s.cx) + reach;
    const int y0 = static_cast<int>(s.cy) - reach, y1 = static_cast<int>(s.cy) + reach;
    // Most of the square lies beyond the outline and its ring: such pixels are passed over
    // without trigonometry, by the ellipse's radius in their direction times the most the
    // wobbles can add (with a slack for rounding, so no pixel within is ever passed over).
    const double ca = std::cos(s.angle), sa = std::sin(s.angle);
    double most = 1.0 + 1e-9;
    for (const double w : s.wobble)
        most *= 1.0 + std::abs(w);
    // Nothing lies beyond the circle around the ellipse: each row starts and ends at it.
    const double far = s.radius * most * std::max(s.ratio, 1.0) + grow + 2.0;
    for (int y = y0; y <= y1; y += step) {
        const double across = far * far - (y - s.cy) * (y - s.cy);
        if (across < 0)
            continue;
        const double half = std::sqrt(across);
        const int first = std::max(x0, x0 + step * static_cast<int>(std::ceil((s.cx - half - x0) / step)));
        const int last = std::min(x1, static_cast<int>(std::floor(s.cx + half)));
        for (int x = first; x <= last; x += step) {
            const double dx = x - s.cx, dy = y - s.cy;
            const double u = dx * ca + dy * sa, v = (dy * ca - dx * sa) / s.ratio;
            const double q = std::sqrt(u * u + v * v), d = std::sqrt(dx * dx + dy * dy);
            if ((d - grow - 1e-6) * q > s.radius * d * most)
                continue;
            const double rel = s.relative(x, y);
            const double dist = std::hypot(x - s.cx, y - s.cy);
            if (rel <= 1.0 || (grow > 0 && dist - grow <= dist / std::max(rel, 1e-9)))
                if (!visit(x, y, rel))
                    return false;
        }
    }
    return true;
}

// A smooth dark texture 6 to 30 levels under kGround, sprinkled with specks at kGround on a
// lattice where no two specks are 4-neighbours. The specks make kGround the most frequent
// level, so the before-rain threshold (> s) leaves the whole ground out, and the after-rain
// one (> s - 5) keeps only lone specks, which labelling drops. The texture stays under 30
// levels deep so its top-hat stays under both top-hat thresholds.
void drawGround(ImgCouleur& picture, Random& rnd)
{
    const int w = picture.width, h = picture.height;
    auto lattice = [&](int cell) {
        const int gw = w / cell + 2, gh = h / cell + 2;
        std::vector<double> v(static_cast<std::size_t>(gw) * gh);
        for (double& x : v)
            x = rnd.unit();
        return std::pair{gw, v};
    };
    const auto [gw1, coarse] = lattice(9);
    const auto [gw2, fine] = lattice(3);
    auto sample = [](const std::vector<double>& v, int gw, int cell, int x, int y) {
        const int i = x / cell, j = y / cell;
        const double fx = (x % cell) / static_cast<double>(cell), fy = (y % cell) / static_cast<double>(cell);
        auto at = [&](int a, int b) { return v[static_cast<std::size_t>(b) * gw + a]; };
        return (at(i, j) * (1 - fx) + at(i + 1, j) * fx) * (1 - fy) + (at(i, j + 1) * (1 - fx) + at(i + 1, j + 1) * fx) * fy;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int level = kGround;
            if ((x + 2 * y) % 5 != 0) {
                const double n = 0.7 * sample(coarse, gw1, 9, x, y) + 0.3 * sample(fine, gw2, 3, x, y);
                level = kGround - 6 - static_cast<int>(n * 24.0);
            }
            picture.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x] = tinted(level, 8);
        }
}

// Size, outline and shading of a new grain; its centre is left for the layout to choose.
Shape drawShape(Random& rnd, const Options& o, int maxRadius)
{
    Shape s{};
    const double u = rnd.unit();
    s.radius = o.minRadius + (maxRadius - o.minRadius) * u * u;
    s.ratio = rnd.range(o.minAspect, o.maxAspect);
    s.angle = rnd.range(0, kPi);
    for (int k = 0; k < 3; ++k) {
        s.wobble[k] = rnd.range(0.0, 0.06);
        s.phase[k] = rnd.range(0, 2 * kPi);
    }
    if (o.outline == Outline::Ellipse)
        std::fill(std::begin(s.wobble), std::end(s.wobble), 0.0); // drawn all the same: one sequence
    s.peak = 190 + rnd.below(46);
    s.edge = 125 + rnd.below(26);
    return s;
}

// Where a shape would go: how many of its pixels are free, and whether it fits at all.
struct Room {
    bool fits = false;
    long total = 0, free = 0;
    // Enough of it shows to make a grain (at least 40 % of its pixels free).
    bool enough() const { return fits && total >= 4 && free * 10 >= total * 4; }
};

// The shape must lie inside the margins; within `clearance` of it, only grains for which
// mayTouch(id) holds may own pixels.
template <typename MayTouch>
Room roomFor(Canvas& canvas, const Shape& s, double clearance, MayTouch&& mayTouch)
{
    Room room;
    const auto allowed = [&](int x, int y) {
        if (!canvas.inside(x, y))
            return false;
        const int who = canvas.ownerAt(x, y);
        return who == 0 || mayTouch(who);
    };
    // On a crowded canvas most tries fail: a sparse look at the centre and at one pixel in nine
    // turns most of them down before the full one.
    const int cx = static_cast<int>(s.cx), cy = static_cast<int>(s.cy);
    if ((s.relative(cx, cy) <= 1.0 && !allowed(cx, cy)) ||
        !visitPixels(s, clearance, [&](int x, int y, double) { return allowed(x, y); }, 3))
        return room;
    room.fits = visitPixels(s, clearance, [&](int x, int y, double rel) {
        if (!canvas.inside(x, y))
            return false;
        const int who = canvas.ownerAt(x, y);
        if (rel <= 1.0) {
            ++room.total;
            room.free += who == 0;
        }
        return who == 0 || mayTouch(who);
    });
    return room;
}

// Gives the shape's free pixels to grain `id`, shaded from its edge level to its peak.
void paint(Canvas& canvas, const Shape& s, int id, Random& rnd)
{
    visitPixels(s, 0.0, [&](int x, int y, double rel) {
        int& who = canvas.ownerAt(x, y);
        if (who == 0) {
            who = id;
            const int v = static_cast<int>(s.edge + (s.peak - s.edge) * (1.0 - rel * rel)) + rnd.below(5) - 2;
            canvas.pixel(x, y) = tinted(v, 10);
        }
        return true;
    });
}

int maxRadiusOf(const Options& o, int w, int h)
{
    return o.maxRadius > 0 ? o.maxRadius : std::clamp(std::min(w, h) / 25, o.minRadius + 3, 60);
}

void centreAnywhere(Shape& s, Random& rnd, int w, int h)
{
    s.cx = rnd.range(kMargin + s.radius, w - kMargin - s.radius);
    s.cy = rnd.range(kMargin + s.radius, h - kMargin - s.radius);
}

// The first layout: each grain, with chance touchingShare, leans on a random earlier grain,
// otherwise lies alone with a gap around it.
void placeScattered(Canvas& canvas, Random& rnd, const Options& o, std::vector<Shape>& shapes)
{
    const int maxR = maxRadiusOf(o, canvas.w, canvas.h);
    for (unsigned g = 0; g < o.grains; ++g) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            Shape s = drawShape(rnd, o, maxR);
            const bool touch = !shapes.empty() && rnd.unit() < o.touchingShare;
            if (touch) {
                const Shape& other = shapes[static_cast<std::size_t>(rnd.below(static_cast<int>(shapes.size())))];
                const double phi = rnd.range(0, 2 * kPi);
                const double d = 0.8 * (other.radius * other.ratio + s.radius * s.ratio);
                s.cx = other.cx + d * std::cos(phi);
                s.cy = other.cy + d * std::sin(phi);
            } else {
                centreAnywhere(s, rnd, canvas.w, canvas.h);
            }
            const Room room = roomFor(canvas, s, touch ? 0.0 : kClearance, [&](int) { return touch; });
            if (!room.enough())
                continue;
            paint(canvas, s, static_cast<int>(shapes.size()) + 1, rnd);
            shapes.push_back(s);
            break;
        }
    }
}

// Group sizes (2 .. maxCluster) that add up to the number of grains to draw in groups.
std::vector<unsigned> groupSizes(Random& rnd, const Options& o)
{
    const double share = std::clamp(o.touching.value_or(0.0), 0.0, 1.0);
    unsigned remaining = static_cast<unsigned>(std::lround(share * o.grains));
    const unsigned largest = std::max(2u, o.maxCluster);
    std::vector<unsigned> sizes;
    while (remaining >= 2) {
        unsigned size = std::min(2 + static_cast<unsigned>(rnd.below(static_cast<int>(largest - 1))), remaining);
        if (remaining - size == 1) // never leave a group of one
            size = size < largest ? size + 1 : size - 1;
        sizes.push_back(size);
        remaining -= size;
    }
    return sizes;
}

// A grain alone, with a gap around it. False when no place was found.
bool placeAlone(Canvas& canvas, Random& rnd, const Options& o, std::vector<Shape>& shapes)
{
    const int maxR = maxRadiusOf(o, canvas.w, canvas.h);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Shape s = drawShape(rnd, o, maxR);
        centreAnywhere(s, rnd, canvas.w, canvas.h);
        if (!roomFor(canvas, s, kClearance, [](int) { return false; }).enough())
            continue;
        paint(canvas, s, static_cast<int>(shapes.size()) + 1, rnd);
        shapes.push_back(s);
        return true;
    }
    return false;
}

// A grain leaning on a random grain of the group that starts at shape index `first`, the two
// overlapping by `overlap` of the smaller radius along the line between their centres, clear of
// every other group.
bool placeAgainstGroup(Canvas& canvas, Random& rnd, const Options& o, std::vector<Shape>& shapes, std::size_t first)
{
    const int maxR = maxRadiusOf(o, canvas.w, canvas.h);
    const int firstId = static_cast<int>(first) + 1;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Shape s = drawShape(rnd, o, maxR);
        const Shape& anchor = shapes[first + static_cast<std::size_t>(rnd.below(static_cast<int>(shapes.size() - first)))];
        const double phi = rnd.range(0, 2 * kPi);
        const double ra = anchor.boundary(phi - anchor.angle), rs = s.boundary(phi + kPi - s.angle);
        const double d = ra + rs - o.overlap * std::min(ra, rs);
        s.cx = anchor.cx + d * std::cos(phi);
        s.cy = anchor.cy + d * std::sin(phi);
        if (!roomFor(canvas, s, kClearance, [&](int who) { return who >= firstId; }).enough())
            continue;
        paint(canvas, s, static_cast<int>(shapes.size()) + 1, rnd);
        shapes.push_back(s);
        return true;
    }
    return false;
}

// The grouped layout: the groups first, while there is room, then the lone grains.
void placeGrouped(Canvas& canvas, Random& rnd, const Options& o, std::vector<Shape>& shapes)
{
    const std::vector<unsigned> sizes = groupSizes(rnd, o);
    unsigned grouped = 0;
    for (const unsigned size : sizes) {
        grouped += size;
        const std::size_t first = shapes.size();
        if (!placeAlone(canvas, rnd, o, shapes))
            continue;
        for (unsigned k = 1; k < size; ++k)
            placeAgainstGroup(canvas, rnd, o, shapes, first);
    }
    for (unsigned g = grouped; g < o.grains; ++g)
        placeAlone(canvas, rnd, o, shapes);
}

// Pixel sums of one grain, for its centre and second moments.
struct Sums {
    long n = 0;
    double x = 0, y = 0, xx = 0, yy = 0, xy = 0;
    void add(int px, int py)
    {
        ++n;
        x += px;
        y += py;
        xx += static_cast<double>(px) * px;
        yy += static_cast<double>(py) * py;
        xy += static_cast<double>(px) * py;
    }
};

Grain grainOf(int id, const Sums& s, bool touching)
{
    Grain g;
    g.id = id;
    g.pixels = s.n;
    g.cx = s.x / s.n;
    g.cy = s.y / s.n;
    g.touching = touching;
    // Each pixel a unit square: its own moment 1/12 adds to the centres' variance.
    const double mu20 = s.xx / s.n - g.cx * g.cx + 1.0 / 12;
    const double mu02 = s.yy / s.n - g.cy * g.cy + 1.0 / 12;
    const double mu11 = s.xy / s.n - g.cx * g.cy;
    const double mean = (mu20 + mu02) / 2, spread = std::sqrt((mu20 - mu02) * (mu20 - mu02) / 4 + mu11 * mu11);
    g.majorAxis = 4 * std::sqrt(mean + spread);
    g.minorAxis = 4 * std::sqrt(std::max(mean - spread, 0.0));
    return g;
}

// Truth from the owner map: areas, centres, axes, who touches whom, and the groups.
void measureGrains(Canvas& canvas, std::size_t n, Result& out)
{
    std::vector<Sums> sums(n + 1);
    std::vector<bool> touching(n + 1, false);
    std::vector<std::size_t> parent(n + 1);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    auto find = [&](std::size_t a) {
        while (parent[a] != a)
            a = parent[a] = parent[parent[a]];
        return a;
    };
    for (int y = 0; y < canvas.h; ++y)
        for (int x = 0; x < canvas.w; ++x) {
            const int id = canvas.ownerAt(x, y);
            if (!id)
                continue;
            sums[static_cast<std::size_t>(id)].add(x, y);
            for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                if (nx >= canvas.w || ny >= canvas.h)
                    continue;
                const int other = canvas.ownerAt(nx, ny);
                if (other && other != id) {
                    touching[static_cast<std::size_t>(id)] = touching[static_cast<std::size_t>(other)] = true;
                    parent[find(static_cast<std::size_t>(id))] = find(static_cast<std::size_t>(other));
                }
            }
        }
    for (std::size_t id = 1; id <= n; ++id) {
        if (!sums[id].n)
            continue;
        out.grains.push_back(grainOf(static_cast<int>(id), sums[id], touching[id]));
        if (find(id) == id)
            ++out.groups;
    }
}

} // namespace

Result make(const Options& o)
{
    Result out;
    out.picture = ImgCouleur(o.width, o.height);
    if (o.width == 0 || o.height == 0)
        return out;
    Random rnd(o.seed);
    if (o.scene == Scene::Photo) {
        Canvas canvas(out.picture);
        const std::size_t drawn = drawPhotoScene(out.picture, canvas.owner, o, rnd);
        measureGrains(canvas, drawn, out);
        out.labels = std::move(canvas.owner);
        return out;
    }
    drawGround(out.picture, rnd);
    Canvas canvas(out.picture);
    std::vector<Shape> shapes;
    if (o.touching)
        placeGrouped(canvas, rnd, o, shapes);
    else
        placeScattered(canvas, rnd, o, shapes);
    measureGrains(canvas, shapes.size(), out);
    out.labels = std::move(canvas.owner);
    return out;
}

ImgCouleur labelPicture(const Result& result)
{
    ImgCouleur out(static_cast<unsigned>(result.picture.width), static_cast<unsigned>(result.picture.height));
    std::transform(result.labels.begin(), result.labels.end(), out.data,
                   [](int id) { return static_cast<std::uint32_t>(id); });
    return out;
}

std::string truthCsv(const std::vector<Grain>& grains)
{
    std::string out = "id,centre x,centre y,pixel count\n";
    char line[96];
    for (const Grain& g : grains) {
        std::snprintf(line, sizeof line, "%d,%.2f,%.2f,%ld\n", g.id, g.cx, g.cy, g.pixels);
        out += line;
    }
    return out;
}

std::string grainTruthCsv(const std::vector<Grain>& grains)
{
    std::string out = "id,centre_x,centre_y,area_px,major_axis_px,minor_axis_px,touching\n";
    char line[128];
    for (const Grain& g : grains) {
        std::snprintf(line, sizeof line, "%d,%.3f,%.3f,%ld,%.3f,%.3f,%d\n", g.id, g.cx, g.cy, g.pixels, g.majorAxis,
                      g.minorAxis, g.touching ? 1 : 0);
        out += line;
    }
    return out;
}

} // namespace synth
