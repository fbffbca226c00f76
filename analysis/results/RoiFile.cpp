// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/results/RoiFile.h"

#include <charconv>
#include <string_view>

#include "analysis/chain/ChainParamsLimits.h"
#include "analysis/io/TextOut.h"
#include "image/FileIO.h"

namespace analysis::results {

namespace {

// Reads a polygon from text with one corner per line. parseRoiPolygon cuts the text into lines,
// skips blank ones and those starting with '#', and lets parseCorner take two numbers from each of
// the others; the finished list must then pass chain::invalidRoi. Carriage returns count as
// blanks, so files with Windows line ends read the same. readRoiPolygonFile does this for a file
// and names it in parse errors.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One number at the start of `s`, which is left after it; from_chars reads the same on every
// platform and in every locale.
bool takeNumber(std::string_view& s, double& value)
{
    // from_chars does not skip leading blanks, so they are removed first.
    s = trimmed(s);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end == s.data())
        return false;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return true;
}

// "x y", "x,y" or "x, y".
bool parseCorner(std::string_view line, morpho::PolygonPoint& corner)
{
    if (!takeNumber(line, corner.x))
        return false;
    line = trimmed(line);
    if (!line.empty() && line.front() == ',')
        line.remove_prefix(1);
    // Nothing may follow the second number: "1 2 3" is refused. So is "1,,2", since only one comma
    // is skipped.
    return takeNumber(line, corner.y) && trimmed(line).empty();
}

} // namespace

bool parseRoiPolygon(const std::string& text, std::vector<morpho::PolygonPoint>& polygon, std::string& error)
{
    std::vector<morpho::PolygonPoint> corners;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        // find gives npos on a last line without a line end; min turns that into the end of the
        // text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = trimmed(std::string_view(text).substr(start, end - start));
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number in an error is the one
        // an editor shows.
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        morpho::PolygonPoint corner;
        if (!parseCorner(line, corner)) {
            error = "line " + std::to_string(lineNumber) + ": \"x y\" or \"x,y\" in pixels is needed, not \"" +
                    io::escapeInvalidUtf8(std::string(line.substr(0, 40))) + "\"";
            return false;
        }
        corners.push_back(corner);
        // Stops at one corner over the limit, so an overlong file is not parsed to its end; the
        // list still goes through invalidRoi below.
        if (corners.size() > chain::kRoiMaxPoints)
            break;
    }
    if (corners.empty()) {
        error = "no corner: a polygon of at least three corners is needed";
        return false;
    }
    if (std::string why = chain::invalidRoi(corners); !why.empty()) {
        error = std::move(why);
        return false;
    }
    // Assigned only after every check, so on failure the caller's polygon keeps its old corners.
    polygon = std::move(corners);
    return true;
}

bool readRoiPolygonFile(const std::string& path, std::vector<morpho::PolygonPoint>& polygon, std::string& error)
{
    std::string text;
    if (!fileio::readAll(path.c_str(), text, error))
        return false;
    if (!parseRoiPolygon(text, polygon, error)) {
        error = "region of interest '" + path + "': " + error;
        return false;
    }
    return true;
}

} // namespace analysis::results
