// SPDX-License-Identifier: GPL-3.0-or-later
// Joining a folder and a file name: the run directory, stage and bundle folders and the batch
// folders each keep the path they have always shown.
#include <gtest/gtest.h>

#include "analysis/io/Paths.h"

namespace {

TEST(JoinPath, EachFolderEndingKeepsItsPath)
{
    using analysis::io::Separator;
    struct Case {
        const char* dir;
        Separator ends;
        const char* path;
    };
    const Case cases[] = {
        {"./res/", Separator::SlashOrBackslash, "./res/f"},
        {"./res", Separator::SlashOrBackslash, "./res/f"},
        {"C:\\run\\", Separator::SlashOrBackslash, "C:\\run\\f"},
        {"", Separator::SlashOrBackslash, "f"},
        {"out/", Separator::Slash, "out/f"},
        {"out", Separator::Slash, "out/f"},
        {"out\\", Separator::Slash, "out\\/f"}, // a backslash is a name's byte there
        {"", Separator::Slash, "f"},
        {"out", Separator::Always, "out/f"},
        {"out/", Separator::Always, "out//f"},
        {"", Separator::Always, "/f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " " + std::to_string(static_cast<int>(c.ends)));
        EXPECT_EQ(analysis::io::joinPath(c.dir, "f", c.ends), c.path);
    }
    EXPECT_EQ(analysis::io::joinPath("a", "b/c"), "a/b/c");
}

} // namespace
