// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ExportOption.h"

#include "analysis/export/ExportFiles.h"
#include "cli/Arguments.h"

namespace cli {

// Collects the export options and writes one picture's export files. take() only stores values,
// since the two options may come in either order; check() judges them together afterwards, and
// write() is meant for callers that found wanted() true.
bool ExportOption::take(const std::vector<std::string>& args, std::size_t& i)
{
    if (args[i] == "--export") {
        dir = directoryValue(args, i);
        return true;
    }
    if (args[i] == "--export-ids") {
        ids = true;
        return true;
    }
    return false;
}

void ExportOption::check() const
{
    if (ids && dir.empty())
        throw UsageError{"--export-ids needs --export DIR"};
}

bool ExportOption::write(int picture, const analysis::chain::ChainResult& run,
                         const std::vector<analysis::measure::Grain>& grains, const std::optional<double>& scale) const
{
    std::string error;
    // The folder has to exist before the files are written; a failure there skips the export.
    const bool ok = makeDirectory(dir, error) &&
                    analysis::exports::writeExport(dir, picture, run.path, run.labels, grains, {scale, ids}, error);
    if (!ok)
        printError(error);
    return ok;
}

} // namespace cli
