// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/results/ResultJson.h"

#include "analysis/results/ParamsFile.h"
#include "analysis/io/TextOut.h"

namespace analysis::results {

namespace {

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

std::string optionalNumber(const std::optional<double>& v)
{
    return v ? io::fixed3(*v) : "null";
}

std::string percentilesJson(const std::optional<measure::Percentiles>& values, double factor)
{
    std::string out = "{";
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
                      ",\"b_axis\":" + percentilesJson(d.bAxis, 1.0) +
                      ",\"equiv_diameter\":" + percentilesJson(d.equivDiameter, 1.0);
    if (scale)
        out += ",\"b_axis_mm\":" + percentilesJson(d.bAxis, *scale) +
               ",\"equiv_diameter_mm\":" + percentilesJson(d.equivDiameter, *scale);
    return out + ",\"sorting\":" + optionalNumber(d.sorting) + "}";
}

std::string ratioJson(const Ratio& r)
{
    return r.percent ? std::to_string(*r.percent) : "null";
}

} // namespace

std::string pictureJson(const PictureResult& r, const std::optional<double>& scale)
{
    std::string out = "{\"path\":" + io::jsonString(r.path) + ",\"error\":";
    if (!r.ok()) // an unread picture has no figures: never a 0 that looks like a result
        return out + io::jsonString(r.problem->detail) +
               ",\"regions\":null,\"biggest\":null,\"smallest\":null,\"radius\":null,\"mean\":null,"
               "\"threshold\":null,\"histogram\":null,\"areas\":null,\"parameters\":" +
               pictureParamsJson(r.params, false) + ",\"distribution\":null}";
    const rundir::Report& rep = r.report;
    const auto integer = [](auto v) { return std::to_string(v); };
    out += "null,\"regions\":" + integer(rep.regions) + ",\"biggest\":" + integer(rep.biggest) +
           ",\"smallest\":" + integer(r.smallest) + ",\"radius\":" + integer(rep.radius) +
           ",\"mean\":" + integer(rep.mean) + ",\"threshold\":" + integer(r.threshold) +
           ",\"histogram\":" + jsonArray(r.histogram, integer) +
           ",\"areas\":" + jsonArray(r.grains, [](const measure::Grain& g) { return std::to_string(g.area); });
    out += ",\"parameters\":" + pictureParamsJson(r.params, false) +
           ",\"distribution\":" + distributionJson(r.distribution, scale);
    if (r.geotiffMmPerPx) // only for a GeoTIFF that states it, so other pictures' JSON is as it was
        out += ",\"geotiff_mm_per_px\":" + io::shortest(*r.geotiffMmPerPx);
    return out + "}";
}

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
