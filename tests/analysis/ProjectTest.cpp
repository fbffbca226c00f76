// SPDX-License-Identifier: GPL-3.0-or-later
// The one project reader of the window, analyse and batch: what it takes as two pictures, and
// why it refuses a file.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "analysis/rundir/Project.h"
#include "image/ImgCouleur.h"

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::string path1, path2; // expected when complete
    std::string error;        // part of the first error otherwise
};

TEST(Project, LinesArePathsAsBytesAndAFileThatIsNoProjectIsRefused)
{
    TempDir dir;
    ImgCouleur picture(4, 3);
    ASSERT_TRUE(picture.savePPM((dir / "picture.ppm").c_str()));
    const std::string ppm = readBytes(dir / "picture.ppm");

    const Case cases[] = {
        {"two lines", "a.ppm\nb.ppm\n", "a.ppm", "b.ppm", ""},
        {"CRLF, a third line, spaces kept", "a b.ppm \r\n./b.ppm\r\nc.ppm\r\n", "a b.ppm ", "./b.ppm", ""},
        {"last line without its end", "a.ppm\nb.ppm", "a.ppm", "b.ppm", ""},
#ifndef _WIN32
        {"Latin-1 bytes kept as they are", "gr\xE8s.ppm\nb.ppm\n", "gr\xE8s.ppm", "b.ppm", ""},
#else
        {"Latin-1 read as Latin-1", "gr\xE8s.ppm\nb.ppm\n", "gr\xC3\xA8s.ppm", "b.ppm", ""},
#endif
        {"empty", "", "", "", "no line 1"},
        {"one line", "a.ppm\n", "", "", "no line 2"},
        {"empty second line", "a.ppm\n\nb.ppm\n", "", "", "no picture named on line 2"},
        {"a picture", ppm, "", "", "is a picture, not a project file"},
        {"binary data", std::string("\x7F" "ELF\x02\x00\x01\n\x00\x01\n", 11), "", "", "not a project file (it holds binary data)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("p.prj", c.bytes);
        const analysis::rundir::ProjectPictures p = analysis::rundir::readProject(path);
        if (c.error.empty()) {
            EXPECT_TRUE(p.complete()) << p.errors[0] << p.errors[1];
            EXPECT_EQ(p.paths[0], c.path1);
            EXPECT_EQ(p.paths[1], c.path2);
        } else {
            EXPECT_FALSE(p.complete());
            const std::string& first = p.errors[0].empty() ? p.errors[1] : p.errors[0];
            EXPECT_NE(first.find(c.error), std::string::npos) << first;
            EXPECT_NE(first.find(path), std::string::npos) << "the project file is named: " << first;
        }
    }
    const analysis::rundir::ProjectPictures missing = analysis::rundir::readProject(dir / "none.prj");
    EXPECT_NE(missing.errors[0].find("none.prj"), std::string::npos) << missing.errors[0];
}

} // namespace
