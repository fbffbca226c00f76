// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/edit/EditFile.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "analysis/io/TextOut.h"
#include "analysis/results/ParamsFile.h"
#include "image/FileIO.h"

namespace analysis::edit {

namespace {

using Json = nlohmann::json;

// Thrown by the readers below at the first thing they refuse, with the place in the file at the
// front of the message. parseEditFile catches it and turns it into a false return, so callers
// outside see no exception of this type.
struct FileError {
    std::string message;
};

// 1048576 pixels: sides and coordinates that pass the checks fit in 32 bits with room to spare.
constexpr long long kMaxSide = 1ll << 20;

long long integerAt(const Json& object, const char* key, const std::string& where, long long lo, long long hi)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        throw FileError{where + key + ": an integer is needed"};
    // An unsigned value above the signed 64-bit range could turn negative in get<long long>. It is
    // compared unsigned first and replaced by hi + 1, which the range test below refuses. This
    // needs hi to be non-negative and below the largest long long.
    const long long v = it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(hi)
                            ? hi + 1
                            : it->get<long long>();
    if (v < lo || v > hi)
        throw FileError{where + key + ": " + std::to_string(lo) + " to " + std::to_string(hi) + " is needed"};
    return v;
}

PictureIdentity identityAt(const Json& root, std::string& path)
{
    const auto it = root.find("picture");
    if (it == root.end() || !it->is_object())
        throw FileError{"picture: an object is needed"};
    PictureIdentity id;
    id.width = static_cast<int>(integerAt(*it, "width", "picture.", 1, kMaxSide));
    id.height = static_cast<int>(integerAt(*it, "height", "picture.", 1, kMaxSide));
    const auto hash = it->find("grey_fnv1a64");
    if (hash == it->end() || !hash->is_string() || !parseHashText(hash->get<std::string>(), id.hash))
        throw FileError{"picture.grey_fnv1a64: 16 lower-case hexadecimal digits are needed"};
    // The path is optional: when it is missing or not a string, `path` keeps what it held and the
    // file is still accepted.
    const auto name = it->find("path");
    if (name != it->end() && name->is_string())
        path = name->get<std::string>();
    return id;
}

chain::ChainParams paramsAt(const Json& root)
{
    const auto detector = root.find("detector");
    const std::optional<chain::Detector> named =
        detector != root.end() && detector->is_string() ? chain::detectorNamed(detector->get<std::string>()) : std::nullopt;
    if (!named)
        throw FileError{"detector: \"tophat\" or \"photo\" is needed"};
    const auto it = root.find("parameters");
    if (it == root.end() || !it->is_object())
        throw FileError{"parameters: an object is needed"};
    chain::ChainParams params;
    std::string why;
    // parsePictureParams takes text, so the parsed object is written out again for it.
    if (!results::parsePictureParams(it->dump(), 1, params, why))
        throw FileError{"parameters: " + why};
    // The parameters may name the detector too, and then both must agree. When they don't name
    // one, there is nothing to compare and the file's top-level choice is filled in below.
    if (it->contains("detector") && params.detector != *named)
        throw FileError{"parameters: the detector is not the one named in the file"};
    params.detector = *named;
    return params;
}

// A coordinate as a whole number, anything beyond the largest picture taken as just beyond it.
long long coordinateOf(const Json& v)
{
    // Clamped while still unsigned, so that the cast cannot wrap: 2^63 + 5 becomes 2097152, which
    // lies outside even the largest picture.
    if (v.is_number_unsigned())
        return static_cast<long long>(std::min<unsigned long long>(v.get<unsigned long long>(), 2 * kMaxSide));
    // Every negative value becomes -1, which pointAt refuses like any other point outside.
    return std::max(v.get<long long>(), -1ll);
}

PixelPoint pointAt(const Json& value, const std::string& where, const PictureIdentity& picture, bool corner)
{
    if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() || !value[1].is_number_integer())
        throw FileError{where + ": a point [x, y] in whole pixels is needed"};
    const long long x = coordinateOf(value[0]), y = coordinateOf(value[1]);
    // Corners run one further than pixels: in a picture 100 wide, a pixel's x goes from 0 to 99
    // and a corner's from 0 to 100.
    const long long w = picture.width + (corner ? 1 : 0), h = picture.height + (corner ? 1 : 0);
    if (x < 0 || y < 0 || x >= w || y >= h)
        throw FileError{where + ": the point is outside the picture"};
    // Narrowing loses nothing here, since both values were just checked against the picture's
    // sides.
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

EditOp operationAt(const Json& value, std::size_t k, const PictureIdentity& picture)
{
    const std::string where = "operations[" + std::to_string(k) + "]";
    if (!value.is_object())
        throw FileError{where + ": an object is needed"};
    const auto op = value.find("op");
    const std::optional<EditKind> kind =
        op != value.end() && op->is_string() ? editKindNamed(op->get<std::string>()) : std::nullopt;
    if (!kind)
        throw FileError{where + ".op: \"delete\", \"merge\", \"split\" or \"add\" is needed"};
    const auto points = value.find("points");
    if (points == value.end() || !points->is_array())
        throw FileError{where + ".points: an array of points is needed"};
    const PointCount needed = pointCountOf(*kind);
    // A `most` of 0 means no upper limit.
    if (points->size() < needed.least || (needed.most && points->size() > needed.most))
        throw FileError{where + ".points: a " + editKindName(*kind) + " takes " + std::to_string(needed.least) +
                        (needed.most == needed.least ? "" : " or more") + " points"};
    EditOp edit{*kind, {}};
    // Only the points of an Add are read as corners and may lie on the picture's right and lower
    // border; those of the other kinds must be pixels inside it.
    for (std::size_t i = 0; i < points->size(); ++i)
        edit.points.push_back(pointAt((*points)[i], where + ".points[" + std::to_string(i) + "]", picture,
                                      *kind == EditKind::Add));
    return edit;
}

EditFile editFileOf(const Json& root)
{
    if (!root.is_object())
        throw FileError{"the file must hold a JSON object"};
    const auto version = root.find("graniva_edits");
    if (version == root.end() || *version != kEditFileVersion)
        throw FileError{"graniva_edits: version " + std::to_string(kEditFileVersion) + " is needed"};
    EditFile file;
    // The picture comes first because its size bounds the points of the operations read below.
    file.picture = identityAt(root, file.picturePath);
    file.params = paramsAt(root);
    const auto ops = root.find("operations");
    if (ops == root.end() || !ops->is_array())
        throw FileError{"operations: an array is needed"};
    // One bad operation refuses the whole file; none is skipped.
    for (std::size_t k = 0; k < ops->size(); ++k)
        file.operations.push_back(operationAt((*ops)[k], k, file.picture));
    return file;
}

std::string pointJson(PixelPoint p)
{
    std::string out = "[";
    out += std::to_string(p.x);
    out += ", ";
    out += std::to_string(p.y);
    return out + "]";
}

} // namespace

// The text is put together by hand, which fixes the order of the keys and gives each operation its
// own line. The path is free text and goes through jsonString for its quotes and escapes.
std::string editFileJson(const EditFile& file)
{
    std::string out = "{\n  \"graniva_edits\": " + std::to_string(kEditFileVersion) + ",\n";
    out += "  \"picture\": {\"path\": " + io::jsonString(file.picturePath) +
           ", \"width\": " + std::to_string(file.picture.width) + ", \"height\": " +
           std::to_string(file.picture.height) + ", \"grey_fnv1a64\": \"" + hashText(file.picture.hash) + "\"},\n";
    out += std::string("  \"detector\": \"") + chain::detectorName(file.params.detector) + "\",\n";
    out += "  \"parameters\": " + results::pictureParamsJson(file.params, true) + ",\n";
    out += "  \"operations\": [";
    for (std::size_t k = 0; k < file.operations.size(); ++k) {
        const EditOp& op = file.operations[k];
        out += k ? ",\n    " : "\n    ";
        out += std::string("{\"op\": \"") + editKindName(op.kind) + "\", \"points\": [";
        for (std::size_t i = 0; i < op.points.size(); ++i)
            out += (i ? ", " : "") + pointJson(op.points[i]);
        out += "]}";
    }
    // An empty list closes on its own line as `[]`; otherwise the bracket goes on a new line after
    // the last operation.
    out += file.operations.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

bool parseEditFile(const std::string& text, EditFile& file, std::string& error)
{
    try {
        // editFileOf builds a separate value, so `file` is assigned only once everything has been
        // accepted, and a refused text leaves the caller's copy as it was.
        file = editFileOf(Json::parse(text));
        // Set after the assignment, which would overwrite it. The hash covers the raw bytes, so a
        // change of spacing alone alters it.
        file.textHash = fnv1a64(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        return true;
    } catch (const FileError& e) {
        error = e.message;
    } catch (const Json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
    }
    return false;
}

bool readEditFile(const std::string& path, EditFile& file, std::string& error)
{
    std::string text;
    if (!fileio::readAll(path.c_str(), text, error))
        return false;
    // Only parsing errors get the path put in front; a failed read returns above with the message
    // readAll gave.
    if (!parseEditFile(text, file, error)) {
        error = "edit file '" + path + "': " + error;
        return false;
    }
    return true;
}

} // namespace analysis::edit
