// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/results/Results.h"

#include <cmath>

#include "image/GeoTiff.h"

namespace analysis::results {

// Turns the runs of the detection chain into the plain data that the reports are rendered from.
// pictureResult takes over the figures of a run, or hands a failed run to failedPicture, which
// sets the problem that makes ok() false. pairResult then joins two pictures and derives the
// evolution from them, each ratio being either a percent or the reason there is none.
PictureResult pictureResult(chain::ChainResult&& run)
{
    if (!run.ok)
        return failedPicture(run.path, Problem{Problem::Kind::UnreadablePicture, run.error}, run.params);
    PictureResult r;
    r.path = run.path;
    r.report = run.report();
    r.smallest = run.stat.getSmaller();
    r.threshold = run.threshold;
    r.histogram = run.population;
    r.grains = std::move(run.grains);
    r.distribution = std::move(run.distribution);
    // Works on r, not on run: the grains and the distribution have just been moved out of run and
    // can no longer be read there.
    r.intervals = measure::percentileIntervals(r.grains, r.distribution);
    r.params = run.params;
    r.edits = run.edits;
    const GeoPixelSize geo = geoTiffPixelSize(run.path.c_str());
    if (geo.kind == GeoPixelSize::Kind::Millimetres)
        r.geotiffMmPerPx = geo.mmPerPixel;
    return r;
}

// Only the path, problem and parameters are filled in; the figures keep their defaults and mean
// nothing while problem is set.
PictureResult failedPicture(const std::string& path, Problem problem, const chain::ChainParams& params)
{
    PictureResult r;
    r.path = path;
    r.problem = std::move(problem);
    r.params = params;
    return r;
}

std::optional<long long> evolutionPercent(double after, double before)
{
    // Dividing by zero would give an infinity or NaN, which cannot be converted to long long.
    // Otherwise the fraction is cut off: 2 after and 3 before give 66, not 67.
    if (before == 0)
        return std::nullopt;
    return static_cast<long long>(std::trunc(after / before * 100.0));
}

namespace {

Ratio ratioOf(const PictureResult& before, const PictureResult& after, double valueBefore, double valueAfter)
{
    // The picture before is tested first, so when both failed the gap is NoBefore.
    if (!before.ok())
        return {std::nullopt, Ratio::Gap::NoBefore};
    if (!after.ok())
        return {std::nullopt, Ratio::Gap::NoAfter};
    const std::optional<long long> percent = evolutionPercent(valueAfter, valueBefore);
    return {percent, percent ? Ratio::Gap::None : Ratio::Gap::ZeroBefore};
}

Ratio d50Ratio(const PictureResult& before, const PictureResult& after)
{
    const std::optional<double> b = before.distribution.d50BAxis();
    const std::optional<double> a = after.distribution.d50BAxis();
    // Both pictures can be read and still lack a D50. If only the one after lacks it the gap is
    // NoAfter; if the one before or both lack it, NoBefore.
    if (before.ok() && after.ok() && (!a || !b)) // no grain counted on one side
        return {std::nullopt, b ? Ratio::Gap::NoAfter : Ratio::Gap::NoBefore};
    // The zeros standing in for a missing D50 are not used as figures: one is missing here only if
    // a picture failed, and ratioOf then returns a gap before it looks at the values.
    return ratioOf(before, after, b.value_or(0), a.value_or(0));
}

} // namespace

Evolution evolutionOf(const PictureResult& before, const PictureResult& after)
{
    const rundir::Report& b = before.report;
    const rundir::Report& a = after.report;
    return Evolution{ratioOf(before, after, b.regions, a.regions), ratioOf(before, after, b.biggest, a.biggest),
                     ratioOf(before, after, b.mean, a.mean), d50Ratio(before, after)};
}

PairResult pairResult(std::array<PictureResult, 2> pictures, std::optional<double> scaleMmPerPx)
{
    PairResult pair;
    pair.pictures = std::move(pictures);
    pair.scaleMmPerPx = scaleMmPerPx;
    // Must follow the move: the parameter pictures has been emptied into pair, so the evolution is
    // taken from pair.pictures.
    pair.evolution = evolutionOf(pair.pictures[0], pair.pictures[1]);
    return pair;
}

} // namespace analysis::results
