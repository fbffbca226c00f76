// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/DetectionChain.h"

#include <algorithm>
#include <stdexcept>

#include "analysis/io/Paths.h"
#include "analysis/chain/ChainParamsLimits.h"
#include "analysis/chain/ChainWorkspace.h"
#include "image/PictureDecoder.h"
#include "morpho/EStruct.h"
#include "morpho/GrainSeparation.h"
#include "morpho/FiltersInto.h"
#include "morpho/Intensity.h"
#include "morpho/Labelling.h"
#include "morpho/RegionMoments.h"

namespace analysis::chain {

namespace {

EStruct square(unsigned dim)
{
    EStruct e(dim, 1.0);
    e.set(1);
    return e;
}

GreyImage toGrey(const ImgCouleur& picture)
{
    GreyImage grey(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    const std::size_t n = picture.pixelCount();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = picture.data[i];
        grey.data[i] = static_cast<unsigned char>(((p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu)) / 3);
    }
    return grey;
}

// Levels are compared as bytes: against an int the compiler widens every pixel to 32 bits
// and the pass takes four times as long. A level of 255 keeps nothing, as it should.
unsigned char byteLevel(int level)
{
    return static_cast<unsigned char>(std::clamp(level, kLevels.lo, kLevels.hi));
}

// In place: 255 where the pixel is strictly above `level`, else 0.
void keepAbove(GreyImage& image, unsigned char level)
{
    const std::size_t n = image.pixelCount();
    unsigned char* p = image.data;
    for (std::size_t i = 0; i < n; ++i)
        p[i] = p[i] > level ? 255 : 0;
}

// In place: mask = (mask > level) + (other > otherLevel) as 0/255 masks, saturated, i.e. their
// union. One pass instead of two thresholds and a sum: the rasters are far larger than the
// caches, so each pass costs its memory traffic. A mask already 0/255 is kept with level 0.
void unite(GreyImage& mask, unsigned char level, const GreyImage& other, unsigned char otherLevel)
{
    const std::size_t n = mask.pixelCount();
    unsigned char* __restrict m = mask.data;
    const unsigned char* __restrict o = other.data;
    for (std::size_t i = 0; i < n; ++i)
        m[i] = static_cast<unsigned char>((m[i] > level ? 255 : 0) | (o[i] > otherLevel ? 255 : 0));
}

// The rasters of one run: the caller's workspace, or a workspace of the run's own whose
// buffers go as soon as they have served (the peak memory of a single run stays as low as it
// can be).
class Buffers {
public:
    explicit Buffers(Workspace* kept) : ws_(kept ? *kept : own_), keep_(kept != nullptr) {}
    Workspace& operator*() { return ws_; }
    Workspace* operator->() { return &ws_; }
    void done(GreyImage& raster)
    {
        if (!keep_)
            raster = GreyImage();
    }
    void done(morpho::LabelScratch& scratch)
    {
        if (!keep_)
            scratch.release();
    }

private:
    Workspace own_;
    Workspace& ws_;
    bool keep_;
};

// The grain mask of a grey picture: top-hat above its threshold, or stretched level above t,
// with the border cleared; left in the workspace's `stretched` raster. The masks are made in
// place of the rasters they come from, with the two thresholds and the sum fused into one pass
// where nothing comes between them: picture-sized rasters and passes over them are what this
// chain spends its time on.
GreyImage& grainMask(const GreyImage& grey, const ChainParams& params, int& threshold, Stages* stages,
                     Buffers& buffers)
{
    Workspace& ws = *buffers;
    const morpho::LevelStretch stretch = morpho::levelStretch(grey);
    morpho::mapLevelsInto(grey, stretch.table, ws.stretched);
    morpho::chapeauHautInto(ws.stretched, square(static_cast<unsigned>(params.element)), 0, ws.tophat);
    const unsigned char topLevel =
        byteLevel(static_cast<int>(std::min(params.topHatThreshold, static_cast<unsigned>(kLevels.hi))));
    threshold = std::clamp(stretch.mostFrequent + params.levelOffset, kLevels.lo, kLevels.hi);
    if (stages) {
        stages->tophat = ws.tophat;
        stages->maskTopHat = ws.tophat;
        keepAbove(stages->maskTopHat, topLevel);
        stages->stretched = ws.stretched;
    }
    GreyImage& mask = ws.stretched;
    unsigned char level = byteLevel(threshold);
    if (params.dilate) {
        keepAbove(mask, level);
        morpho::dilatationInto(mask, square(3), ws.spare);
        mask.swap(ws.spare);
        buffers.done(ws.spare);
        level = 0; // already 0 or 255
    }
    if (stages) {
        stages->maskLevel = mask;
        keepAbove(stages->maskLevel, level);
    }
    unite(mask, level, ws.tophat, topLevel);
    buffers.done(ws.tophat);
    mask.traceBordure(5);
    if (params.split)
        morpho::separateTouchingGrains(mask);
    if (stages)
        stages->mask = mask;
    return mask;
}

// Labels the mask into the result's statistics, moments and (when asked) region picture; the
// caller's hooks run around it on every path.
void labelRegions(const GreyImage& mask, ChainResult& result, std::vector<RegionMoments>* moments,
                  const ChainOptions& options, Buffers& buffers)
{
    if (options.beforeLabelling)
        options.beforeLabelling();
    try {
        ImgCouleur* painted = nullptr;
        if (options.paintRegions) {
            result.regions = std::move(buffers->regions);
            painted = &result.regions;
        }
        morpho::labelRegions(mask, result.stat, moments, painted, buffers->labels);
        buffers.done(buffers->labels);
    } catch (...) {
        if (options.afterLabelling)
            options.afterLabelling();
        throw;
    }
    if (options.afterLabelling)
        options.afterLabelling();
}

void announce(const ChainOptions& options, Stage stage)
{
    if (options.progress)
        options.progress(stage);
}

// Everything after the grey conversion.
void runFromGrey(ChainResult& result, const ChainParams& params, const ChainOptions& options)
{
    result.params = params;
    std::unique_ptr<Stages> stages = options.keepStages ? std::make_unique<Stages>() : nullptr;
    if (stages)
        stages->grey = result.grey;

    Buffers buffers(options.workspace);
    announce(options, Stage::Filtering);
    const GreyImage& mask = grainMask(result.grey, params, result.threshold, stages.get(), buffers);
    std::vector<RegionMoments>& moments = buffers->moments;
    moments.clear();
    announce(options, Stage::Labelling);
    labelRegions(mask, result, options.measure ? &moments : nullptr, options, buffers);
    if (options.measure) {
        announce(options, Stage::Measuring);
        result.grains = measure::measureGrains(moments);
        result.distribution = measure::distributionOf(result.grains, params.minGrainPx);
    }

    result.population = populationOf(result.stat);
    result.populationPicture = populationPictureOf(result.population);
    if (stages) {
        stages->regions = result.regions;
        result.stages = std::move(stages);
    }
    result.ok = true;
}

} // namespace

const ChainParams& firstWorker()
{
    static const ChainParams p{1, 50, 0, true, 13, false, 20};
    return p;
}

const ChainParams& secondWorker()
{
    static const ChainParams p{2, 60, -5, false, 13, false, 20};
    return p;
}

const ChainParams& workerParams(int worker)
{
    if (worker == 1)
        return firstWorker();
    if (worker == 2)
        return secondWorker();
    throw std::invalid_argument("worker must be 1 or 2");
}

rundir::Report ChainResult::report() const
{
    return rundir::Report{stat.getNbRegion(), stat.getBigger(), stat.getRayMax(), stat.moyenne()};
}

ChainResult run(const ImgCouleur& picture, const ChainParams& params, const ChainOptions& options)
{
    ChainResult result;
    result.grey = toGrey(picture);
    runFromGrey(result, params, options);
    return result;
}

ChainResult runFile(const std::string& path, const ChainParams& params, const ChainOptions& options)
{
    ChainResult result;
    result.path = path;
    result.params = params;
    announce(options, Stage::Reading);
    // Straight to grey: the colour raster would be four times the size and only averaged.
    if (options.workspace) {
        GreyImage& grey = options.workspace->grey;
        if (!decodeGreyPictureInto(path.c_str(), grey, &result.error))
            return result;
        result.grey = std::move(grey);
    } else if (!decodeGreyPicture(path.c_str(), result.grey, &result.error)) {
        return result;
    }
    runFromGrey(result, params, options);
    return result;
}

Population populationOf(const Stat& stat)
{
    Population bins{};
    for (const region& r : stat.regions) {
        const int n = r.getNbPixel();
        int k = n <= 0 ? 1 : (n + 999) / 1000;
        k = std::min(k, kBins);
        ++bins[static_cast<std::size_t>(k - 1)];
    }
    return bins;
}

GreyImage populationPictureOf(const Population& population)
{
    GreyImage bars(256, 256, 0);
    for (int k = 1; k <= kBins; ++k) {
        const unsigned count = population[static_cast<std::size_t>(k - 1)];
        const unsigned length = std::min(10u * std::min(count, 1000u), 256u);
        for (unsigned y = 0; y < length; ++y)
            bars.data[y * 256u + 15u * static_cast<unsigned>(k)] = 255;
    }
    std::unique_ptr<GreyImage> mirrored(bars.mirror());
    return std::move(*mirrored);
}

bool writeResults(const ChainResult& result, const rundir::WorkerFiles& files, std::string* error)
{
    using rundir::writeAtomicWith;
    if (!result.ok) {
        for (const std::string* f : {&files.report, &files.grey, &files.regions, &files.population})
            rundir::removeFile(*f);
        return rundir::writeErrorFile(files.error, result.error, error);
    }
    const bool ok =
        rundir::writeReport(files.report, result.report(), error) &&
        writeAtomicWith(
            files.grey, [&](const char* tmp, std::string& why) { return result.grey.save(tmp, "PGM", &why); },
            error) &&
        writeAtomicWith(
            files.regions, [&](const char* tmp, std::string& why) { return result.regions.savePPM(tmp, &why); },
            error) &&
        writeAtomicWith(
            files.population,
            [&](const char* tmp, std::string& why) { return result.populationPicture.save(tmp, "PGM", &why); },
            error);
    // On failure some files may be of this run and the rest of the last one: a report of one
    // picture beside pictures of another. Leave none, so the reader says the results are missing.
    if (!ok)
        for (const std::string* f : {&files.report, &files.grey, &files.regions, &files.population})
            rundir::removeFile(*f);
    rundir::removeFile(files.error);
    return ok;
}

void Workspace::recycle(ChainResult& done)
{
    if (done.grey.data)
        grey = std::move(done.grey);
    if (done.regions.data)
        regions = std::move(done.regions);
}

void Workspace::release()
{
    *this = Workspace();
}

bool runWorker(const ChainParams& params, const std::string& runDir, std::string* error,
               const ChainOptions& options, ChainResult* figures)
{
    const rundir::WorkerFiles files = rundir::workerFiles(params.worker, runDir);
    const std::string curProj = io::joinPath(runDir, "cur_proj");

    std::string path;
    std::string why;
    ChainResult result;
    result.params = params;
    if (!rundir::readLine(curProj, params.worker, path, &why)) {
        result.error = why;
    } else if (path.empty()) {
        result.error = "no picture named on line " + std::to_string(params.worker) + " of '" + curProj + "'";
    } else {
        result = runFile(path, params, options);
    }
    announce(options, Stage::Writing);
    const bool written = writeResults(result, files, error);
    if (figures) {
        // The pictures are in the files now; the caller keeps only the figures.
        result.grey = GreyImage();
        result.regions = ImgCouleur();
        result.populationPicture = GreyImage();
        *figures = std::move(result);
    }
    return written;
}

} // namespace analysis::chain
