// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/io/Paths.h"

namespace analysis::io {

namespace {

// Joins a folder and a file name, asking endsInSeparator under the caller's rule whether a '/'
// must go between them.
bool endsInSeparator(const std::string& dir, Separator ends)
{
    switch (ends) {
    case Separator::Always:
        // So a folder "out/" gets a second '/': with "a" it gives "out//a".
        return false;
    case Separator::Slash:
        return dir.empty() || dir.back() == '/';
    case Separator::SlashOrBackslash:
        return dir.empty() || dir.back() == '/' || dir.back() == '\\';
    }
    return false;
}

} // namespace

std::string joinPath(const std::string& dir, const std::string& name, Separator ends)
{
    std::string path = dir;
    if (!endsInSeparator(dir, ends))
        path += '/';
    return path + name;
}

} // namespace analysis::io
