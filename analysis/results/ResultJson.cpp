// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/results/ResultJson.h"

#include "analysis/results/ParamsFile.h"
#include "analysis/io/TextOut.h"

namespace analysis::results {

namespace {

// Writes the results of a pair as JSON by joining strings from the inside out. Small helpers each
// return one complete value, pictureJson joins them into the object of a picture, and resultJson
// sets two such objects beside the evolution and the scale. A missing value is mostly written as
// null with its key kept, so that readers find the same keys; the millimetre, GeoTIFF and edit
// keys appear only when there is something to put in them. Text taken from the data goes through
// io::jsonString, while keys are written as literals.
template <typename Container, typename Format>
std::string jsonArray(const Container& values, Format format)
{
    std::string out = "[";
    bool first = true;
    for (const auto& v : values) {
        if (!first)
            out += ',';
        first = false;
        out += format(v);
    }
    return out + "]";
}

// An unset value becomes the bare word null, so it cannot be mistaken for a measured zero.
std::string optionalNumber(const std::optional<double>& v)
{
    return v ? io::fixed3(*v) : "null";
}

// The factor turns pixels into the wanted unit: 1.0 keeps them, and a scale of 0.5 mm per pixel
// turns 20 into 10. Without values every key is still written, each with null.
std::string percentilesJson(const std::optional<measure::Percentiles>& values, double factor)
{
    std::string out = "{";
    // One index serves both arrays: values[k] must be the percentile that kPercentiles[k] names.
    for (std::size_t k = 0; k < measure::kPercentiles.size(); ++k) {
        if (k)
            out += ',';
        out += "\"D" + std::to_string(measure::kPercentiles[k]) + "\":" +
               (values ? io::fixed3((*values)[k] * factor) : std::string("null"));
    }
    return out + "}";
}

std::string distributionJson(const measure::Distribution& d, const std::optional<double>& scale)
{
    std::string out = "{\"count\":" + std::to_string(d.count) + ",\"excluded\":" + std::to_string(d.excluded) +
                      ",\"min_grain_px\":" + std::to_string(d.minGrainPx) +
                      ",\"edge_grains\":" + std::to_string(d.edgeGrains) +
                      ",\"edge_grains_counted\":" + (d.includesEdgeGrains ? "true" : "false") +
                      ",\"b_axis\":" + percentilesJson(d.bAxis, 1.0) +
                      ",\"equiv_diameter\":" + percentilesJson(d.equivDiameter, 1.0);
    // The millimetre figures are the same pixel figures times the scale, added beside them and not
    // in their place. Without a scale these keys are absent, not null.
    if (scale)
        out += ",\"b_axis_mm\":" + percentilesJson(d.bAxis, *scale) +
               ",\"equiv_diameter_mm\":" + percentilesJson(d.equivDiameter, *scale);
    return out + ",\"sorting\":" + optionalNumber(d.sorting) + "}";
}

// {"D16":[low,high],...}, or null bounds when nothing was counted.
std::string intervalsJson(const std::optional<measure::Intervals>& intervals, double factor)
{
    std::string out = "{";
    for (std::size_t k = 0; k < measure::kIntervalPercentiles.size(); ++k) {
        if (k)
            out += ',';
        out += "\"D" + std::to_string(measure::kIntervalPercentiles[k]) + "\":";
        // The whole pair is replaced by a single null, as in "D16":null, not by an array of two
        // nulls. The continue also keeps the empty optional from being dereferenced below.
        if (!intervals) {
            out += "null";
            continue;
        }
        const measure::Interval& i = (*intervals)[k];
        out += '[';
        out += io::fixed3(i.low * factor);
        out += ',';
        out += io::fixed3(i.high * factor);
        out += ']';
    }
    return out + "}";
}

// The settings of the bootstrap are written even when there are no intervals; only the bounds are
// then null.
std::string percentileIntervalsJson(const std::optional<measure::PercentileIntervals>& intervals,
                                    const std::optional<double>& scale)
{
    // intervalsJson takes one optional per measure, so the pair is split in two here. Both stay
    // empty when there are no intervals, which is what produces the nulls.
    std::optional<measure::Intervals> bAxis, diameter;
    if (intervals) {
        bAxis = intervals->bAxis;
        diameter = intervals->equivDiameter;
    }
    std::string out = "{\"method\":\"bootstrap percentile\",\"confidence\":" +
                      io::shortest(measure::kIntervalConfidence) +
                      ",\"resamples\":" + std::to_string(measure::kResamples) +
                      ",\"seed\":" + std::to_string(measure::kBootstrapSeed) +
                      ",\"b_axis\":" + intervalsJson(bAxis, 1.0) + ",\"equiv_diameter\":" + intervalsJson(diameter, 1.0);
    if (scale)
        out += ",\"b_axis_mm\":" + intervalsJson(bAxis, *scale) +
               ",\"equiv_diameter_mm\":" + intervalsJson(diameter, *scale);
    return out + "}";
}

// Only the percent is written. The gap that explains a missing one is dropped, so no picture
// before, no picture after and a zero before all read null.
std::string ratioJson(const Ratio& r)
{
    return r.percent ? std::to_string(*r.percent) : "null";
}

// The edit file and its operations by kind.
std::string editsJson(const measure::EditNote& note)
{
    std::string out = "{\"file\":";
    // An empty name, like an empty hash below, becomes null and not an empty string.
    out += note.file.empty() ? std::string("null") : io::jsonString(note.file);
    out += ",\"file_fnv1a64\":";
    out += note.fileHash.empty() ? std::string("null") : io::jsonString(note.fileHash);
    out += ",\"delete\":" + std::to_string(note.deletes);
    out += ",\"merge\":" + std::to_string(note.merges);
    out += ",\"split\":" + std::to_string(note.splits);
    out += ",\"add\":" + std::to_string(note.adds);
    return out + "}";
}

} // namespace

// Both branches write the keys from path to percentile_intervals in the same order, so a key added
// to one must be added to the other. On success error is null; on failure it holds the problem's
// detail.
std::string pictureJson(const PictureResult& r, const std::optional<double>& scale)
{
    std::string out = "{\"path\":" + io::jsonString(r.path) + ",\"error\":";
    // ok() is false exactly when problem is set, so it can be dereferenced here. The parameters
    // are still written, since they are known even when the picture gave no figures.
    if (!r.ok()) // an unread picture has no figures: never a 0 that looks like a result
        return out + io::jsonString(r.problem->detail) +
               ",\"regions\":null,\"biggest\":null,\"smallest\":null,\"radius\":null,\"mean\":null,"
               "\"threshold\":null,\"histogram\":null,\"areas\":null,\"parameters\":" +
               pictureParamsJson(r.params, false) + ",\"distribution\":null,\"percentile_intervals\":null}";
    const rundir::Report& rep = r.report;
    // The auto parameter lets one lambda format figures of different integer types and also serve
    // as the element format of the histogram.
    const auto integer = [](auto v) { return std::to_string(v); };
    out += "null,\"regions\":" + integer(rep.regions) + ",\"biggest\":" + integer(rep.biggest) +
           ",\"smallest\":" + integer(r.smallest) + ",\"radius\":" + integer(rep.radius) +
           ",\"mean\":" + integer(rep.mean) + ",\"threshold\":" + integer(r.threshold) +
           ",\"histogram\":" + jsonArray(r.histogram, integer) +
           ",\"areas\":" + jsonArray(r.grains, [](const measure::Grain& g) { return std::to_string(g.area); });
    out += ",\"parameters\":" + pictureParamsJson(r.params, false) +
           ",\"distribution\":" + distributionJson(r.distribution, scale) +
           ",\"percentile_intervals\":" + percentileIntervalsJson(r.intervals, scale);
    if (r.geotiffMmPerPx) // only for a GeoTIFF that states it, so other pictures' JSON is as it was
        out += ",\"geotiff_mm_per_px\":" + io::shortest(*r.geotiffMmPerPx);
    if (r.edits) // only for grains corrected by hand, so other pictures' JSON is as it was
        out += ",\"edits\":" + editsJson(*r.edits);
    return out + "}";
}

// The pictures stand in the order before, after, and share the pair's one scale. The ratios are
// whole percents, so a population that went from 5 to 21 regions reads "population":420.
std::string resultJson(const PairResult& pair)
{
    const Evolution& e = pair.evolution;
    return "{\"pictures\":[" + pictureJson(pair.pictures[0], pair.scaleMmPerPx) + "," +
           pictureJson(pair.pictures[1], pair.scaleMmPerPx) + "],\"evolution\":{\"population\":" +
           ratioJson(e.population) + ",\"biggest\":" + ratioJson(e.biggest) + ",\"mean\":" + ratioJson(e.mean) +
           ",\"D50_b_axis\":" + ratioJson(e.d50BAxis) + "},\"scale_mm_per_px\":" +
           (pair.scaleMmPerPx ? io::shortest(*pair.scaleMmPerPx) : std::string("null")) + "}\n";
}

} // namespace analysis::results
