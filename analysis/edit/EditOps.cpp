// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/edit/EditOps.h"

namespace analysis::edit {

namespace {

// Keeps the name and point limits of each kind of operation in one table, which the lookups by
// kind and by name scan in order. A kind added to EditKind needs a row here, or its name comes out
// as "?".
constexpr struct {
    EditKind kind;
    const char* name;
    PointCount points;
} kKinds[] = {
    {EditKind::Delete, "delete", {1, 0}},
    {EditKind::Merge, "merge", {2, 0}},
    {EditKind::Split, "split", {2, 2}},
    {EditKind::Add, "add", {3, 0}},
};

} // namespace

const char* editKindName(EditKind kind)
{
    for (const auto& k : kKinds)
        if (k.kind == kind)
            return k.name;
    return "?";
}

std::optional<EditKind> editKindNamed(std::string_view name)
{
    for (const auto& k : kKinds)
        if (name == k.name)
            return k.kind;
    return std::nullopt;
}

std::string pointText(PixelPoint p)
{
    std::string out = "(";
    out += std::to_string(p.x);
    out += ", ";
    out += std::to_string(p.y);
    return out + ")";
}

PointCount pointCountOf(EditKind kind)
{
    for (const auto& k : kKinds)
        if (k.kind == kind)
            return k.points;
    // Reached by a kind without a row; least 0 and most 0 set no limit at all.
    return {0, 0};
}

} // namespace analysis::edit
