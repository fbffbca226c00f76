// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/GrainContours.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace morpho {

namespace {

// Directions of travel along the pixel edges; +1 is a right turn on screen (y down).
enum Direction : int { East = 0, South = 1, West = 2, North = 3 };

class Tracer {
public:
    explicit Tracer(const LabelImage& labels)
        : labels_(labels), w_(labels.width), h_(labels.height),
          topDone_(labels.pixelCount(), 0)
    {
    }

    // A ring of grain `g` starting at the top side of pixel (x, y), which no ring has passed yet.
    // The grain is kept on the right of the way (on screen), so its outer rings run clockwise on
    // screen, which is a positive signed area in y-down numbers. `pinched` says whether the ring
    // went through a corner where the grain's pixels touch diagonally.
    Ring trace(std::uint32_t g, int x, int y, bool& pinched)
    {
        Ring ring;
        pinched = false;
        int vx = x, vy = y, dir = East;
        do {
            if (dir == East)
                topDone_[static_cast<std::size_t>(vy) * w_ + static_cast<std::size_t>(vx)] = 1;
            step(vx, vy, dir);
            const int next = nextDirection(g, vx, vy, dir, pinched);
            if (next != dir)
                ring.push_back({vx, vy});
            dir = next;
        } while (vx != x || vy != y || dir != East);
        return ring;
    }

    bool topDone(int x, int y) const { return topDone_[static_cast<std::size_t>(y) * w_ + static_cast<std::size_t>(x)] != 0; }

private:
    bool in(std::uint32_t g, int x, int y) const
    {
        return x >= 0 && y >= 0 && x < w_ && y < h_ &&
               labels_.data[static_cast<std::size_t>(y) * w_ + static_cast<std::size_t>(x)] == g;
    }

    static void step(int& vx, int& vy, int dir)
    {
        vx += dir == East ? 1 : dir == West ? -1 : 0;
        vy += dir == South ? 1 : dir == North ? -1 : 0;
    }

    // The side leaving corner (vx, vy) with the grain on its right. Two leave it only where the
    // grain's pixels touch diagonally; then the way turns right, around the pixel it came along,
    // which keeps diagonal pixels apart.
    int nextDirection(std::uint32_t g, int vx, int vy, int dir, bool& pinched) const
    {
        const bool tl = in(g, vx - 1, vy - 1), tr = in(g, vx, vy - 1);
        const bool bl = in(g, vx - 1, vy), br = in(g, vx, vy);
        const bool east = br && !tr, south = bl && !br, west = tl && !bl, north = tr && !tl;
        if ((east && west) || (south && north)) {
            pinched = true;
            return (dir + 1) % 4;
        }
        return east ? East : south ? South : west ? West : North;
    }

    const LabelImage& labels_;
    int w_, h_;
    std::vector<unsigned char> topDone_; // the top side of this pixel is on a traced ring
};

std::uint64_t cornerKey(Corner c)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.x)) << 32 | static_cast<std::uint32_t>(c.y);
}

// A ring that passes twice through a corner, cut there into rings that each pass once. Every
// piece still turns at that corner, so only turning corners are kept.
void splitAtRepeatedCorners(const Ring& ring, std::vector<Ring>& out)
{
    Ring path;
    std::unordered_map<std::uint64_t, std::size_t> at;
    for (const Corner c : ring) {
        const auto found = at.find(cornerKey(c));
        if (found == at.end()) {
            at.emplace(cornerKey(c), path.size());
            path.push_back(c);
            continue;
        }
        Ring loop(path.begin() + static_cast<std::ptrdiff_t>(found->second), path.end());
        for (std::size_t k = found->second + 1; k < path.size(); ++k)
            at.erase(cornerKey(path[k]));
        path.resize(found->second + 1);
        out.push_back(std::move(loop));
    }
    out.push_back(std::move(path));
}

// Even-odd test of a pixel centre against a ring.
bool containsCentre(const Ring& ring, double px, double py)
{
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Corner a = ring[i], b = ring[j];
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y))
            inside = !inside;
    }
    return inside;
}

// A pixel of the grain along the hole's first side (the grain lies right of the way).
void grainPixelBeside(const Ring& hole, double& px, double& py)
{
    const Corner a = hole[0], b = hole[1];
    const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
    const int x = dx > 0 ? a.x : dx < 0 ? a.x - 1 : dy > 0 ? a.x - 1 : a.x;
    const int y = dy > 0 ? a.y : dy < 0 ? a.y - 1 : dx > 0 ? a.y : a.y - 1;
    px = x + 0.5;
    py = y + 0.5;
}

// The rings of one grain into polygons: each hole goes to the smallest outer ring around the
// grain pixel beside it, which is the outer ring of its own part.
GrainOutline assemble(std::vector<Ring>& rings)
{
    GrainOutline grain;
    std::vector<Ring> holes;
    std::vector<std::int64_t> areas;
    for (Ring& r : rings) {
        const std::int64_t area = doubleSignedArea(r);
        if (area > 0) {
            grain.polygons.push_back({std::move(r), {}});
            areas.push_back(area);
        } else {
            holes.push_back(std::move(r));
        }
    }
    for (Ring& hole : holes) {
        std::size_t best = 0;
        if (grain.polygons.size() > 1) {
            double px = 0, py = 0;
            grainPixelBeside(hole, px, py);
            std::int64_t bestArea = -1;
            for (std::size_t k = 0; k < grain.polygons.size(); ++k)
                if ((bestArea < 0 || areas[k] < bestArea) && containsCentre(grain.polygons[k].outer, px, py)) {
                    best = k;
                    bestArea = areas[k];
                }
        }
        grain.polygons[best].holes.push_back(std::move(hole));
    }
    return grain;
}

} // namespace

std::int64_t doubleSignedArea(const Ring& ring)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        sum += static_cast<std::int64_t>(ring[j].x) * ring[i].y - static_cast<std::int64_t>(ring[i].x) * ring[j].y;
    return sum;
}

std::vector<GrainOutline> grainOutlines(const LabelImage& labels)
{
    std::uint32_t maxLabel = 0;
    for (std::size_t i = 0; i < labels.pixelCount(); ++i)
        maxLabel = std::max(maxLabel, labels.data[i]);
    std::vector<std::vector<Ring>> rings(maxLabel);
    Tracer tracer(labels);
    const int w = labels.width;
    for (int y = 0; y < labels.height; ++y) {
        const std::uint32_t* row = labels.data + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        const std::uint32_t* above = y ? row - w : nullptr;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t g = row[x];
            if (g == 0 || (above && above[x] == g) || tracer.topDone(x, y))
                continue;
            bool pinched = false;
            Ring ring = tracer.trace(g, x, y, pinched);
            if (pinched)
                splitAtRepeatedCorners(ring, rings[g - 1]);
            else
                rings[g - 1].push_back(std::move(ring));
        }
    }
    std::vector<GrainOutline> outlines(maxLabel);
    for (std::size_t k = 0; k < maxLabel; ++k)
        if (!rings[k].empty())
            outlines[k] = assemble(rings[k]);
    return outlines;
}

} // namespace morpho
