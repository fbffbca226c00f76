// SPDX-License-Identifier: GPL-3.0-or-later
// A folder and a file name joined into a path. Paths are UTF-8 bytes and '/' is written
// between; which ending of the folder already counts as a separator depends on where the
// folder comes from, and the messages that show a path depend on it, so the caller says.
#pragma once

#include <string>

namespace analysis::io {

enum class Separator {
    SlashOrBackslash, // no '/' added after an empty folder or one ending in '/' or '\\'
    Slash,            // no '/' added after an empty folder or one ending in '/'
    Always,           // always a '/' between, as the batch folders and --grains-dir are shown
};

std::string joinPath(const std::string& dir, const std::string& name, Separator ends = Separator::SlashOrBackslash);

} // namespace analysis::io
