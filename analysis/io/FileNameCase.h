// SPDX-License-Identifier: GPL-3.0-or-later
// File names compared as the file system compares them: on Linux two names are one file only
// when their bytes are equal; on Windows letters of either case, and a trailing dot or space
// that the system drops, name the same file. A program that gives each of several names a
// folder of its own must tell them apart by the file system's rule, not by its own.
#pragma once

#include <string>
#include <string_view>

namespace analysis::io {

enum class NameRule {
    ExactBytes, // Linux and the like
    FoldCase,   // Windows: case folded, trailing dots and spaces dropped
};

#ifdef _WIN32
inline constexpr NameRule kFileSystemNameRule = NameRule::FoldCase;
#else
inline constexpr NameRule kFileSystemNameRule = NameRule::ExactBytes;
#endif

// The key under which `rule` tells a UTF-8 file name from others: two names with one key are one
// file. FoldCase folds the letters of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic (the
// names a user types; other scripts are kept as they are); bytes that are not UTF-8 are kept.
std::string fileNameKey(std::string_view name, NameRule rule);

inline bool sameFileName(std::string_view a, std::string_view b, NameRule rule)
{
    return fileNameKey(a, rule) == fileNameKey(b, rule);
}

} // namespace analysis::io
