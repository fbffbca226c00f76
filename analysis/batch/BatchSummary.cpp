// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/batch/BatchSummary.h"

#include <nlohmann/json.hpp>

#include "analysis/io/JsonMember.h"
#include "analysis/io/TextOut.h"

namespace analysis::batch {

namespace {

using Json = nlohmann::json;

// Turns a pair's result JSON into a row of cells, and the rows into the summary's text.
// summaryRecord must push its cells in the order summaryColumns names them: three from the
// manifest, the error, six for each picture, four evolutions and, with a scale, two more, so 20 or
// 22 in all. These two key lists drive both the header and the rows, so a change to either reaches
// both. A result without exactly two pictures gives a row with an error and blank figures.
const char* const kPictureFigures[] = {"regions", "biggest", "radius", "mean", "threshold"};
const char* const kEvolutions[] = {"population", "biggest", "mean", "D50_b_axis"};

using io::json::member;

// An integer figure as the JSON has it, or an empty cell for null.
std::string integerCell(const Json& value)
{
    return value.is_number_integer() ? value.dump() : std::string();
}

// The D50 of the picture's distribution, `axis` "b_axis" (pixels) or "b_axis_mm".
std::string d50Cell(const Json& picture, const char* axis)
{
    const Json& d50 = member(member(member(picture, "distribution"), axis), "D50");
    return d50.is_number() ? io::fixed3(d50.get<double>()) : std::string();
}

bool wasRead(const Json& picture)
{
    return picture.is_object() && member(picture, "error").is_null();
}

void addPicture(io::csv::Record& row, const Json& picture)
{
    // An unread picture still pushes its six cells, all empty, so that the columns after it keep
    // their places.
    const bool read = wasRead(picture);
    for (const char* key : kPictureFigures)
        row.push_back(read ? integerCell(member(picture, key)) : std::string());
    row.push_back(read ? d50Cell(picture, "b_axis") : std::string());
}

std::string errorsOf(const Json& pictures)
{
    // Errors "a" and "b" give "a; b". An empty string means that neither picture failed, and
    // mergeShards reads the cell that way.
    std::string errors;
    for (const Json& p : pictures) {
        const Json& e = member(p, "error");
        if (!e.is_string())
            continue;
        if (!errors.empty())
            errors += "; ";
        errors += e.get<std::string>();
    }
    return errors;
}

} // namespace

const io::csv::Record& summaryColumns(bool withScale)
{
    static const io::csv::Record columns = [] {
        io::csv::Record c{"name", "before", "after", "error"};
        for (const char* k : {"1", "2"}) {
            for (const char* f : kPictureFigures)
                c.push_back(std::string(f) + "_" + k);
            c.push_back(std::string("D50_b_axis_") + k);
        }
        for (const char* e : kEvolutions)
            c.push_back(std::string("evolution_") + e);
        return c;
    }();
    // Copied from `columns`, so it has to be built after it. Both are built once and live until
    // the program ends, which keeps the returned reference valid.
    static const io::csv::Record scaled = [] {
        io::csv::Record c = columns;
        c.push_back("D50_b_axis_mm_1");
        c.push_back("D50_b_axis_mm_2");
        return c;
    }();
    return withScale ? scaled : columns;
}

io::csv::Record summaryRecord(const PairEntry& pair, const std::string* resultJson, const std::string& failure,
                              bool withScale)
{
    io::csv::Record row{pair.name, pair.before, pair.after};
    Json result;
    // Without a result the value stays null, so the same fallback below serves a missing and an
    // unreadable one.
    if (resultJson)
        result = Json::parse(*resultJson, nullptr, false);
    const Json& pictures = member(result, "pictures");
    if (!pictures.is_array() || pictures.size() != 2) {
        row.push_back(resultJson ? "unreadable result" : failure);
        // The row holds four cells here; the empty ones added bring it to the header's width,
        // which readShard insists on.
        row.resize(summaryColumns(withScale).size());
        return row;
    }
    row.push_back(errorsOf(pictures));
    addPicture(row, pictures[0]);
    addPicture(row, pictures[1]);
    for (const char* e : kEvolutions)
        row.push_back(integerCell(member(member(result, "evolution"), e)));
    // These go after the evolutions, not beside each picture's other figures, so the first 20
    // columns are the same with and without a scale.
    if (withScale)
        for (const Json& picture : pictures)
            row.push_back(wasRead(picture) ? d50Cell(picture, "b_axis_mm") : std::string());
    return row;
}

std::string summaryText(const std::vector<io::csv::Record>& rows, bool withScale)
{
    std::string text = io::csv::line(summaryColumns(withScale));
    for (const io::csv::Record& row : rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (k)
                text += ',';
            text += k < kSummaryTextColumns ? io::csv::textField(row[k]) : io::csv::field(row[k]);
        }
        text += '\n';
    }
    return text;
}

} // namespace analysis::batch
