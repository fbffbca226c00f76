// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/DetectionChain.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "analysis/io/Paths.h"
#include "analysis/chain/ChainParamsLimits.h"
#include "analysis/chain/ChainWorkspace.h"
#include "analysis/chain/GrainDetector.h"
#include "image/PictureDecoder.h"
#include "morpho/EdgeContact.h"
#include "morpho/LabelPicture.h"
#include "morpho/Labelling.h"
#include "morpho/PolygonMask.h"
#include "morpho/RegionMoments.h"

namespace analysis::chain {

namespace {

// Takes a picture through grain detection and writes what it finds. run and runFile both check the
// parameters, get a grey raster and hand over to runFromGrey, which asks the detector for a mask,
// cuts it to the region of interest, labels it, measures the grains and bins their sizes.
// runWorker wraps runFile: it looks up the picture's path and has writeResults save either the
// results or the error. ChainResult carries the data from step to step, and its `ok` is set only
// once runFromGrey has finished. Rasters lent by a caller's Workspace go back through
// Workspace::recycle.
GreyImage toGrey(const ImgCouleur& picture)
{
    GreyImage grey(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    const std::size_t n = picture.pixelCount();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = picture.data[i];
        // The sum is at most 765, so the quotient fits a byte; the division truncates, and (10,
        // 20, 31) gives 20. The top byte of the pixel is ignored.
        grey.data[i] = static_cast<unsigned char>(((p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu)) / 3);
    }
    return grey;
}

// Labels the mask into the result's statistics, moments and (when asked) region picture, and
// says which regions the edge of `area` cuts; the caller's hooks run around it on every path.
std::vector<bool> labelRegions(const GreyImage& mask, const morpho::AnalysedArea& area, ChainResult& result,
                               std::vector<RegionMoments>* moments, const ChainOptions& options, RunBuffers& buffers)
{
    // Called outside the try, so afterLabelling runs only when this hook has returned normally.
    if (options.beforeLabelling)
        options.beforeLabelling();
    std::vector<bool> onEdge;
    try {
        ImgCouleur* painted = nullptr;
        if (options.paintRegions) {
            // Moved into the result so that the painting can reuse the workspace's storage; it
            // stays with the result until recycle.
            result.regions = std::move(buffers->regions);
            painted = &result.regions;
        }
        morpho::labelRegions(mask, result.stat, moments, painted, buffers->labels);
        // Without moments the list stays empty; runFromGrey reads it only under options.measure,
        // the same condition that supplies them.
        if (moments)
            onEdge = morpho::keptRegionsOnEdge(buffers->labels, area);
        if (options.keepLabels)
            result.labels = morpho::keptRegionLabels(buffers->labels, area.width, area.height);
        // Without a kept workspace this frees the labels, so the edge test and the label copy have
        // to come before it.
        buffers.done(buffers->labels);
    } catch (...) {
        if (options.afterLabelling)
            options.afterLabelling();
        throw;
    }
    if (options.afterLabelling)
        options.afterLabelling();
    return onEdge;
}

// The detector's mask with everything outside the region of interest cleared, in `cut`; the
// mask itself without one.
const GreyImage& maskInRoi(const GreyImage& mask, const GreyImage& inside, GreyImage& cut, Stages* stages)
{
    if (!inside.data)
        return mask;
    // The detector's mask is const, so the cut is made on a copy. That copy belongs to the caller,
    // which keeps the returned reference valid.
    cut = mask;
    morpho::keepInside(cut, inside);
    if (stages)
        stages->mask = cut;
    return cut;
}

void announce(const ChainOptions& options, Stage stage)
{
    if (options.progress)
        options.progress(stage);
}

// The four figures, and for grains corrected by hand a line after them that says so (readers
// take the first four numbers).
std::string reportFileText(const ChainResult& result)
{
    std::string text = rundir::formatReport(result.report());
    if (result.edits)
        text += "edited by hand: " + measure::editCounts(*result.edits) + rundir::kLineEnd;
    return text;
}

// Parameters outside the accepted ranges are the caller's mistake, not the picture's: they are
// refused before anything is read or allocated.
void checkParams(const ChainParams& params)
{
    if (std::string why = invalidChainParams(params); !why.empty())
        throw std::invalid_argument(why);
}

// Everything after the grey conversion; `colour` is the decoded picture when the detector uses it.
void runFromGrey(ChainResult& result, const ImgCouleur* colour, const ChainParams& params, const ChainOptions& options)
{
    result.params = params;
    std::unique_ptr<Stages> stages = options.keepStages ? std::make_unique<Stages>() : nullptr;
    if (stages)
        stages->grey = result.grey;

    RunBuffers buffers(options.workspace);
    announce(options, Stage::Filtering);
    const GrainDetector& detector = detectorFor(params.detector);
    const GreyImage& mask =
        detector.grainMask(DetectorInput{colour, result.grey, params}, stages.get(), buffers, result.threshold);
    const auto width = static_cast<unsigned>(result.grey.width), height = static_cast<unsigned>(result.grey.height);
    // Declared at this level because `counted` and `area` refer to them until the labelling is
    // over.
    GreyImage inside, cut;
    if (!params.roi.empty())
        inside = morpho::polygonMask(params.roi, width, height);
    const GreyImage& counted = maskInRoi(mask, inside, cut, stages.get());
    const morpho::AnalysedArea area{width, height, static_cast<unsigned>(detector.clearedFrame()),
                                    inside.data ? &inside : nullptr};
    std::vector<RegionMoments>& moments = buffers->moments;
    // A reused workspace still holds the last picture's moments; clearing drops them but keeps the
    // capacity.
    moments.clear();
    announce(options, Stage::Labelling);
    const std::vector<bool> onEdge =
        labelRegions(counted, area, result, options.measure ? &moments : nullptr, options, buffers);
    if (options.measure) {
        announce(options, Stage::Measuring);
        result.grains = measure::measureGrains(moments);
        // Grains and edge flags are matched by position, so both must keep the order of the
        // labelled regions. The flags are set before the distribution is made, since
        // includeEdgeGrains decides there what becomes of cut grains.
        for (std::size_t k = 0; k < result.grains.size(); ++k)
            result.grains[k].touchesEdge = onEdge[k];
        result.distribution = measure::distributionOf(result.grains, params.minGrainPx, params.includeEdgeGrains);
    }

    result.population = populationOf(result.stat);
    result.populationPicture = populationPictureOf(result.population);
    if (stages) {
        // A copy, because the result keeps its own region picture as well.
        stages->regions = result.regions;
        result.stages = std::move(stages);
    }
    result.ok = true;
}

} // namespace

const ChainParams& firstWorker()
{
    // The values go by position: worker, threshold, offset, dilation, element, split, smallest
    // grain. A field inserted among these in ChainParams would shift them; the fields after them
    // take their defaults.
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
    checkParams(params);
    ChainResult result;
    result.grey = toGrey(picture);
    runFromGrey(result, &picture, params, options);
    return result;
}

ChainResult runFile(const std::string& path, const ChainParams& params, const ChainOptions& options)
{
    checkParams(params);
    ChainResult result;
    // Set before decoding, so that a result that failed still says which picture and parameters it
    // was for. An unreadable picture comes back as a result with `error` filled, whereas bad
    // parameters throw.
    result.path = path;
    result.params = params;
    announce(options, Stage::Reading);
    if (detectorFor(params.detector).usesColour()) {
        ImgCouleur colour;
        if (!decodePicture(path.c_str(), colour, &result.error))
            return result;
        result.grey = toGrey(colour);
        runFromGrey(result, &colour, params, options);
        return result;
    }
    // Straight to grey: the colour raster would be four times the size and only averaged.
    if (options.workspace) {
        // Decoding into the kept raster reuses its storage. On failure the raster stays in the
        // workspace; on success it moves to the result, and the next run can reuse it only after
        // recycle.
        GreyImage& grey = options.workspace->grey;
        if (!decodeGreyPictureInto(path.c_str(), grey, &result.error))
            return result;
        result.grey = std::move(grey);
    } else if (!decodeGreyPicture(path.c_str(), result.grey, &result.error)) {
        return result;
    }
    // A null colour picture is allowed here, since this path is taken only by detectors that do
    // not use colour.
    runFromGrey(result, nullptr, params, options);
    return result;
}

Population populationOf(const Stat& stat)
{
    Population bins{};
    for (const region& r : stat.regions) {
        const int n = r.getNbPixel();
        // Rounds up to thousands: 1 to 1000 pixels fall in bin 1, 1001 to 2000 in bin 2. The last
        // bin also takes everything larger, and a region without pixels goes to bin 1.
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
        // Ten pixels of bar for each region, up to the picture's height: 7 regions give 70, and 26
        // give 256 instead of 260. The inner limit keeps the product from wrapping for huge
        // counts.
        const unsigned length = std::min(10u * std::min(count, 1000u), 256u);
        // Bin k is drawn in column 15k, so the 256 columns have room for 17 bins at most, the last
        // at column 255.
        for (unsigned y = 0; y < length; ++y)
            bars.data[y * 256u + 15u * static_cast<unsigned>(k)] = 255;
    }
    // The pointer takes ownership of the raster mirror() returns, which is freed once its contents
    // have been moved out.
    std::unique_ptr<GreyImage> mirrored(bars.mirror());
    return std::move(*mirrored);
}

bool writeResults(const ChainResult& result, const rundir::WorkerFiles& files, std::string* error)
{
    using rundir::writeAtomicWith;
    // The results of an earlier run are removed first, so that they cannot be taken for those of
    // the picture that failed.
    if (!result.ok) {
        for (const std::string* f : {&files.report, &files.grey, &files.regions, &files.population})
            rundir::removeFile(*f);
        return rundir::writeErrorFile(files.error, result.error, error);
    }
    // The chain stops at the first file that fails, so no later write can replace the reason in
    // `error`.
    const bool ok =
        rundir::writeFileAtomic(files.report, reportFileText(result), error) &&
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
    // Removed whether or not the writes succeeded: this file is for a failed analysis, while a
    // failed write is told by the return value and `error`.
    rundir::removeFile(files.error);
    return ok;
}

void Workspace::recycle(ChainResult& done)
{
    // Only rasters that hold data are taken back; an empty one would replace, and so free, a
    // buffer the workspace still has.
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
    // The worker's number is also its line in cur_proj. A failed read or an empty line only fills
    // `error`, so it goes through writeResults like an unreadable picture and clears the old
    // results too.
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
    // Tells whether the files were written, not whether the picture was analysed: for that the
    // caller has to look at `ok` in the figures.
    return written;
}

} // namespace analysis::chain
