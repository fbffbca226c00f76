// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/batch/BatchMemory.h"

#include <cstdio>
#include <string>

#include "analysis/batch/MemorySize.h"
#include "image/FileIO.h"
#include "image/PictureDecoder.h"

namespace analysis::batch {

namespace {

// Peak resident bytes per pixel of one picture in a batch, measured on 12-megapixel pictures
// with the buffers of the pair before still held, rounded up: Netpbm files are read straight
// into the grey picture (5.2 measured), JPEG pictures are decoded to colour planes first (9.1),
// PNG and the other formats inflate and unfilter into buffers of their own (10.7).
constexpr double kNetpbmBytes = 6.0;
constexpr double kJpegBytes = 10.0;
constexpr double kOtherBytes = 12.0;
// With the separation of touching grains, per pixel of a picture that has it: the mask's runs
// and regions, listed once more for the separation, about 64 bytes per run where the mask is
// noise. Measured 6.6 on the tiled gravel pictures of the batch tests (the second picture's
// mask is noisy), 3.2 on a dense synthetic pair, 2.0 on the gravel mosaic; rounded up. A mask
// that is noise everywhere would need several times more.
constexpr double kSplitBytes = 8.0;
// With the photo detector, per pixel of a picture that has it: the picture is decoded in colour
// (4 bytes a pixel, kept while the detector runs) beside the grey picture, and the detector's
// rasters come on top. Most pictures are worked on reduced, but one of small grains is worked
// on at full size. Measured (peak of graniva-cli measure against the top-hat's): +21 on a
// 12-megapixel photo-like scene of stones on sand, +34 on the 3-megapixel tiled gravel of the
// batch tests (small grains); rounded up.
constexpr double kPhotoBytes = 36.0;
// With a region of interest: its mask and the grain mask cut to it, a byte a pixel each.
constexpr double kRoiBytes = 2.0;
// With an edit file: the label picture kept for it, the editor's copy (the replay is all or
// nothing) and the repainted region picture. Measured +144 MB on a pair of 12-megapixel
// pictures whether one of them or both had an edit file: 12 a pixel of one picture, counted
// here for each edited picture, which errs on the safe side.
constexpr double kEditBytes = 12.0;
// Per pair, whatever its size: thread stacks, the JSON, small tables.
constexpr std::uint64_t kBytesPerPair = 4u << 20;

double bytesPerPixel(const std::string& path)
{
    unsigned char head[2] = {};
    std::string why;
    const fileio::FilePtr f = fileio::open(path.c_str(), "rb", why);
    const std::size_t got = f ? std::fread(head, 1, sizeof head, f.get()) : 0;
    if (got == 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6')
        return kNetpbmBytes;
    if (got == 2 && head[0] == 0xFF && head[1] == 0xD8)
        return kJpegBytes;
    return kOtherBytes;
}

} // namespace

PairSize pairSize(const rundir::ProjectPictures& pictures)
{
    PairSize size;
    for (std::size_t k = 0; k < 2; ++k) {
        unsigned long long w = 0, h = 0;
        if (pictures.errors[k].empty() && readPictureSize(pictures.paths[k].c_str(), w, h)) {
            size.pixels[k] = static_cast<std::uint64_t>(w) * h;
            size.bytesPerPixel[k] = bytesPerPixel(pictures.paths[k]);
        }
    }
    return size;
}

std::uint64_t estimatedBytes(const PairSize& size, const results::AnalysisParams& params,
                             const std::array<bool, 2>& edited)
{
    double bytes = 0;
    for (std::size_t k = 0; k < 2; ++k)
        bytes += (size.bytesPerPixel[k] + (params.pictures[k].split ? kSplitBytes : 0.0) +
                  (params.pictures[k].detector == chain::Detector::Photo ? kPhotoBytes : 0.0) +
                  (params.pictures[k].roi.empty() ? 0.0 : kRoiBytes) + (edited[k] ? kEditBytes : 0.0)) *
                 static_cast<double>(size.pixels[k]);
    return kBytesPerPair + static_cast<std::uint64_t>(bytes);
}

std::uint64_t defaultMemoryBudget()
{
    const std::uint64_t total = machineMemory();
    return total ? total / 2 : std::uint64_t{1} << 30;
}

} // namespace analysis::batch
