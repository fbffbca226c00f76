#include "cli/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <random>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kGround = 90;    // the flat ground level: the most frequent grey level
constexpr int kMargin = 4;     // grains stay clear of the 2-pixel frame the chain clears
constexpr int kClearance = 3;  // gap kept around a grain that must not touch

// mt19937's output is fixed by the standard; the distributions are not, so draw by hand.
class Random {
public:
    explicit Random(unsigned seed) : gen_(seed) {}
    double unit() { return static_cast<double>(gen_()) / 4294967296.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(unit() * n); }

private:
    std::mt19937 gen_;
};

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

} // namespace

Result make(const Options& o)
{
    Result out;
    const int w = static_cast<int>(o.width), h = static_cast<int>(o.height);
    out.picture = ImgCouleur(o.width, o.height);
    if (w == 0 || h == 0)
        return out;
    Random rnd(o.seed);

    // Ground: a smooth dark texture 6 to 30 levels under kGround, sprinkled with specks at
    // kGround on a lattice where no two specks are 4-neighbours. The specks make kGround the
    // most frequent level, so the before-rain threshold (> s) leaves the whole ground out, and
    // the after-rain one (> s - 5) keeps only lone specks, which labelling drops. The texture
    // stays under 30 levels deep so its top-hat stays under both top-hat thresholds.
    {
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
                out.picture.data[static_cast<std::size_t>(y) * o.width + x] = tinted(level, 8);
            }
    }

    std::vector<int> owner(static_cast<std::size_t>(w) * h, 0);
    std::vector<Shape> shapes;
    const int maxR = o.maxRadius > 0 ? o.maxRadius : std::clamp(std::min(w, h) / 25, o.minRadius + 3, 60);
    const unsigned wanted = o.grains;

    auto pixelsOf = [&](const Shape& s, double grow, auto&& visit) {
        const int reach = s.reach() + static_cast<int>(grow) + 1;
        const int x0 = static_cast<int>(s.cx) - reach, x1 = static_cast<int>(s.cx) + reach;
        const int y0 = static_cast<int>(s.cy) - reach, y1 = static_cast<int>(s.cy) + reach;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double rel = s.relative(x, y);
                const double dist = std::hypot(x - s.cx, y - s.cy);
                if (rel <= 1.0 || (grow > 0 && dist - grow <= dist / std::max(rel, 1e-9)))
                    if (!visit(x, y, rel))
                        return false;
            }
        return true;
    };
    auto inside = [&](int x, int y) { return x >= kMargin && y >= kMargin && x < w - kMargin && y < h - kMargin; };

    for (unsigned g = 0; g < wanted; ++g) {
        for (int attempt = 0; attempt < 60; ++attempt) {
            Shape s{};
            const double u = rnd.unit();
            s.radius = o.minRadius + (maxR - o.minRadius) * u * u;
            s.ratio = rnd.range(0.6, 1.0);
            s.angle = rnd.range(0, kPi);
            for (int k = 0; k < 3; ++k) {
                s.wobble[k] = rnd.range(0.0, 0.06);
                s.phase[k] = rnd.range(0, 2 * kPi);
            }
            s.peak = 190 + rnd.below(46);
            s.edge = 125 + rnd.below(26);
            const bool touch = !shapes.empty() && rnd.unit() < o.touchingShare;
            if (touch) {
                const Shape& other = shapes[static_cast<std::size_t>(rnd.below(static_cast<int>(shapes.size())))];
                const double phi = rnd.range(0, 2 * kPi);
                const double d = 0.8 * (other.radius * other.ratio + s.radius * s.ratio);
                s.cx = other.cx + d * std::cos(phi);
                s.cy = other.cy + d * std::sin(phi);
            } else {
                s.cx = rnd.range(kMargin + s.radius, w - kMargin - s.radius);
                s.cy = rnd.range(kMargin + s.radius, h - kMargin - s.radius);
            }
            // A grain must lie inside the margins; a lone grain must also keep its clearance.
            long free = 0, total = 0;
            const bool fits = pixelsOf(s, touch ? 0.0 : kClearance, [&](int x, int y, double rel) {
                if (!inside(x, y))
                    return false;
                const bool taken = owner[static_cast<std::size_t>(y) * w + x] != 0;
                if (rel <= 1.0) {
                    ++total;
                    free += !taken;
                }
                return touch || !taken;
            });
            if (!fits || total < 4 || free * 10 < total * 4)
                continue;
            const int id = static_cast<int>(shapes.size()) + 1;
            pixelsOf(s, 0.0, [&](int x, int y, double rel) {
                int& who = owner[static_cast<std::size_t>(y) * w + x];
                if (who == 0) {
                    who = id;
                    const int v = static_cast<int>(s.edge + (s.peak - s.edge) * (1.0 - rel * rel)) + rnd.below(5) - 2;
                    out.picture.data[static_cast<std::size_t>(y) * o.width + x] = tinted(v, 10);
                }
                return true;
            });
            shapes.push_back(s);
            break;
        }
    }

    // Truth from the owner map: pixel counts, centres, who touches whom.
    const std::size_t n = shapes.size();
    std::vector<long> count(n + 1, 0);
    std::vector<double> sx(n + 1, 0), sy(n + 1, 0);
    std::vector<bool> touching(n + 1, false);
    std::vector<std::size_t> parent(n + 1);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    auto find = [&](std::size_t a) {
        while (parent[a] != a)
            a = parent[a] = parent[parent[a]];
        return a;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int id = owner[static_cast<std::size_t>(y) * w + x];
            if (!id)
                continue;
            ++count[id];
            sx[id] += x;
            sy[id] += y;
            for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                if (nx >= w || ny >= h)
                    continue;
                const int other = owner[static_cast<std::size_t>(ny) * w + nx];
                if (other && other != id) {
                    touching[id] = touching[other] = true;
                    parent[find(static_cast<std::size_t>(id))] = find(static_cast<std::size_t>(other));
                }
            }
        }
    for (std::size_t id = 1; id <= n; ++id) {
        if (!count[id])
            continue;
        out.grains.push_back(Grain{static_cast<int>(id), sx[id] / count[id], sy[id] / count[id], count[id], touching[id]});
        if (find(id) == id)
            ++out.groups;
    }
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

} // namespace synth
