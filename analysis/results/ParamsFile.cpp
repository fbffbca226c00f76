// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/results/ParamsFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

#include "analysis/chain/ChainParamsLimits.h"
#include "analysis/io/TextOut.h"
#include "image/FileIO.h"

namespace analysis::results {

namespace {

using Json = nlohmann::json;

// Thrown by the readers below with the finished message and turned into a false return by
// parsed(). It does not derive from std::exception, so a handler for that type would not catch it.
struct ParamsError {
    std::string message;
};

// The type is tested before get<T>, so that the message names the key instead of coming from the
// JSON library. A missing key gives the fallback, but a null is a value of the wrong type.
template <typename T>
T valueAt(const Json& object, const char* key, const std::string& where, bool (Json::*isType)() const, T fallback)
{
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    if (!((*it).*isType)())
        throw ParamsError{where + key + ": wrong type"};
    return it->get<T>();
}

// A whole number within the setting's range; a value beyond any int is out of range too, and
// said so with the range.
int intAt(const Json& object, const chain::IntSetting& setting, const std::string& where, int fallback)
{
    const auto it = object.find(setting.key);
    if (it == object.end())
        return fallback;
    // Goes by how the number is written: 5.0 is a floating-point number for the library and is
    // refused, although it is whole.
    if (!it->is_number_integer())
        throw ParamsError{where + setting.key + ": an integer is needed"};
    // Converting an unsigned value above LLONG_MAX would wrap: 18446744073709551615 would turn
    // into -1. It is held at LLONG_MAX, so that the range check sees a large number.
    const long long value = it->is_number_unsigned() && it->get<unsigned long long>() > LLONG_MAX
                                ? LLONG_MAX
                                : it->get<long long>();
    if (const std::string why = chain::invalidValue(setting, value); !why.empty())
        throw ParamsError{where + why};
    // The narrowing relies on the range check just above having accepted the value.
    return static_cast<int>(value);
}

chain::Detector detectorAt(const Json& object, const std::string& where, chain::Detector fallback)
{
    const auto it = object.find("detector");
    if (it == object.end())
        return fallback;
    // A value that is not a string and a name that is not known both end as an empty optional, and
    // so in the same message.
    const std::optional<chain::Detector> named =
        it->is_string() ? chain::detectorNamed(it->get<std::string>()) : std::nullopt;
    if (!named)
        throw ParamsError{where + "detector: \"tophat\" or \"photo\" is needed"};
    return *named;
}

bool edgeGrainsAt(const Json& object, const std::string& where, bool fallback)
{
    const auto it = object.find("edge_grains");
    if (it == object.end())
        return fallback;
    // Comparing a JSON value of another type with a string gives false, so a number or a boolean
    // falls through to the throw without a type test.
    if (*it == "include")
        return true;
    if (*it == "exclude")
        return false;
    throw ParamsError{where + "edge_grains: \"exclude\" or \"include\" is needed"};
}

// "roi": [[x, y], ...], the corners of a polygon in pixels.
std::vector<morpho::PolygonPoint> roiAt(const Json& object, const std::string& where)
{
    const auto it = object.find("roi");
    // Missing, null and an empty array all give an empty polygon.
    if (it == object.end() || it->is_null())
        return {};
    const std::string wrong = where + "roi: an array of [x, y] pixel corners is needed";
    if (!it->is_array())
        throw ParamsError{wrong};
    std::vector<morpho::PolygonPoint> roi;
    for (const Json& corner : *it) {
        // The array and its size are tested before corner[0] and corner[1] are read; the short
        // circuit keeps the indexing within bounds.
        if (!corner.is_array() || corner.size() != 2 || !corner[0].is_number() || !corner[1].is_number())
            throw ParamsError{wrong};
        roi.push_back({corner[0].get<double>(), corner[1].get<double>()});
    }
    return roi;
}

// `picture` counts from 1, while the messages use the array's index: picture 2 is reported as
// "pictures[1].".
chain::ChainParams pictureParams(const Json& object, int picture)
{
    const std::string where = "pictures[" + std::to_string(picture - 1) + "].";
    if (!object.is_object())
        throw ParamsError{"pictures[" + std::to_string(picture - 1) + "]: an object is needed"};
    // A misspelt key would otherwise silently leave its setting at the default. A new setting has
    // to be added here as well as read below, or files that hold it are refused.
    static const char* const known[] = {"tophat_threshold", "element",      "level_offset", "dilate",
                                        "split",            "min_grain_px", "detector",     "grain_min_px",
                                        "grain_max_px",     "edge_grains",  "roi"};
    for (const auto& item : object.items())
        if (std::find(std::begin(known), std::end(known), item.key()) == std::end(known))
            throw ParamsError{where + io::escapeInvalidUtf8(item.key()) + ": unknown key"};

    // Starts from this picture's own defaults, and each reader gets the current value as its
    // fallback, so an absent key changes nothing.
    chain::ChainParams p = chain::workerParams(picture);
    p.topHatThreshold =
        static_cast<unsigned>(intAt(object, chain::kTopHatThreshold, where, static_cast<int>(p.topHatThreshold)));
    p.element = intAt(object, chain::kElement, where, p.element);
    p.levelOffset = intAt(object, chain::kLevelOffset, where, p.levelOffset);
    p.dilate = valueAt<bool>(object, "dilate", where, &Json::is_boolean, p.dilate);
    p.split = valueAt<bool>(object, "split", where, &Json::is_boolean, p.split);
    p.minGrainPx = intAt(object, chain::kMinGrainPx, where, p.minGrainPx);
    p.detector = detectorAt(object, where, p.detector);
    p.grainMinPx = intAt(object, chain::kGrainMinPx, where, p.grainMinPx);
    p.grainMaxPx = intAt(object, chain::kGrainMaxPx, where, p.grainMaxPx);
    p.includeEdgeGrains = edgeGrainsAt(object, where, p.includeEdgeGrains);
    p.roi = roiAt(object, where);
    // Checked once more as a whole, after all the values are in place, the region of interest
    // included.
    if (const std::string why = chain::invalidChainParams(p); !why.empty())
        throw ParamsError{where + why};
    return p;
}

std::optional<double> scaleOf(const Json& root)
{
    const auto it = root.find("scale_mm_per_px");
    if (it == root.end() || it->is_null())
        return std::nullopt;
    // The number test comes first, so get<double> is not reached for a string or an object.
    if (!it->is_number() || !chain::usableScale(it->get<double>()))
        throw ParamsError{std::string("scale_mm_per_px: millimetres per pixel ") + chain::kScaleRangeText +
                          ", or null, is needed"};
    return it->get<double>();
}

AnalysisParams paramsOf(const Json& root)
{
    if (!root.is_object())
        throw ParamsError{"the file must hold a JSON object"};
    for (const auto& item : root.items())
        if (item.key() != "pictures" && item.key() != "scale_mm_per_px")
            throw ParamsError{io::escapeInvalidUtf8(item.key()) + ": unknown key"};
    // Both pictures begin with their defaults. An array with one object sets only the first, and
    // the second keeps its own.
    AnalysisParams params;
    if (const auto it = root.find("pictures"); it != root.end()) {
        // The limit of two also keeps k within the two-element `pictures` array in the loop below.
        if (!it->is_array() || it->size() > 2)
            throw ParamsError{"pictures: an array of at most two objects is needed"};
        for (std::size_t k = 0; k < it->size(); ++k)
            params.pictures[k] = pictureParams((*it)[k], static_cast<int>(k + 1));
    }
    params.scaleMmPerPx = scaleOf(root);
    return params;
}

std::string roiJson(const std::vector<morpho::PolygonPoint>& roi, const char* comma)
{
    std::string out = "[";
    for (const morpho::PolygonPoint& point : roi) {
        // `out` starts as the opening bracket alone, so a length above 1 means that a corner has
        // already been written and a comma is due.
        if (out.size() > 1)
            out += comma;
        out += '[';
        out += io::shortest(point.x);
        out += comma;
        out += io::shortest(point.y);
        out += ']';
    }
    return out + "]";
}

} // namespace

std::string pictureParamsJson(const chain::ChainParams& p, bool spaced)
{
    const char* const colon = spaced ? ": " : ":";
    const char* const comma = spaced ? ", " : ",";
    // The photo detector's keys only when they say something, the edge and the region of
    // interest only when not the default: the files and outputs of the top-hat chain read as
    // they always have.
    const chain::ChainParams defaults;
    // One difference is enough to write all three keys together, so a changed grain_min_px also
    // brings the detector and grain_max_px into the file.
    const bool photo = p.detector != defaults.detector || p.grainMinPx != defaults.grainMinPx ||
                       p.grainMaxPx != defaults.grainMaxPx;
    // A vector of pairs keeps the keys in the order listed here. The values are already JSON text,
    // so strings must carry their own quotes. Every key used must also be in the list of known
    // keys in pictureParams, or the output could not be read back.
    std::vector<std::pair<const char*, std::string>> fields = {
        {"tophat_threshold", std::to_string(p.topHatThreshold)},
        {"element", std::to_string(p.element)},
        {"level_offset", std::to_string(p.levelOffset)},
        {"dilate", p.dilate ? "true" : "false"},
        {"split", p.split ? "true" : "false"},
        {"min_grain_px", std::to_string(p.minGrainPx)},
    };
    if (photo) {
        fields.emplace_back("detector", std::string("\"") + chain::detectorName(p.detector) + "\"");
        fields.emplace_back("grain_min_px", std::to_string(p.grainMinPx));
        fields.emplace_back("grain_max_px", std::to_string(p.grainMaxPx));
    }
    if (p.includeEdgeGrains)
        fields.emplace_back("edge_grains", "\"include\"");
    if (!p.roi.empty())
        fields.emplace_back("roi", roiJson(p.roi, comma));
    std::string out = "{";
    for (const auto& [key, value] : fields) {
        // The same test as in roiJson: beyond the opening brace, something has been written and
        // needs a comma.
        if (out.size() > 1)
            out += comma;
        out += '"';
        out += key;
        out += '"';
        out += colon;
        out += value;
    }
    return out + "}";
}

namespace {

// `read` of the parsed text into `value`; false with the reason, `value` untouched, otherwise.
template <typename T, typename Read>
bool parsed(const std::string& json, T& value, std::string& error, Read read)
{
    try {
        // The assignment happens only after parsing and reading have both succeeded, which is what
        // leaves `value` whole when either throws.
        value = read(Json::parse(json));
        return true;
    } catch (const ParamsError& e) {
        error = e.message;
    } catch (const Json::exception& e) {
        // Covers what the library itself throws, such as the syntax errors of parse(); exceptions
        // of other types pass on to the caller.
        error = std::string("not valid JSON: ") + e.what();
    }
    return false;
}

} // namespace

bool parseParams(const std::string& json, AnalysisParams& params, std::string& error)
{
    return parsed(json, params, error, paramsOf);
}

bool parsePictureParams(const std::string& json, int picture, chain::ChainParams& params, std::string& error)
{
    // The lambda carries the picture number, as parsed() calls its reader with the JSON value
    // alone.
    return parsed(json, params, error, [picture](const Json& object) { return pictureParams(object, picture); });
}

bool readParamsFile(const std::string& path, AnalysisParams& params, std::string& error)
{
    std::string text;
    // Here `error` is passed on as readAll set it; the prefix with the path below is added only to
    // parsing errors.
    if (!fileio::readAll(path.c_str(), text, error))
        return false;
    if (!parseParams(text, params, error)) {
        error = "parameter file '" + path + "': " + error;
        return false;
    }
    return true;
}

// Without a scale it writes null, which scaleOf reads back as no scale.
std::string paramsJson(const AnalysisParams& params)
{
    return "{\n  \"pictures\": [\n    " + pictureParamsJson(params.pictures[0], true) + ",\n    " + pictureParamsJson(params.pictures[1], true) +
           "\n  ],\n  \"scale_mm_per_px\": " +
           (params.scaleMmPerPx ? io::shortest(*params.scaleMmPerPx) : std::string("null")) + "\n}\n";
}

} // namespace analysis::results
