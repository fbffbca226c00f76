// SPDX-License-Identifier: GPL-3.0-or-later
// Grains cut by the edge of the picture or of the region of interest, through the whole chain of
// both detectors: each grain's flag against a look at every one of its pixels, the distribution
// against the one of the grains that are not cut, and nothing counted outside the region.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "cli/SynthPhoto.h"
#include "image/PictureDecoder.h"
#include "morpho/PictureFixtures.h"

namespace {

using analysis::chain::ChainParams;
using analysis::chain::Detector;
using morpho::PolygonPoint;

// The columns and rows each detector leaves empty along the picture's sides (checked below:
// no grain pixel lies in them).
int frameOf(Detector detector)
{
    return detector == Detector::TopHat ? 2 : 1;
}

ImgCouleur decoded(const std::string& path)
{
    ImgCouleur picture;
    std::string error;
    EXPECT_TRUE(decodePicture(path.c_str(), picture, &error)) << error;
    return picture;
}

// A photo-like scene cropped out of a larger one, so that stones are cut by its frame.
ImgCouleur synthPhoto()
{
    synth::Options options;
    options.scene = synth::Scene::Photo;
    options.width = 440;
    options.height = 340;
    options.grains = 90;
    options.seed = 4;
    ImgCouleur scene(options.width, options.height);
    std::vector<int> owner(scene.pixelCount(), 0);
    synth::Random random(options.seed);
    synth::drawPhotoScene(scene, owner, options, random);
    const int left = 50, top = 40;
    ImgCouleur picture(340, 260);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.data[y * picture.width + x] = scene.data[(y + top) * scene.width + x + left];
    return picture;
}

struct Subject {
    std::string name;
    std::function<ImgCouleur()> picture;
    Detector detector;
};

std::vector<Subject> subjects()
{
    const std::string root = GRANIVA_SOURCE_DIR;
    std::vector<Subject> out = {
        {"sample before rain, top-hat", [=] { return decoded(root + "/VX_project/avant.ppm"); }, Detector::TopHat},
        {"sample after rain, top-hat", [=] { return decoded(root + "/VX_project/apres.ppm"); }, Detector::TopHat},
        {"photo-like scene, photo", synthPhoto, Detector::Photo},
        {"photo-like scene, top-hat", synthPhoto, Detector::TopHat},
    };
    // The reference photographs, where this checkout sits beside them.
    const std::filesystem::path real = std::filesystem::path(root) / "../shared/real";
    for (const char* name : {"barton_creek.jpg", "torrey_pines_beach.jpg"})
        if (std::filesystem::exists(real / name))
            out.push_back({name, [p = (real / name).string()] { return decoded(p); }, Detector::Photo});
    return out;
}

// Whether pixel (x, y) may hold a grain: inside the picture less the detector's frame and inside
// the region of interest (pixel centres, even-odd rule, drawn independently of the chain).
bool analysable(const GreyImage& inside, int frame, long x, long y)
{
    if (x < frame || y < frame || x >= inside.width - frame || y >= inside.height - frame)
        return false;
    return inside.data[y * inside.width + x] != 0;
}

void checkEdgeFlags(const Subject& subject, const std::vector<PolygonPoint>& roi)
{
    SCOPED_TRACE(subject.name + (roi.empty() ? "" : ", region of interest"));
    const ImgCouleur picture = subject.picture();
    ChainParams params = analysis::chain::firstWorker();
    params.detector = subject.detector;
    params.roi = roi;
    analysis::chain::ChainOptions options;
    options.keepStages = true;
    const analysis::chain::ChainResult r = analysis::chain::run(picture, params, options);
    ASSERT_TRUE(r.ok);
    const GreyImage inside = roi.empty() ? GreyImage(static_cast<unsigned>(picture.width),
                                                     static_cast<unsigned>(picture.height), 255)
                                         : morpho::polygonMask(roi, static_cast<unsigned>(picture.width),
                                                               static_cast<unsigned>(picture.height));
    const int frame = frameOf(subject.detector);
    const GreyImage& mask = r.stages->mask;
    const auto regions = fixtures::regionsByFlood(mask);
    ASSERT_EQ(regions.size(), r.grains.size());
    int cut = 0;
    std::vector<analysis::measure::Grain> whole;
    for (std::size_t k = 0; k < regions.size(); ++k) {
        bool edge = false;
        for (const std::size_t p : regions[k]) {
            const long x = static_cast<long>(p % static_cast<std::size_t>(mask.width));
            const long y = static_cast<long>(p / static_cast<std::size_t>(mask.width));
            ASSERT_TRUE(analysable(inside, frame, x, y)) << "a grain pixel outside the analysed area at " << x << "," << y;
            edge = edge || !analysable(inside, frame, x - 1, y) || !analysable(inside, frame, x + 1, y) ||
                   !analysable(inside, frame, x, y - 1) || !analysable(inside, frame, x, y + 1);
        }
        ASSERT_EQ(static_cast<std::int64_t>(regions[k].size()), r.grains[k].area) << "grain " << k + 1;
        EXPECT_EQ(r.grains[k].touchesEdge, edge) << "grain " << k + 1;
        cut += edge && r.grains[k].area >= params.minGrainPx;
        if (!edge)
            whole.push_back(r.grains[k]);
    }
    EXPECT_GT(cut, 0) << "no grain cut: the case shows nothing";
    EXPECT_EQ(r.distribution.edgeGrains, cut);
    const analysis::measure::Distribution expected = analysis::measure::distributionOf(whole, params.minGrainPx, true);
    EXPECT_EQ(r.distribution.count, expected.count);
    EXPECT_EQ(r.distribution.bAxis, expected.bAxis);
    EXPECT_EQ(r.distribution.equivDiameter, expected.equivDiameter);

    // Asked for, the cut grains are counted as well.
    params.includeEdgeGrains = true;
    const analysis::chain::ChainResult all = analysis::chain::run(picture, params);
    EXPECT_EQ(all.distribution.count, r.distribution.count + cut);
    EXPECT_EQ(all.distribution.edgeGrains, cut);
}

} // namespace

TEST(EdgeGrains, FlagsMatchEveryGrainsPixels)
{
    for (const Subject& subject : subjects())
        checkEdgeFlags(subject, {});
}

TEST(EdgeGrains, RegionOfInterestCutsAndFlags)
{
    for (const Subject& subject : subjects()) {
        const ImgCouleur picture = subject.picture();
        const double w = picture.width, h = picture.height;
        checkEdgeFlags(subject, {{w * 0.2, h * 0.1}, {w * 0.75, h * 0.1}, {w * 0.75, h * 0.8}, {w * 0.2, h * 0.8}});
        checkEdgeFlags(subject, {{w * 0.1, h * 0.5}, {w * 0.5, h * 0.05}, {w * 0.95, h * 0.6}, {w * 0.4, h * 0.95}});
    }
}

TEST(EdgeGrains, NothingIsPaintedOutsideTheRegionOfInterest)
{
    const ImgCouleur picture = decoded(std::string(GRANIVA_SOURCE_DIR) + "/VX_project/avant.ppm");
    ChainParams params = analysis::chain::firstWorker();
    const analysis::chain::ChainResult whole = analysis::chain::run(picture, params);
    params.roi = {{40, 30}, {200, 30}, {200, 150}, {40, 150}};
    const analysis::chain::ChainResult part = analysis::chain::run(picture, params);
    ASSERT_TRUE(whole.ok && part.ok);
    EXPECT_LT(part.grains.size(), whole.grains.size());
    std::size_t paintedOutside = 0;
    const std::uint32_t ground = part.regions.data[0];
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if ((x < 40 || x >= 200 || y < 30 || y >= 150) && part.regions.data[y * picture.width + x] != ground)
                ++paintedOutside;
    EXPECT_EQ(paintedOutside, 0u);
    for (const analysis::measure::Grain& g : part.grains) {
        EXPECT_GE(g.bboxX, 40u);
        EXPECT_LE(g.bboxX + g.bboxW, 200u);
    }
}
