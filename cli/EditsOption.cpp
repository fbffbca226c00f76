// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/EditsOption.h"

#include "analysis/edit/EditReplay.h"
#include "cli/Arguments.h"

namespace cli {

// Holds one edit file per picture, in slot picture - 1, first as a path and then as parsed
// content. take() collects the paths while the options are read, load() must follow once, and
// apply() then replays the content on a run; without load(), apply() changes nothing.
bool EditsOption::take(const std::vector<std::string>& args, std::size_t& i, const char* option, int picture)
{
    if (args[i] != option)
        return false;
    std::string& path = paths_[static_cast<std::size_t>(picture - 1)];
    // An empty value is refused below, so a path already set means the option was repeated.
    if (!path.empty())
        throw UsageError{std::string(option) + ": give one edit file per picture"};
    path = valueOf(args, i);
    if (path.empty())
        throw UsageError{std::string(option) + " needs an edit file"};
    return true;
}

void EditsOption::load()
{
    for (std::size_t k = 0; k < 2; ++k) {
        if (paths_[k].empty())
            continue;
        analysis::edit::EditFile file;
        std::string error;
        if (!analysis::edit::readEditFile(paths_[k], file, error))
            throw UsageError{error};
        // Filled only after a successful read, so apply() can take a set slot as a usable file.
        files_[k] = std::move(file);
    }
}

void EditsOption::apply(int picture, analysis::chain::ChainResult& run) const
{
    const auto k = static_cast<std::size_t>(picture - 1);
    if (!files_[k] || !run.ok)
        return;
    std::string error;
    if (!analysis::edit::replayEdits(*files_[k], paths_[k], run, error))
        throw UsageError{error};
}

} // namespace cli
