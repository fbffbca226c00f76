// SPDX-License-Identifier: GPL-3.0-or-later
// That a picture's grains were corrected by hand after the detector, and how: every figure
// drawn from them says so.
#pragma once

#include <string>

namespace analysis::measure {

struct EditNote {
    std::string file;     // the edit file they came from; empty for edits not saved yet
    std::string fileHash; // FNV-1a-64 of that file's bytes, in hexadecimal (a changed file is another)
    int deletes = 0, merges = 0, splits = 0, adds = 0;

    int operations() const { return deletes + merges + splits + adds; }
    bool operator==(const EditNote&) const = default;
};

// "delete 1, merge 2, split 0, add 0", the operations by kind.
inline std::string editCounts(const EditNote& note)
{
    return "delete " + std::to_string(note.deletes) + ", merge " + std::to_string(note.merges) + ", split " +
           std::to_string(note.splits) + ", add " + std::to_string(note.adds);
}

} // namespace analysis::measure
