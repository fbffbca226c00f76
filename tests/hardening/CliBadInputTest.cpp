// SPDX-License-Identifier: GPL-3.0-or-later
// Bad pictures and bad project files through graniva-cli: exit status 1 (never a crash), the
// picture's block or JSON entry names the file and the reason, the good picture's figures and
// result files are whole and right, and no stale result passes for this run's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "BadPictures.h"
#include "HardeningSupport.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/io/ReasonText.h"
#include "analysis/io/TextOut.h"

namespace {

using namespace hardening;

struct CliRun {
    int status = -1; // exit status, or -1 when the tool did not exit normally
    std::string out, err;
};

// Runs graniva-cli with `args`, its output captured in files of `dir`.
CliRun cli(const Scratch& dir, const std::vector<std::string>& args)
{
    const std::string outFile = dir.file("cli.out"), errFile = dir.file("cli.err");
    const pid_t child = ::fork();
    if (child == 0) {
        const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0)
            ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(GRANIVA_CLI)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(GRANIVA_CLI, argv.data());
        ::_exit(127);
    }
    CliRun r;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    r.out = readBytes(outFile);
    r.err = readBytes(errFile);
    return r;
}

// The JSON text of one string as the tool writes it (only the characters our paths hold).
std::string jsonText(const std::string& s)
{
    std::string out;
    for (char c : s)
        out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return out;
}

class CliBadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        out = dir.file("out");
        good = dir.write("good.ppm", grainsPpm(64, 0));
        goodReport = analysis::rundir::formatReport(analysis::chain::runFile(good, analysis::chain::firstWorker()).report());
    }

    // Picture 1 was read: its four files are whole and its report is the chain's.
    void expectFirstPictureResults() const
    {
        std::string why;
        EXPECT_TRUE(readWorkerResults(analysis::rundir::workerFiles(1, out), 64, 64, why)) << why;
        EXPECT_EQ(readBytes(analysis::rundir::workerFiles(1, out).report), goodReport);
        EXPECT_FALSE(fs::exists(analysis::rundir::workerFiles(1, out).error));
    }

    // Picture 2 was not read: only its error file, which holds `reason`.
    void expectSecondPictureRefused(const std::string& reason) const
    {
        const analysis::rundir::WorkerFiles f = analysis::rundir::workerFiles(2, out);
        for (const std::string* p : {&f.report, &f.grey, &f.regions, &f.population})
            EXPECT_FALSE(fs::exists(*p)) << *p << " left from an earlier run would pass for this one";
        std::string written;
        EXPECT_TRUE(analysis::rundir::readErrorFile(f.error, written));
        EXPECT_EQ(written, reason);
    }

    Scratch dir;
    std::string out, good, goodReport;
};

TEST_F(CliBadInput, EachBadPictureIsRefusedWithItsNameAndReason)
{
    for (const BadPicture& c : badPictures()) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(dir);
        // An earlier good analysis into the same directory.
        ASSERT_EQ(cli(dir, {"analyse", "--out", out, good, good}).status, 0);

        const CliRun json = cli(dir, {"analyse", "--json", "--seed", "7", "--out", out, good, path});
        EXPECT_EQ(json.status, 1) << json.err;
        const std::size_t second = json.out.find("},{\"path\":");
        ASSERT_NE(second, std::string::npos) << json.out.substr(0, 300);
        EXPECT_NE(json.out.find("\"error\":null"), std::string::npos) << "picture 1 was read";
        const std::string entry = json.out.substr(second);
        EXPECT_NE(entry.find("\"error\":\"" ), std::string::npos);
        EXPECT_NE(entry.find(jsonText(path)), std::string::npos) << entry.substr(0, 300);
        EXPECT_TRUE(mentionsOneOf(entry, c.reasons)) << entry.substr(0, 300);
        EXPECT_NE(entry.find("\"regions\":null"), std::string::npos) << "figures for an unread picture";
        EXPECT_NE(json.out.find("\"evolution\":{\"population\":null"), std::string::npos);
        expectFirstPictureResults();
        const analysis::chain::ChainResult direct = analysis::chain::runFile(path, analysis::chain::secondWorker());
        expectSecondPictureRefused(direct.error);

        // The report is French unless asked in English, the reason with it.
        const CliRun text = cli(dir, {"analyse", good, path});
        EXPECT_EQ(text.status, 1);
        EXPECT_NE(text.out.find(analysis::io::reasonText(direct.error, analysis::io::Language::French)), std::string::npos)
            << text.out;
        const CliRun english = cli(dir, {"analyse", "--lang", "en", good, path});
        EXPECT_EQ(english.status, 1);
        EXPECT_NE(english.out.find(direct.error), std::string::npos) << english.out;
    }
}

TEST_F(CliBadInput, ProjectFiles)
{
    struct Case {
        const char* name;
        std::string project; // the project file's bytes, or empty with `path` set
        int status;
        std::vector<const char*> mentions; // in the JSON output
    };
    const std::string bad = dir.write("cut.ppm", cutInHalf(grainsPpm(32, 0)));
    const std::vector<Case> cases = {
        {"CRLF lines", good + "\r\n" + good + "\r\n", 0, {}},
        {"last line without its end", good + "\n" + good, 0, {}},
        {"one line", good + "\n", 1, {"no line 2"}},
        {"no line at all", "", 1, {"no line 1", "no line 2"}},
        {"empty second line", good + "\n\n", 1, {"no picture named on line 2"}},
        {"bad second picture", good + "\n" + bad + "\n", 1, {"truncated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string project = dir.write("p.prj", c.project);
        const CliRun r = cli(dir, {"analyse", "--json", project});
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const char* m : c.mentions)
            EXPECT_NE(r.out.find(m), std::string::npos) << m << " in " << r.out.substr(0, 400);
        if (c.status == 0) {
            EXPECT_EQ(r.out.find("\"error\":\""), std::string::npos) << r.out.substr(0, 400);
        } else if (std::string(c.name) != "bad second picture") {
            EXPECT_NE(r.out.find(jsonText(project)), std::string::npos) << "the project file is not named";
        }
    }
    for (const std::string& missing : {dir.file("none.prj"), dir.str(), std::string()}) {
        SCOPED_TRACE(missing);
        const CliRun r = cli(dir, {"analyse", "--json", missing});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(mentionsOneOf(r.out, {"No such file", "directory", "empty path"})) << r.out.substr(0, 300);
    }
}

// A damaged PNG chunk's type, or a file name, brings bytes that are not UTF-8 into the message:
// every output stays valid UTF-8, the bytes written as \xAB.
TEST_F(CliBadInput, BytesThatAreNotUtf8AreEscapedInEveryOutput)
{
    std::string png = readBytes(kData + "/grains.png");
    const std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    png[idat] = static_cast<char>(0xAB);
    const std::string damaged = dir.write("damaged.png", png);
    const std::string latin1 = dir.file("gr\xE9s.ppm"); // missing, with a Latin-1 name

    const CliRun json = cli(dir, {"analyse", "--json", damaged, latin1});
    EXPECT_EQ(json.status, 1) << json.err;
    ASSERT_TRUE(analysis::io::isValidUtf8(json.out));
    const nlohmann::json j = nlohmann::json::parse(json.out); // throws on invalid UTF-8
    const std::string error1 = j["pictures"][0]["error"].get<std::string>();
    EXPECT_NE(error1.find("'\\xABDAT'"), std::string::npos) << error1;
    EXPECT_NE(error1.find("CRC"), std::string::npos) << error1;
    EXPECT_NE(j["pictures"][1]["path"].get<std::string>().find("gr\\xE9s.ppm"), std::string::npos);
    EXPECT_TRUE(j["pictures"][1]["regions"].is_null());

    const CliRun text = cli(dir, {"analyse", damaged, latin1});
    EXPECT_EQ(text.status, 1);
    EXPECT_TRUE(analysis::io::isValidUtf8(text.out));
    EXPECT_NE(text.out.find("\\xABDAT"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("gr\\xE9s.ppm"), std::string::npos) << text.out;
}

TEST_F(CliBadInput, OnePictureAloneIsAUsageError)
{
    const std::string png = dir.write("photo.png", readBytes(kData + "/grains.png"));
    for (const std::string& picture : {good, png}) {
        SCOPED_TRACE(picture);
        for (const bool json : {false, true}) {
            std::vector<std::string> args = {"analyse"};
            if (json)
                args.push_back("--json");
            args.push_back(picture);
            const CliRun r = cli(dir, args);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "") << "usage errors go to standard error";
            EXPECT_NE(r.err.find("analyse takes a project file or two pictures"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(picture), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("cannot open"), std::string::npos) << "read as a project: " << r.err;
        }
    }
    EXPECT_EQ(readBytes(good), grainsPpm(64, 0)) << "the picture was written over";
}

TEST_F(CliBadInput, UnwritableOutputDirectoryIsReportedAndTheFiguresStillPrinted)
{
    // A directory below a file cannot be made, whoever runs the tool.
    const CliRun r = cli(dir, {"analyse", "--out", good + "/res", good, good});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(good + "/res"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(std::to_string(analysis::chain::runFile(good, analysis::chain::firstWorker()).report().regions)),
              std::string::npos);
    EXPECT_EQ(readBytes(good), grainsPpm(64, 0)) << "the picture was written over";
}

} // namespace
