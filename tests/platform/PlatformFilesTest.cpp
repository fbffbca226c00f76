// SPDX-License-Identifier: GPL-3.0-or-later
// What differs between the Linux and the Windows build of the core: line ends of the text run
// files, binary pictures that must not go through text-mode translation, replacing an existing
// result file, and file names outside ASCII. These tests run natively and, cross-built, under wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "image/PictureDecoder.h"
#include "analysis/rundir/ProcessId.h"
#include "analysis/rundir/RunFiles.h"

#ifdef _WIN32
#include "image/WindowsApi.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr const char* kEol = "\r\n";
#else
constexpr const char* kEol = "\n";
#endif

// fs::path::string() uses the ANSI code page on Windows; the core takes UTF-8 everywhere.
std::string utf8(const fs::path& p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

fs::path fromUtf8(const std::string& s)
{
    return fs::path(std::u8string(s.begin(), s.end()));
}

class Scratch {
public:
    Scratch()
    {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("graniva-platform-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // `name` is UTF-8 and may hold a sub-directory, which is created.
    std::string file(const std::string& name) const
    {
        const fs::path p = dir_ / fromUtf8(name);
        fs::create_directories(p.parent_path());
        return utf8(p);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

std::string readBytes(const std::string& path)
{
    std::ifstream in(fromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(fromUtf8(path), std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(utf8(e.path().filename()));
    return names;
}

// A process other than this one that runs for the whole test.
#ifdef _WIN32
// A suspended copy of this program, ended with the test program: the process list may hold
// system processes this one cannot query (under wine, for one).
class SuspendedChild {
public:
    SuspendedChild()
    {
        char path[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (::CreateProcessA(path, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                             &startup, &info_))
            ::CloseHandle(info_.hThread);
    }
    ~SuspendedChild()
    {
        if (info_.hProcess) {
            ::TerminateProcess(info_.hProcess, 0);
            ::WaitForSingleObject(info_.hProcess, INFINITE);
            ::CloseHandle(info_.hProcess);
        }
    }
    unsigned long id() const { return info_.dwProcessId; }

private:
    PROCESS_INFORMATION info_{};
};

unsigned long otherRunningProcess()
{
    static SuspendedChild child;
    return child.id();
}
#else
unsigned long otherRunningProcess()
{
    return 1; // init, which never ends
}
#endif

// The id of a process that has ended.
unsigned long endedProcess()
{
#ifdef _WIN32
    return 0xFFFFFFF0ul; // not an id Windows hands out (ids are multiples of 4, far below this)
#else
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<unsigned long>(child);
#endif
}

} // namespace

TEST(TextRunFiles, AreWrittenWithThePlatformLineEndAndReadBack)
{
    Scratch s;
    const std::string report = s.file("rapport1");
    ASSERT_TRUE(analysis::rundir::writeReport(report, {37, 5120, 40, 812}));
    EXPECT_EQ(readBytes(report), std::string("37") + kEol + "5120" + kEol + "40" + kEol + "812" + kEol);
    analysis::rundir::Report back;
    ASSERT_TRUE(analysis::rundir::readReport(report, back));
    EXPECT_EQ(back, (analysis::rundir::Report{37, 5120, 40, 812}));

    // Spaces are part of a path and must survive the line end being taken away.
    const std::vector<std::string> pictures = {"VX_project/avant pluie.ppm", " after.ppm "};
    const std::string curProj = s.file("cur_proj");
    ASSERT_TRUE(analysis::rundir::writeCurProj(curProj, pictures));
    EXPECT_EQ(readBytes(curProj), pictures[0] + kEol + pictures[1] + kEol);
    for (int line = 1; line <= 2; ++line) {
        std::string got;
        ASSERT_TRUE(analysis::rundir::readLine(curProj, line, got));
        EXPECT_EQ(got, pictures[static_cast<std::size_t>(line - 1)]);
    }

    const std::string errorFile = s.file("erreur2");
    ASSERT_TRUE(analysis::rundir::writeErrorFile(errorFile, "cannot open 'x.ppm': No such file"));
    EXPECT_EQ(readBytes(errorFile), std::string("cannot open 'x.ppm': No such file") + kEol);
    std::string reason;
    ASSERT_TRUE(analysis::rundir::readErrorFile(errorFile, reason));
    EXPECT_EQ(reason, "cannot open 'x.ppm': No such file");
}

// A project file is edited by hand on either system, so both line ends (and a missing last
// one) must give the same paths on both builds.
TEST(TextRunFiles, ReadEitherLineEnd)
{
    struct Case {
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {
        {"LF", "a b.ppm\nc.ppm\n"},
        {"CRLF", "a b.ppm\r\nc.ppm\r\n"},
        {"CRLF, last line open", "a b.ppm\r\nc.ppm"},
        {"mixed", "a b.ppm\r\nc.ppm\n"},
    };
    Scratch s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string prj = s.file("p.prj");
        writeBytes(prj, c.bytes);
        std::string first, second;
        ASSERT_TRUE(analysis::rundir::readLine(prj, 1, first));
        ASSERT_TRUE(analysis::rundir::readLine(prj, 2, second));
        EXPECT_EQ(first, "a b.ppm");
        EXPECT_EQ(second, "c.ppm");
    }

    const std::string report = s.file("rapport2");
    for (const char* bytes : {"3\n10\n1\n5\n", "3\r\n10\r\n1\r\n5\r\n"}) {
        writeBytes(report, bytes);
        analysis::rundir::Report back;
        ASSERT_TRUE(analysis::rundir::readReport(report, back)) << bytes;
        EXPECT_EQ(back, (analysis::rundir::Report{3, 10, 1, 5}));
    }
}

// Text-mode I/O on Windows turns 0x0A into 0x0D 0x0A when writing and stops at 0x1A when
// reading: pictures holding those bytes show whether the rasters use binary mode.
TEST(BinaryPictures, KeepEveryByteValue)
{
    Scratch s;
    GreyImage grey(16, 16);
    for (int i = 0; i < 256; ++i)
        grey.data[i] = static_cast<unsigned char>(i);
    const std::string pgm = s.file("sousf0.ppm");
    ASSERT_TRUE(grey.save(pgm.c_str(), "PGM"));
    const std::string header = "P5\n16 16\n255\n";
    const std::string bytes = readBytes(pgm);
    ASSERT_EQ(bytes.size(), header.size() + 256u);
    EXPECT_EQ(bytes.compare(0, header.size(), header), 0) << bytes.substr(0, header.size());
    GreyImage greyBack;
    ASSERT_TRUE(greyBack.load(pgm.c_str(), "PGM"));
    ASSERT_EQ(greyBack.width, 16);
    ASSERT_EQ(greyBack.height, 16);
    EXPECT_TRUE(std::equal(grey.data, grey.data + 256, greyBack.data));

    ImgCouleur colour(4, 3);
    const std::uint32_t pixels[12] = {0x0A0D1Au, 0x1A0A0Du, 0x0D1A0Au, 0x000000u, 0xFFFFFFu, 0x0A0A0Au,
                                      0x1A1A1Au, 0x0D0D0Du, 0x010203u, 0xFF0A00u, 0x00FF1Au, 0x0D00FFu};
    std::copy(pixels, pixels + 12, colour.data);
    const std::string ppm = s.file("sousf2.ppm");
    ASSERT_TRUE(colour.savePPM(ppm.c_str()));
    EXPECT_EQ(readBytes(ppm).size(), std::string("P6\n4 3\n255\n").size() + 36u);
    for (bool viaDecoder : {false, true}) {
        SCOPED_TRACE(viaDecoder ? "decodePicture" : "loadPPM");
        ImgCouleur back;
        ASSERT_TRUE(viaDecoder ? decodePicture(ppm.c_str(), back) : back.loadPPM(ppm.c_str()));
        ASSERT_EQ(back.width, 4);
        ASSERT_EQ(back.height, 3);
        EXPECT_TRUE(std::equal(pixels, pixels + 12, back.data));
    }
}

// Each worker run replaces the files of the previous one; on Windows a plain rename onto an
// existing name fails, so this is where a port breaks.
TEST(ResultFiles, ASecondWriteReplacesTheFirstAndLeavesNoTemporary)
{
    Scratch s;
    const std::string report = s.file("rapport1");
    ASSERT_TRUE(analysis::rundir::writeReport(report, {1, 2, 0, 2}));
    std::string why;
    ASSERT_TRUE(analysis::rundir::writeReport(report, {9, 80, 5, 20}, &why)) << why;
    analysis::rundir::Report back;
    ASSERT_TRUE(analysis::rundir::readReport(report, back));
    EXPECT_EQ(back, (analysis::rundir::Report{9, 80, 5, 20}));

    GreyImage a(2, 2, 10), b(3, 1, 200);
    const std::string pgm = s.file("imgPop1.ppm");
    for (const GreyImage* img : {&a, &b}) {
        ASSERT_TRUE(analysis::rundir::writeAtomicWith(
            pgm, [&](const char* tmp, std::string& e) { return img->save(tmp, "PGM", &e); }, &why))
            << why;
    }
    GreyImage got;
    ASSERT_TRUE(got.load(pgm.c_str(), "PGM"));
    EXPECT_EQ(got.width, 3);
    EXPECT_EQ(got.height, 1);
    EXPECT_EQ(got.data[0], 200);

    std::vector<std::string> names = namesIn(s.dir());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"imgPop1.ppm", "rapport1"}));
}

// Paths are UTF-8 in the core. On Windows they must reach the wide file API, so the name on
// disk is the intended one and not its bytes read in the ANSI code page.
TEST(NonAsciiPaths, EveryFileKindIsWrittenAndReadUnderItsOwnName)
{
    Scratch s;
    const std::string dirName = "gr\xC3\xA8s \xC3\xA9t\xC3\xA9";                     // "grès été"
    const std::string picName = "apr\xC3\xA8s-\xE6\x97\xA5\xE6\x9C\xAC-\xCE\xB1.ppm"; // "après-日本-α.ppm"

    ImgCouleur colour(3, 2);
    for (int i = 0; i < 6; ++i)
        colour.data[i] = 0x102030u * static_cast<std::uint32_t>(i + 1);
    const std::string ppm = s.file(dirName + "/" + picName);
    std::string why;
    ASSERT_TRUE(colour.savePPM(ppm.c_str(), &why)) << why;

    ASSERT_EQ(namesIn(s.dir()), std::vector<std::string>{dirName});
    ASSERT_EQ(namesIn(s.dir() / fromUtf8(dirName)), std::vector<std::string>{picName});

    ImgCouleur back;
    ASSERT_TRUE(decodePicture(ppm.c_str(), back, &why)) << why;
    ASSERT_EQ(back.pixelCount(), 6u);
    EXPECT_TRUE(std::equal(colour.data, colour.data + 6, back.data));

    const std::string pgm = s.file(dirName + "/sousf\xC3\xB8.pgm");
    GreyImage grey(2, 2, 77);
    ASSERT_TRUE(grey.save(pgm.c_str(), "PGM", &why)) << why;
    GreyImage greyBack;
    ASSERT_TRUE(greyBack.load(pgm.c_str(), "PGM", &why)) << why;
    EXPECT_EQ(greyBack.data[3], 77);

    // A project naming that picture, and a report next to it, replaced once.
    const std::string prj = s.file(dirName + "/proj\xC3\xA9.prj");
    ASSERT_TRUE(analysis::rundir::writeCurProj(prj, {ppm, ppm}, &why)) << why;
    std::string line;
    ASSERT_TRUE(analysis::rundir::readLine(prj, 2, line, &why)) << why;
    EXPECT_EQ(line, ppm);
    const std::string report = s.file(dirName + "/rapport\xC3\xA9");
    ASSERT_TRUE(analysis::rundir::writeReport(report, {1, 1, 0, 1}, &why)) << why;
    ASSERT_TRUE(analysis::rundir::writeReport(report, {4, 3, 2, 1}, &why)) << why;
    analysis::rundir::Report r;
    ASSERT_TRUE(analysis::rundir::readReport(report, r, &why)) << why;
    EXPECT_EQ(r, (analysis::rundir::Report{4, 3, 2, 1}));

    // A missing file with such a name is a clean failure that names it.
    ImgCouleur untouched = colour;
    const std::string missing = s.file(dirName + "/absent-\xC3\xA9.ppm");
    EXPECT_FALSE(untouched.loadPPM(missing.c_str(), &why));
    EXPECT_NE(why.find("absent-\xC3\xA9.ppm"), std::string::npos) << why;
    EXPECT_TRUE(std::equal(colour.data, colour.data + 6, untouched.data));
}

// A name that is not UTF-8 (say a Latin-1 "é" from an old project file) cannot be handed to the
// wide API on Windows: every reader and writer must fail with a reason, never throw.
TEST(NonAsciiPaths, ANameThatIsNotUtf8NeverThrows)
{
    Scratch s;
    const std::string name = utf8(s.dir()) + "/\xE9t\xE9.ppm";
    std::string why;
    bool ok = true;

    ImgCouleur colour(1, 1);
    EXPECT_NO_THROW(ok = colour.loadPPM(name.c_str(), &why));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(why.empty());
    ImgCouleur decoded;
    EXPECT_NO_THROW(ok = decodePicture(name.c_str(), decoded, &why));
    EXPECT_FALSE(ok);
    GreyImage grey;
    EXPECT_NO_THROW(ok = grey.load(name.c_str(), "PGM", &why));
    EXPECT_FALSE(ok);
    analysis::rundir::Report report;
    EXPECT_NO_THROW(ok = analysis::rundir::readReport(name, report, &why));
    EXPECT_FALSE(ok);
    EXPECT_NO_THROW(analysis::rundir::removeFile(name));

    // Linux takes any bytes as a name; Windows must refuse it with a reason.
    EXPECT_NO_THROW(ok = colour.savePPM(name.c_str(), &why));
    EXPECT_NO_THROW(ok = ok && analysis::rundir::writeReport(name + "-r", {1, 1, 0, 1}, &why));
#ifdef _WIN32
    EXPECT_FALSE(ok);
    EXPECT_NE(why.find("UTF-8"), std::string::npos) << why;
#else
    EXPECT_TRUE(ok) << why;
#endif
}

TEST(ProcessIds, TellARunningProcessFromAnEndedOne)
{
    EXPECT_TRUE(analysis::rundir::processid::runs(analysis::rundir::processid::current()));
    const unsigned long other = otherRunningProcess();
    ASSERT_NE(other, 0u);
    EXPECT_TRUE(analysis::rundir::processid::runs(other));
    EXPECT_FALSE(analysis::rundir::processid::runs(endedProcess()));
    EXPECT_FALSE(analysis::rundir::processid::runs(0));
}

// Temporary files carry their writer's id; the window's start-up sweep removes those whose
// writer is gone (or had this process's id before it), and nothing else.
TEST(TemporaryFiles, CarryTheWritersIdAndOnlyOursOfEndedWritersAreSwept)
{
    Scratch s;
    const std::string report = s.file("res/rapport1");
    std::string seen;
    ASSERT_TRUE(analysis::rundir::writeAtomicWith(report, [&](const char* tmp, std::string&) {
        seen = tmp;
        writeBytes(tmp, "1\n2\n3\n4\n");
        return true;
    }));
    EXPECT_EQ(readBytes(report), "1\n2\n3\n4\n");
    const std::string mark = "rapport1.graniva-" + std::to_string(analysis::rundir::processid::current()) + "-";
    EXPECT_NE(seen.find(mark), std::string::npos) << seen;
    EXPECT_EQ(seen.substr(seen.size() - 4), ".tmp") << seen;

    const std::string gone = std::to_string(endedProcess());
    const std::string running = std::to_string(otherRunningProcess());
    const std::string self = std::to_string(analysis::rundir::processid::current());
    const std::vector<std::string> swept = {
        "sousf2.ppm.graniva-" + gone + "-0.tmp",
        "rapport2.graniva-" + gone + "-17.tmp",
        "cur_proj.graniva-" + self + "-3.tmp",
    };
    const std::vector<std::string> kept = {
        "cur_proj",
        "rapport1",
        "notes.txt",
        "sousf0.ppm.graniva-" + running + "-4.tmp", // another instance is writing it
        "rapport1.tmp123-4",                         // not our form of name
        "sousf1.ppm.graniva-" + gone + "-x.tmp",
        "sousf1.ppm.graniva-" + gone + "-1.tmp.bak",
        ".graniva-" + gone + "-1.tmp",
        "imgPop1.ppm.graniva--1.tmp",
    };
    for (const std::string& name : swept)
        writeBytes(s.file("res/" + name), "half a file");
    for (const std::string& name : kept)
        writeBytes(s.file("res/" + name), "kept");
    fs::create_directories(s.dir() / "res" / ("folder.graniva-" + gone + "-2.tmp"));

    EXPECT_EQ(analysis::rundir::sweepTemporaryFiles(utf8(s.dir() / "res")), static_cast<int>(swept.size()));
    std::vector<std::string> left = namesIn(s.dir() / "res");
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    expected.push_back("folder.graniva-" + gone + "-2.tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_EQ(analysis::rundir::sweepTemporaryFiles(utf8(s.dir() / "no-such-dir")), 0);
}
