#include "cli/BatchMemory.h"

#include "cli/MemorySize.h"
#include "image/PictureDecoder.h"

namespace cli {

namespace {

// Measured peak of one picture's run in a batch, per pixel: the grey picture, the stretched
// picture (then the mask), the top-hat, the dilation's output, the labelling's tables and the
// per-grain moments; a PNG's decoding peaks a little below it. With a margin.
constexpr double kBytesPerPixel = 8.0;
// Per pair, whatever its size: thread stacks, the JSON, small tables.
constexpr std::uint64_t kBytesPerPair = 4u << 20;

} // namespace

PairSize pairSize(const analysis::ProjectPictures& pictures)
{
    PairSize size;
    for (std::size_t k = 0; k < 2; ++k) {
        unsigned long long w = 0, h = 0;
        if (pictures.errors[k].empty() && readPictureSize(pictures.paths[k].c_str(), w, h))
            size.pixels[k] = static_cast<std::uint64_t>(w) * h;
    }
    return size;
}

std::uint64_t estimatedBytes(const PairSize& size)
{
    return kBytesPerPair + static_cast<std::uint64_t>(kBytesPerPixel * static_cast<double>(size.pixels[0] + size.pixels[1]));
}

std::uint64_t defaultMemoryBudget()
{
    const std::uint64_t total = machineMemory();
    return total ? total / 2 : std::uint64_t{1} << 30;
}

} // namespace cli
