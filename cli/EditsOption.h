// SPDX-License-Identifier: GPL-3.0-or-later
// The edit files given on the command line (analyse --edits1 FILE --edits2 FILE, measure
// --edits FILE): read before anything is analysed, replayed on their picture's run before any
// figure is reported. A file that cannot be read, or does not fit its picture, is refused as a
// parameter file is: a usage error, nothing printed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "analysis/edit/EditFile.h"

namespace cli {

class EditsOption {
public:
    // Takes args[i] and its value when it is `option`, the edit file of picture k (1 or 2).
    bool take(const std::vector<std::string>& args, std::size_t& i, const char* option, int picture);
    bool any() const { return !paths_[0].empty() || !paths_[1].empty(); }

    // Reads the files given; a UsageError naming the file otherwise.
    void load();
    // Replays picture k's file, if any, on its run when the run read its picture; a UsageError
    // when it is refused.
    void apply(int picture, analysis::chain::ChainResult& run) const;

private:
    std::array<std::string, 2> paths_;
    std::array<std::optional<analysis::edit::EditFile>, 2> files_;
};

} // namespace cli
