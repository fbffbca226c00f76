// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/batch/BatchSummary.h"

#include <nlohmann/json.hpp>

#include "analysis/io/JsonMember.h"
#include "analysis/io/TextOut.h"

namespace analysis::batch {

namespace {

using Json = nlohmann::json;

const char* const kPictureFigures[] = {"regions", "biggest", "radius", "mean", "threshold"};
const char* const kEvolutions[] = {"population", "biggest", "mean", "D50_b_axis"};

using io::json::member;

// An integer figure as the JSON has it, or an empty cell for null.
std::string integerCell(const Json& value)
{
    return value.is_number_integer() ? value.dump() : std::string();
}

std::string d50Cell(const Json& picture)
{
    const Json& d50 = member(member(member(picture, "distribution"), "b_axis"), "D50");
    return d50.is_number() ? io::fixed3(d50.get<double>()) : std::string();
}

void addPicture(io::csv::Record& row, const Json& picture)
{
    const bool read = picture.is_object() && member(picture, "error").is_null();
    for (const char* key : kPictureFigures)
        row.push_back(read ? integerCell(member(picture, key)) : std::string());
    row.push_back(read ? d50Cell(picture) : std::string());
}

std::string errorsOf(const Json& pictures)
{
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

const io::csv::Record& summaryColumns()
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
    return columns;
}

io::csv::Record summaryRecord(const PairEntry& pair, const std::string* resultJson, const std::string& failure)
{
    io::csv::Record row{pair.name, pair.before, pair.after};
    Json result;
    if (resultJson)
        result = Json::parse(*resultJson, nullptr, false);
    const Json& pictures = member(result, "pictures");
    if (!pictures.is_array() || pictures.size() != 2) {
        row.push_back(resultJson ? "unreadable result" : failure);
        row.resize(summaryColumns().size());
        return row;
    }
    row.push_back(errorsOf(pictures));
    addPicture(row, pictures[0]);
    addPicture(row, pictures[1]);
    for (const char* e : kEvolutions)
        row.push_back(integerCell(member(member(result, "evolution"), e)));
    return row;
}

} // namespace analysis::batch
