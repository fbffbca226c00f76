#include "morpho/DistanceTransform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Far enough that no real vertical distance reaches it, small enough that +1 cannot wrap.
constexpr std::uint32_t kFar = std::numeric_limits<std::uint32_t>::max() / 2;

// out = distance to the nearest zero in the same column, kFar when the column has none.
void columnDistances(const unsigned char* mask, int width, int height, std::uint32_t* out)
{
    const std::size_t w = static_cast<std::size_t>(width);
    for (std::size_t x = 0; x < w; ++x)
        out[x] = mask[x] ? kFar : 0;
    for (std::size_t y = 1; y < static_cast<std::size_t>(height); ++y) {
        const unsigned char* m = mask + y * w;
        const std::uint32_t* above = out + (y - 1) * w;
        std::uint32_t* row = out + y * w;
        for (std::size_t x = 0; x < w; ++x)
            row[x] = m[x] ? std::min(above[x] + 1, kFar) : 0;
    }
    for (std::size_t y = static_cast<std::size_t>(height) - 1; y-- > 0;) {
        const std::uint32_t* below = out + (y + 1) * w;
        std::uint32_t* row = out + y * w;
        for (std::size_t x = 0; x < w; ++x)
            row[x] = std::min(row[x], below[x] + 1);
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

    // Writes the envelope's value at x = first .. last - 1, in increasing x.
    void evaluate(std::int64_t first, std::int64_t last, std::uint32_t* out)
    {
        std::size_t k = 0;
        for (std::int64_t x = first; x < last; ++x) {
            while (k + 1 < count_ && from_[k + 1] <= static_cast<double>(x))
                ++k;
            const std::int64_t dx = x - site_[k];
            const std::int64_t d2 = dx * dx + height_[k];
            *out++ = static_cast<std::uint32_t>(std::min<std::int64_t>(d2, kNoBackground - 1));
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

// Turns one row of vertical distances into squared distances, stretch by stretch of non-zero
// pixels. Only the columns of the stretch and the zero (or picture edge) at each end can be
// nearest: any site past a zero is farther than that zero.
void rowDistances(const unsigned char* mask, std::size_t width, std::uint32_t* row, Envelope& envelope)
{
    std::size_t x = 0;
    while (x < width) {
        if (!mask[x]) {
            row[x++] = 0;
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
            if (row[s] != kFar)
                envelope.add(static_cast<std::int64_t>(s), static_cast<std::int64_t>(row[s]) * row[s]);
        if (end < width)
            envelope.add(static_cast<std::int64_t>(end), 0);
        if (envelope.empty()) {
            std::fill(row + begin, row + end, kNoBackground);
            continue;
        }
        // The envelope holds its own copy of the heights, so the row can be overwritten.
        envelope.evaluate(static_cast<std::int64_t>(begin), static_cast<std::int64_t>(end), row + begin);
    }
}

} // namespace

void squaredDistanceTransform(const unsigned char* mask, int width, int height, std::uint32_t* out)
{
    if (width <= 0 || height <= 0)
        return;
    const std::size_t w = static_cast<std::size_t>(width);
    columnDistances(mask, width, height, out);
    Envelope envelope(w + 2);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y)
        rowDistances(mask + y * w, w, out + y * w, envelope);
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
