// SPDX-License-Identifier: GPL-3.0-or-later
// How well each detector finds the grains of real photographs, against a reference segmentation
// of each: for every `<name>_reference.png` of a folder (0 background, 1 grain, 2 grain edge;
// the grains are the 4-connected regions of 1) and its photograph `<name>.jpg` (or .png, .tif),
// the one-to-one matches at IoU >= 0.5, the count and D16/D50/D84 of the b-axis in mm over the
// grains of at least 20 pixels, with each detector's processor time; then where the errors are,
// and the same detections against each reference's grains given back the nearer half of the
// edge band drawn along their outlines.
//   photo_accuracy [folder] [--scale name=mm_per_px]... [--save dir] [--resize 2|-2] [--synth seed]... [--light]
// The folder defaults to ../shared/real from the repository root; --save writes each
// detector's mask and the photo detector's steps there as PGM. --synth adds the photo-like
// synthetic scene of that seed, as `graniva-cli synth --scene photo --size 1600x1200 --seed N`
// draws it, scored against its truth labels (sizes in pixels): a scene no constant was fitted to.
// --light adds each photograph under other light against the same reference: darker (x 0.55),
// tone curves (gamma 1.6, and the milder 1.25 and 0.8 that tell one camera's rendering from
// another's), light falling off across it to 0.45, a warm cast, its left half in a shadow of
// 0.45, and sensor noise (sigma 12).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "analysis/measure/SegmentationScore.h"
#include "cli/Synth.h"
#include "image/PictureDecoder.h"

namespace {

namespace fs = std::filesystem;
using analysis::chain::Detector;
using analysis::measure::MatchScore;
using analysis::measure::Segmentation;
using analysis::measure::SizeFigures;

constexpr std::int64_t kMinGrainPixels = 20;
constexpr unsigned char kReferenceGrain = 1, kReferenceEdge = 2;

struct Settings {
    fs::path folder = fs::path(GRANIVA_SOURCE_DIR) / ".." / "shared" / "real";
    // mm per pixel of the photographs, from their scale cards.
    std::map<std::string, double> scales = {{"barton_creek", 0.305}, {"torrey_pines_beach", 1.13}};
    std::optional<fs::path> saveDir;
    // Pictures and references enlarged (2) or reduced (-2) by this factor, the scale following:
    // the figures should barely move, and an enlarged 2000 x 1500 photo is a 12 MP one.
    int resize = 1;
    std::vector<unsigned> synthSeeds;
    bool otherLight = false;
};

// The same photograph under other light, to see how much the figures depend on it.
enum class Light { AsTaken, Darker, ToneCurve, ToneMild, ToneLifted, FallingOff, Warm, HalfInShadow, Noisy };

struct Photo {
    std::string name;
    fs::path picture, reference; // empty for a synthetic scene
    double mmPerPx = 0;
    unsigned seed = 0;
    Light light = Light::AsTaken;
};

struct Row {
    std::string photo, detector;
    MatchScore match;
    SizeFigures size;
    double seconds = 0;
    bool isReference = false;
    analysis::measure::ErrorBreakdown errors;
    std::optional<MatchScore> againstBand; // against the reference given its half edge band
};

// A photograph's reference given back the nearer half of its edge band.
struct BandedReference {
    std::string photo;
    double bandWidth = 0;
    int steps = 0;
    Segmentation grains;
    SizeFigures size;
};

[[noreturn]] void usage(const char* why)
{
    std::fprintf(stderr, "photo_accuracy: %s\nusage: photo_accuracy [folder] [--scale name=mm_per_px]... [--save dir] [--resize 2|-2] [--synth seed]... [--light]\n",
                 why);
    std::exit(2);
}

Settings parse(int argc, char** argv)
{
    Settings s;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--scale" && k + 1 < argc) {
            const std::string v = argv[++k];
            const std::size_t eq = v.find('=');
            if (eq == std::string::npos)
                usage("--scale wants name=mm_per_px");
            s.scales[v.substr(0, eq)] = std::atof(v.c_str() + eq + 1);
        } else if (arg == "--resize" && k + 1 < argc) {
            s.resize = std::atoi(argv[++k]);
            if (s.resize == 0 || s.resize == -1)
                s.resize = 1;
        } else if (arg == "--synth" && k + 1 < argc) {
            s.synthSeeds.push_back(static_cast<unsigned>(std::atoi(argv[++k])));
        } else if (arg == "--light") {
            s.otherLight = true;
        } else if (arg == "--save" && k + 1 < argc) {
            s.saveDir = argv[++k];
        } else if (!arg.empty() && arg[0] != '-') {
            s.folder = arg;
        } else {
            usage(("unknown argument " + arg).c_str());
        }
    }
    return s;
}

std::optional<fs::path> pictureOf(const fs::path& folder, const std::string& name)
{
    for (const char* ext : {".jpg", ".jpeg", ".JPG", ".png", ".tif", ".tiff"}) {
        const fs::path p = folder / (name + ext);
        if (fs::exists(p))
            return p;
    }
    return std::nullopt;
}

std::vector<Photo> photosIn(const Settings& s)
{
    const std::string suffix = "_reference.png";
    std::vector<Photo> photos;
    for (const fs::directory_entry& e : fs::directory_iterator(s.folder)) {
        const std::string file = e.path().filename().string();
        if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string name = file.substr(0, file.size() - suffix.size());
        const std::optional<fs::path> picture = pictureOf(s.folder, name);
        const auto scale = s.scales.find(name);
        if (!picture || scale == s.scales.end()) {
            std::fprintf(stderr, "skipped %s: %s\n", name.c_str(), picture ? "no scale (--scale)" : "no photograph");
            continue;
        }
        photos.push_back({name, *picture, e.path(), scale->second});
    }
    std::sort(photos.begin(), photos.end(), [](const Photo& a, const Photo& b) { return a.name < b.name; });
    return photos;
}

// Labelled grains as a 0/255 mask: a grain pixel whose right or lower neighbour belongs to
// another grain is left 0, so touching grains stay 4-apart.
template <typename LabelAt>
GreyImage apartMask(int w, int h, LabelAt at)
{
    GreyImage mask(static_cast<unsigned>(w), static_cast<unsigned>(h), 0);
    auto label = [&](int x, int y) { return x < w && y < h ? at(x, y) : 0; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto id = label(x, y), right = label(x + 1, y), down = label(x, y + 1);
            const bool apart = (right != 0 && right != id) || (down != 0 && down != id);
            mask.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = id != 0 && !apart ? 255 : 0;
        }
    return mask;
}

// The reference's values (0 background, 1 grain, 2 grain edge): the blue channel of the decoded
// grey PNG holds them.
GreyImage referenceValues(const fs::path& file)
{
    ImgCouleur decoded;
    std::string error;
    if (!decodePicture(file.string().c_str(), decoded, &error))
        usage(error.c_str());
    GreyImage values(static_cast<unsigned>(decoded.width), static_cast<unsigned>(decoded.height), 0);
    for (std::size_t k = 0; k < decoded.pixelCount(); ++k)
        values.data[k] = static_cast<unsigned char>(decoded.data[k] & 0xFFu);
    return values;
}

// The reference's grains as a 0/255 mask: the pixels of value 1.
GreyImage referenceMask(const GreyImage& values)
{
    GreyImage mask(static_cast<unsigned>(values.width), static_cast<unsigned>(values.height), 0);
    for (std::size_t k = 0; k < values.pixelCount(); ++k)
        mask.data[k] = values.data[k] == kReferenceGrain ? 255 : 0;
    return mask;
}

// The mean width of the edge band: its pixels over the grains' outline pixels.
double edgeBandWidth(const GreyImage& values)
{
    const int w = values.width, h = values.height;
    auto grain = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && values.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] == kReferenceGrain;
    };
    std::size_t band = 0, outline = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            band += values.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] == kReferenceEdge;
            outline += grain(x, y) && !(grain(x - 1, y) && grain(x + 1, y) && grain(x, y - 1) && grain(x, y + 1));
        }
    return outline ? static_cast<double>(band) / static_cast<double>(outline) : 0;
}

// The reference's grains given back the nearer half of the edge band that the peer draws along
// every outline, half inside the stone and half outside: each grain grows over edge pixels only,
// one 4-neighbour step at a time, for half the band's mean width.
GreyImage withHalfEdgeBand(const GreyImage& values, int steps)
{
    const int w = values.width, h = values.height;
    Image<std::int32_t> labels = analysis::measure::segmentationOf(referenceMask(values), 1).labels;
    auto at = [&](int x, int y) -> std::int32_t& {
        return labels.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    };
    for (int step = 0; step < steps; ++step) {
        const Image<std::int32_t> before = labels;
        auto was = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < w && y < h ? before.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] : 0;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (was(x, y) != 0 || values.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] != kReferenceEdge)
                    continue;
                for (const std::int32_t n : {was(x - 1, y), was(x + 1, y), was(x, y - 1), was(x, y + 1)})
                    if (n != 0) {
                        at(x, y) = n;
                        break;
                    }
            }
    }
    return apartMask(w, h, at);
}

synth::Result syntheticScene(unsigned seed)
{
    synth::Options o;
    o.scene = synth::Scene::Photo;
    o.width = 1600;
    o.height = 1200;
    o.seed = seed;
    o.grains = o.width * o.height / 4000;
    return synth::make(o);
}

GreyImage truthMask(const synth::Result& scene)
{
    const int w = scene.picture.width;
    return apartMask(w, scene.picture.height, [&](int x, int y) {
        return scene.labels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    });
}

// How much light falls at (x, y) of a w x h picture, and the change of each channel, for a variant.
double lightAt(Light light, int x, int w)
{
    switch (light) {
    case Light::Darker:
        return 0.55;
    case Light::FallingOff:
        return 0.45 + 0.55 * x / std::max(1, w - 1);
    case Light::HalfInShadow: // soft-edged, as a shadow cast from a metre away
        return 0.45 + 0.55 * std::clamp((x - w / 2 + 12) / 24.0, 0.0, 1.0);
    default:
        return 1;
    }
}

// The exponent of a variant's tone curve (1: none).
double gammaOf(Light light)
{
    switch (light) {
    case Light::ToneCurve:
        return 1.6;
    case Light::ToneMild:
        return 1.25;
    case Light::ToneLifted:
        return 0.8;
    default:
        return 1;
    }
}

ImgCouleur underLight(ImgCouleur picture, Light light)
{
    if (light == Light::AsTaken)
        return picture;
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0, 12);
    const std::array<double, 3> cast = light == Light::Warm ? std::array<double, 3>{1.1, 1.0, 0.8} : std::array<double, 3>{1, 1, 1};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            std::uint32_t& c = picture.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)];
            const double l = lightAt(light, x, picture.width);
            std::uint32_t out = 0;
            for (int ch = 0; ch < 3; ++ch) {
                double v = (c >> (16 - 8 * ch) & 0xFFu) * l * cast[static_cast<std::size_t>(ch)];
                if (gammaOf(light) != 1)
                    v = 255 * std::pow(v / 255, gammaOf(light));
                if (light == Light::Noisy)
                    v += noise(random);
                out |= static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << (16 - 8 * ch);
            }
            c = out;
        }
    return picture;
}

ImgCouleur pictureOf(const Photo& photo)
{
    if (photo.picture.empty())
        return syntheticScene(photo.seed).picture;
    ImgCouleur picture;
    std::string error;
    if (!decodePicture(photo.picture.string().c_str(), picture, &error))
        usage(error.c_str());
    return underLight(std::move(picture), photo.light);
}

// The reference's grains: a synthetic scene's truth, or the grains among a photograph's
// reference `values`.
GreyImage referenceOf(const Photo& photo, const GreyImage& values)
{
    return photo.picture.empty() ? truthMask(syntheticScene(photo.seed)) : referenceMask(values);
}

// Nearest pixel: enlarging by n repeats each pixel n x n times, reducing by n keeps every n-th.
template <typename Raster>
Raster resized(const Raster& in, int factor)
{
    if (factor == 1)
        return in;
    const int w = factor > 0 ? in.width * factor : in.width / -factor;
    const int h = factor > 0 ? in.height * factor : in.height / -factor;
    Raster out(static_cast<unsigned>(w), static_cast<unsigned>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = factor > 0 ? x / factor : x * -factor, sy = factor > 0 ? y / factor : y * -factor;
            out.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                in.data[static_cast<std::size_t>(sy) * static_cast<std::size_t>(in.width) + static_cast<std::size_t>(sx)];
        }
    return out;
}

double scaleFactor(int resize) { return resize > 0 ? 1.0 / resize : -resize; }

double seconds(std::clock_t from) { return static_cast<double>(std::clock() - from) / CLOCKS_PER_SEC; }

// The photograph with the outline of every detected grain in red, to see where a detector fails.
void saveOutlines(const Photo& photo, const GreyImage& mask, const std::string& file)
{
    ImgCouleur picture = pictureOf(photo);
    if (picture.width != mask.width)
        return; // resized runs have no outline picture
    const int w = mask.width, h = mask.height;
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask.data[y * w + x] == 255; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (in(x, y) && !(in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1)))
                picture.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                    0xFF0000u;
    picture.savePPM(file.c_str());
}

void saveSteps(const Settings& s, const Photo& photo, const char* detector, const analysis::chain::Stages& stages)
{
    if (!s.saveDir)
        return;
    fs::create_directories(*s.saveDir);
    const std::string stem = (*s.saveDir / (photo.name + "-" + detector)).string();
    stages.mask.save((stem + "-mask.pgm").c_str(), "PGM");
    saveOutlines(photo, stages.mask, stem + "-outlines.ppm");
    for (const analysis::chain::StageStep& step : stages.steps)
        step.picture.save((stem + "-" + step.name + ".pgm").c_str(), "PGM");
}

Row scoreDetector(const Settings& s, const Photo& photo, const Segmentation& reference, Detector detector,
                  const BandedReference* banded)
{
    analysis::chain::ChainParams params = analysis::chain::firstWorker();
    params.detector = detector;
    analysis::chain::ChainOptions options;
    options.keepStages = true;
    options.paintRegions = false;
    const ImgCouleur picture = resized(pictureOf(photo), s.resize);
    const std::clock_t start = std::clock();
    const analysis::chain::ChainResult result = analysis::chain::run(picture, params, options);
    Row row{photo.name, analysis::chain::detectorName(detector), {}, {}, seconds(start), false, {}, {}};
    saveSteps(s, photo, row.detector.c_str(), *result.stages);
    const Segmentation found = analysis::measure::segmentationOf(result.stages->mask, kMinGrainPixels);
    row.match = analysis::measure::matchOneToOne(reference, found);
    row.errors = analysis::measure::errorBreakdown(reference, found);
    row.size = analysis::measure::sizeFigures(found, photo.mmPerPx * scaleFactor(s.resize));
    if (banded)
        row.againstBand = analysis::measure::matchOneToOne(banded->grains, found);
    return row;
}

double relative(double value, double reference) { return reference != 0 ? (value - reference) / reference : 0; }

void printHeading()
{
    std::printf("| photo | detector | precision | recall | F1 | count | D16 mm | D50 mm | D84 mm | count err | "
                "D50 err | D84 err | time s |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
}

void printRow(const Row& row, const SizeFigures& reference)
{
    if (row.isReference) {
        std::printf("| %s | reference | | | | %d | %.1f | %.1f | %.1f | | | | |\n", row.photo.c_str(), row.size.count,
                    row.size.d16, row.size.d50, row.size.d84);
        return;
    }
    std::printf("| %s | %s | %.3f | %.3f | %.3f | %d | %.1f | %.1f | %.1f | %+.0f%% | %+.0f%% | %+.0f%% | %.2f |\n",
                row.photo.c_str(), row.detector.c_str(), row.match.precision, row.match.recall, row.match.f1,
                row.size.count, row.size.d16, row.size.d50, row.size.d84,
                100 * relative(row.size.count, reference.count), 100 * relative(row.size.d50, reference.d50),
                100 * relative(row.size.d84, reference.d84), row.seconds);
}

// Where each detector's unmatched grains went, the reference's side first.
void printErrors(const std::vector<Row>& rows)
{
    std::printf("\nWhere the errors are (reference grains: matched, absorbed into a larger region, split, missed, "
                "other; detected regions: matched, fragments of one grain, merges of several, outside every grain, "
                "other):\n\n");
    std::printf("| photo | detector | ref matched | absorbed | split | missed | ref other | det matched | fragments | "
                "merges | outside | det other |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& r : rows) {
        const analysis::measure::ErrorBreakdown& e = r.errors;
        std::printf("| %s | %s | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d |\n", r.photo.c_str(), r.detector.c_str(),
                    e.referenceMatched, e.absorbed, e.split, e.missed, e.referenceOther, e.detectedMatched, e.fragments,
                    e.merges, e.outside, e.detectedOther);
    }
}

std::optional<BandedReference> bandedReference(const Settings& s, const Photo& photo, const GreyImage& fullSize)
{
    if (photo.picture.empty() || photo.light != Light::AsTaken)
        return std::nullopt;
    // Grown at the size it is scored at: a reduced grown reference would lose the lines between grains.
    const GreyImage values = resized(fullSize, s.resize);
    BandedReference b{photo.name, edgeBandWidth(values), 0, {}, {}};
    b.steps = std::max(1, static_cast<int>(std::lround(b.bandWidth / 2)));
    b.grains = analysis::measure::segmentationOf(withHalfEdgeBand(values, b.steps), kMinGrainPixels);
    b.size = analysis::measure::sizeFigures(b.grains, photo.mmPerPx * scaleFactor(s.resize));
    return b;
}

// The same detections against the references given their half edge band: how much of the
// figures is the reference's way of drawing an outline.
void printAgainstBand(const std::vector<BandedReference>& banded, const std::vector<Row>& rows)
{
    if (banded.empty())
        return;
    std::printf("\nAgainst the reference's grains given back the nearer half of its edge band (the band of value 2 "
                "that the peer draws along every outline, half in the stone; its grains, the pixels of value 1, "
                "stop short of the stone's edge):\n\n");
    std::printf("| photo | band px | grown px | detector | precision | recall | F1 | count | D16 mm | D50 mm | D84 mm | "
                "D50 err | D84 err |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const BandedReference& b : banded) {
        std::printf("| %s | %.1f | %d | reference | | | | %d | %.1f | %.1f | %.1f | | |\n", b.photo.c_str(), b.bandWidth,
                    b.steps, b.size.count, b.size.d16, b.size.d50, b.size.d84);
        for (const Row& r : rows)
            if (r.photo == b.photo && r.againstBand)
                std::printf("| %s | | | %s | %.3f | %.3f | %.3f | %d | %.1f | %.1f | %.1f | %+.0f%% | %+.0f%% |\n",
                            r.photo.c_str(), r.detector.c_str(), r.againstBand->precision, r.againstBand->recall,
                            r.againstBand->f1, r.size.count, r.size.d16, r.size.d50, r.size.d84,
                            100 * relative(r.size.d50, b.size.d50), 100 * relative(r.size.d84, b.size.d84));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const Settings s = parse(argc, argv);
    if (!fs::is_directory(s.folder))
        usage(("no folder " + s.folder.string()).c_str());
    std::vector<Photo> photos = photosIn(s);
    if (s.otherLight) {
        const std::vector<Photo> real = photos;
        const std::pair<Light, const char*> lights[] = {
            {Light::Darker, "darker"},
            {Light::ToneCurve, "tone-curve"},
            {Light::ToneMild, "tone-curve-mild"},
            {Light::ToneLifted, "tone-curve-lifted"},
            {Light::FallingOff, "light-falling-off"},
            {Light::Warm, "warm-cast"},
            {Light::HalfInShadow, "half-in-shadow"},
            {Light::Noisy, "noisy"}};
        for (const Photo& p : real)
            for (const auto& [light, name] : lights) {
                Photo variant = p;
                variant.name = p.name + " " + name;
                variant.light = light;
                photos.push_back(variant);
            }
    }
    for (const unsigned seed : s.synthSeeds)
        photos.push_back({"synth_seed" + std::to_string(seed), {}, {}, 1.0, seed, Light::AsTaken});
    if (photos.empty())
        usage("no photograph with a reference");
    printHeading();
    std::vector<Row> rows;
    std::vector<BandedReference> banded;
    for (const Photo& photo : photos) {
        const GreyImage values = photo.picture.empty() ? GreyImage() : referenceValues(photo.reference);
        if (std::optional<BandedReference> b = bandedReference(s, photo, values))
            banded.push_back(std::move(*b));
        const BandedReference* band = !banded.empty() && banded.back().photo == photo.name ? &banded.back() : nullptr;
        const Segmentation reference =
            analysis::measure::segmentationOf(resized(referenceOf(photo, values), s.resize), kMinGrainPixels);
        Row ref{photo.name, "reference", {}, analysis::measure::sizeFigures(reference, photo.mmPerPx * scaleFactor(s.resize)), 0, true, {}, {}};
        printRow(ref, ref.size);
        for (Detector d : {Detector::TopHat, Detector::Photo}) {
            rows.push_back(scoreDetector(s, photo, reference, d, band));
            printRow(rows.back(), ref.size);
        }
        std::fflush(stdout);
    }
    printErrors(rows);
    printAgainstBand(banded, rows);
    return 0;
}
