// SPDX-License-Identifier: GPL-3.0-or-later
// The corrections a scientist makes by hand to the grains a detector found, in pixel
// coordinates, so that they replay on the same picture analysed with the same settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis::edit {

// A pixel (column x, row y from the top-left pixel), or a pixel corner for an outline.
struct PixelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PixelPoint&) const = default;
};

enum class EditKind {
    Delete, // points: one pixel on each grain to remove
    Merge,  // points: one pixel on each of two grains or more, which become one
    Split,  // points: the two ends of a cut (pixels); each grain the cut parts becomes its pieces
    Add,    // points: the corners of an outline; the ground whose pixel centres lie inside
};

struct EditOp {
    EditKind kind = EditKind::Delete;
    std::vector<PixelPoint> points;
    bool operator==(const EditOp&) const = default;
};

// "delete", "merge", "split", "add".
const char* editKindName(EditKind kind);
std::optional<EditKind> editKindNamed(std::string_view name);

// "(x, y)", for messages.
std::string pointText(PixelPoint p);

// How many points an operation of that kind needs at least, and at most (0: no bound).
struct PointCount {
    std::size_t least, most;
};
PointCount pointCountOf(EditKind kind);

} // namespace analysis::edit
