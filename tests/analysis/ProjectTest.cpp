// SPDX-License-Identifier: GPL-3.0-or-later
// The one project reader of the window, analyse and batch: what it takes as two pictures, and
// why it refuses a file.
#include <gtest/gtest.h>

#include <filesystem>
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
    // The project in the working folder: its lines are read as they are, pictures there or not.
    const InWorkingFolder here(dir.path());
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

namespace {

// A relative line is looked for in the working folder first (as it always was), then beside the
// project file; when it is in neither, the error names both.
TEST(Project, RelativePicturesFromTheWorkingFolderThenBesideTheProject)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "work");
    std::filesystem::create_directories(dir / "proj");
    for (const char* name : {"work/here.ppm", "work/both.ppm", "proj/both.ppm", "proj/beside.ppm"})
        writeBytes(dir / name, "P5\n1 1\n255\n\x80");
    const InWorkingFolder work(dir / "work");
    struct Lookup {
        const char* line;
        std::string path;  // what the picture is read from
        std::string error; // "" or the whole error
    };
    const std::string project = "../proj/p.prj";
    const Lookup cases[] = {
        {"here.ppm", "here.ppm", ""},
        {"both.ppm", "both.ppm", ""},
        {"beside.ppm", "../proj/beside.ppm", ""},
        {"./beside.ppm", "../proj/./beside.ppm", ""},
        {"gone.ppm", "gone.ppm",
         "the picture of line 1 of '../proj/p.prj' is neither in the working folder ('gone.ppm') nor beside the "
         "project file ('../proj/gone.ppm')"},
    };
    for (const Lookup& c : cases) {
        SCOPED_TRACE(c.line);
        writeBytes(dir / "proj/p.prj", std::string(c.line) + "\nhere.ppm\n");
        const analysis::rundir::ProjectPictures p = analysis::rundir::readProject(project);
        EXPECT_EQ(p.paths[0], c.path);
        EXPECT_EQ(p.errors[0], c.error);
        EXPECT_EQ(p.paths[1], "here.ppm");
        EXPECT_EQ(p.errors[1], "");
    }
    // An absolute path is where it says, there or not: the reader of the picture tells.
    const std::string absolute = (dir.path() / "proj/gone.ppm").string();
    writeBytes(dir / "proj/p.prj", absolute + "\nhere.ppm\n");
    const analysis::rundir::ProjectPictures p = analysis::rundir::readProject(project);
    EXPECT_EQ(p.paths[0], absolute);
    EXPECT_EQ(p.errors[0], "");
}

} // namespace
