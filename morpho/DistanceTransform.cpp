#include "morpho/DistanceTransform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// The vertical pass in 32 bits (exact squared distances) or 16 bits (levels, half the memory).
// kFar: no zero in the column; +1 on it cannot wrap.
template <typename Column>
constexpr Column kFar = std::numeric_limits<Column>::max() / 2;

// out = distance to the nearest zero in the same column, kFar when the column has none.
template <typename Column>
void columnDistances(const unsigned char* mask, int width, int height, Column* out)
{
    const std::size_t w = static_cast<std::size_t>(width);
    for (std::size_t x = 0; x < w; ++x)
        out[x] = mask[x] ? kFar<Column> : 0;
    for (std::size_t y = 1; y < static_cast<std::size_t>(height); ++y) {
        const unsigned char* m = mask + y * w;
        const Column* above = out + (y - 1) * w;
        Column* row = out + y * w;
        for (std::size_t x = 0; x < w; ++x) // branch-free, so that it vectorises
            row[x] = static_cast<Column>(std::min<Column>(static_cast<Column>(above[x] + 1), kFar<Column>) &
                                         (Column{0} - static_cast<Column>(m[x] != 0)));
    }
    for (std::size_t y = static_cast<std::size_t>(height) - 1; y-- > 0;) {
        const Column* below = out + (y + 1) * w;
        Column* row = out + y * w;
        for (std::size_t x = 0; x < w; ++x)
            row[x] = std::min<Column>(row[x], static_cast<Column>(below[x] + 1));
    }
}

// Lower envelope of the parabolas (x - site)^2 + f(site) over the sites of one row.
class Envelope {
public:
    explicit Envelope(std::size_t capacity) : site_(capacity), height_(capacity), from_(capacity + 1) {}

    void clear() { count_ = 0; }

    void add(std::int64_t site, std::int64_t f)
    {
        while (count_ > 0) {
            const double s = meet(site_[count_ - 1], height_[count_ - 1], site, f);
            if (s > from_[count_ - 1]) {
                site_[count_] = site;
                height_[count_] = f;
                from_[count_] = s;
                ++count_;
                return;
            }
            --count_;
        }
        site_[0] = site;
        height_[0] = f;
        from_[0] = -std::numeric_limits<double>::infinity();
        count_ = 1;
    }

    bool empty() const { return count_ == 0; }

    // Calls write(k, squared distance) for x = first + k, x from first to last - 1.
    template <typename Write>
    void evaluate(std::int64_t first, std::int64_t last, Write&& write)
    {
        std::size_t k = 0;
        for (std::int64_t x = first; x < last; ++x) {
            while (k + 1 < count_ && from_[k + 1] <= static_cast<double>(x))
                ++k;
            const std::int64_t dx = x - site_[k];
            write(static_cast<std::size_t>(x - first), dx * dx + height_[k]);
        }
    }

private:
    // Abscissa where the parabola of site b starts to lie below the one of site a (a < b).
    static double meet(std::int64_t a, std::int64_t fa, std::int64_t b, std::int64_t fb)
    {
        return static_cast<double>((fb + b * b) - (fa + a * a)) / static_cast<double>(2 * (b - a));
    }

    std::vector<std::int64_t> site_, height_;
    std::vector<double> from_;
    std::size_t count_ = 0;
};

// Turns one row of vertical distances into out(squared distance), stretch by stretch of
// non-zero pixels; zero pixels keep their 0. Only the columns of the stretch and the zero (or
// picture edge) at each end can be nearest: any site past a zero is farther than that zero.
template <typename Column, typename Out>
void rowDistances(const unsigned char* mask, std::size_t width, Column* row, Envelope& envelope, Out&& out)
{
    std::size_t x = 0;
    while (x < width) {
        if (!mask[x]) { // already 0 from the vertical pass
            ++x;
            continue;
        }
        const std::size_t begin = x;
        while (x < width && mask[x])
            ++x;
        const std::size_t end = x; // one past the stretch
        envelope.clear();
        if (begin > 0)
            envelope.add(static_cast<std::int64_t>(begin) - 1, 0);
        for (std::size_t s = begin; s < end; ++s)
            if (row[s] != kFar<Column>)
                envelope.add(static_cast<std::int64_t>(s), static_cast<std::int64_t>(row[s]) * row[s]);
        if (end < width)
            envelope.add(static_cast<std::int64_t>(end), 0);
        Column* stretch = row + begin;
        if (envelope.empty()) {
            for (std::size_t k = 0; k < end - begin; ++k)
                stretch[k] = out(std::int64_t{-1});
            continue;
        }
        // The envelope holds its own copy of the heights, so the row can be overwritten.
        envelope.evaluate(static_cast<std::int64_t>(begin), static_cast<std::int64_t>(end),
                          [&](std::size_t k, std::int64_t d2) { stretch[k] = out(d2); });
    }
}

// Both passes; out(d2) gives the stored value of a squared distance, or of none (d2 < 0).
template <typename Column, typename Out>
void distances(const unsigned char* mask, int width, int height, Column* result, Out&& out)
{
    if (width <= 0 || height <= 0)
        return;
    const std::size_t w = static_cast<std::size_t>(width);
    columnDistances(mask, width, height, result);
    Envelope envelope(w + 2);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y)
        rowDistances(mask + y * w, w, result + y * w, envelope, out);
}

} // namespace

std::uint32_t distanceLevel(std::uint32_t squared)
{
    if (squared == kNoBackground)
        return 1;
    // Single precision is exact enough: levels differ by 1/16 pixel, far above its error.
    return static_cast<std::uint32_t>(kLevelsPerPixel * std::sqrt(static_cast<float>(squared)) + 0.5f);
}

void squaredDistanceTransform(const unsigned char* mask, int width, int height, std::uint32_t* out)
{
    distances(mask, width, height, out, [](std::int64_t d2) {
        return d2 < 0 ? kNoBackground : static_cast<std::uint32_t>(std::min<std::int64_t>(d2, kNoBackground - 1));
    });
}

void distanceLevelMap(const unsigned char* mask, int width, int height, std::uint16_t* out)
{
    // No site at all (no zero anywhere, or none within the 32767 pixels a 16-bit vertical pass
    // sees) reads as the farthest level.
    distances(mask, width, height, out, [](std::int64_t d2) {
        if (d2 < 0)
            return std::uint16_t{0xFFFF};
        const auto squared = static_cast<std::uint32_t>(std::min<std::int64_t>(d2, kNoBackground - 1));
        return static_cast<std::uint16_t>(std::min<std::uint32_t>(distanceLevel(squared), 0xFFFF));
    });
}

SquaredDistances squaredDistanceTransform(const GreyImage& mask)
{
    SquaredDistances out(static_cast<unsigned>(mask.width), static_cast<unsigned>(mask.height));
    squaredDistanceTransform(mask.data, mask.width, mask.height, out.data);
    return out;
}

Image<float> distanceTransform(const GreyImage& mask)
{
    const SquaredDistances squared = squaredDistanceTransform(mask);
    Image<float> out(static_cast<unsigned>(mask.width), static_cast<unsigned>(mask.height));
    for (std::size_t k = 0; k < squared.pixelCount(); ++k)
        out.data[k] = squared.data[k] == kNoBackground ? std::numeric_limits<float>::infinity()
                                                        : static_cast<float>(std::sqrt(static_cast<double>(squared.data[k])));
    return out;
}
