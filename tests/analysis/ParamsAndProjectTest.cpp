// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file and the project reader, which the window, graniva-cli and batch share.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "TempDir.h"
#include "analysis/chain/ChainParamsLimits.h"
#include "analysis/results/ParamsFile.h"
#include "analysis/rundir/Project.h"

namespace {

TEST(ParamsFile, DefaultsAreTheTwoWorkersTablesAndRoundTrip)
{
    analysis::results::AnalysisParams params;
    EXPECT_EQ(params.pictures[0], analysis::chain::firstWorker());
    EXPECT_EQ(params.pictures[1], analysis::chain::secondWorker());
    // The text is compared whole, so key order, spacing, the final line end and the null for an
    // unset scale are all part of the format. A change to any of them fails here even if the
    // parser would still read the file.
    EXPECT_EQ(analysis::results::paramsJson(params),
              "{\n  \"pictures\": [\n"
              "    {\"tophat_threshold\": 50, \"element\": 13, \"level_offset\": 0, \"dilate\": true, \"split\": false, \"min_grain_px\": 20},\n"
              "    {\"tophat_threshold\": 60, \"element\": 13, \"level_offset\": -5, \"dilate\": false, \"split\": false, \"min_grain_px\": 20}\n"
              "  ],\n  \"scale_mm_per_px\": null\n}\n");

    params.pictures[1] = params.pictures[0];
    // The assignment above also copies the first picture's worker number. The file has no key for
    // it and parsing gives the second picture number 2, so it is set back for both sides of the
    // round trip to agree.
    params.pictures[1].worker = 2;
    // The changed values differ from the defaults of 13, 20 and null, so a key that was written
    // but not read back would show.
    params.pictures[0].element = 7;
    params.pictures[0].minGrainPx = 0;
    // One eighth is exact in binary, so the equality below does not hinge on how many decimals are
    // written.
    params.scaleMmPerPx = 0.125;
    analysis::results::AnalysisParams back;
    std::string error;
    ASSERT_TRUE(analysis::results::parseParams(analysis::results::paramsJson(params), back, error)) << error;
    EXPECT_EQ(back, params);
}

TEST(ParamsFile, PhotoDetectorKeysAreWrittenOnlyWhenUsed)
{
    analysis::results::AnalysisParams params;
    params.pictures[1].detector = analysis::chain::Detector::Photo;
    params.pictures[1].grainMaxPx = 120;
    const std::string text = analysis::results::paramsJson(params);
    // The threshold is the first key of a picture's object and only the second picture has 60, so
    // this position marks where the second picture's line begins.
    const std::size_t second = text.find("\"tophat_threshold\": 60");
    ASSERT_NE(second, std::string::npos) << text;
    // The first "detector" in the whole text must also be the first one after that mark, which
    // means none stands in picture 1.
    EXPECT_EQ(text.find("\"detector\""), text.find("\"detector\": \"photo\"", second)) << "picture 1 keeps its old line";
    // Only the upper hint was set, yet both are written, the unset one as 0.
    EXPECT_NE(text.find("\"grain_min_px\": 0, \"grain_max_px\": 120"), std::string::npos) << text;

    analysis::results::AnalysisParams back;
    std::string error;
    ASSERT_TRUE(analysis::results::parseParams(text, back, error)) << error;
    EXPECT_EQ(back, params);
    // The writer leaves out the default detector, but its name is still accepted when a file
    // spells it out.
    ASSERT_TRUE(analysis::results::parseParams(R"({"pictures": [{"detector": "tophat"}, {"detector": "photo"}]})",
                                               back, error))
        << error;
    EXPECT_EQ(back.pictures[0].detector, analysis::chain::Detector::TopHat);
    EXPECT_EQ(back.pictures[1].detector, analysis::chain::Detector::Photo);
}

TEST(ParamsFile, EdgeGrainsAndRegionOfInterestAreWrittenOnlyWhenSet)
{
    analysis::results::AnalysisParams params;
    params.pictures[0].includeEdgeGrains = true;
    // A triangle is the smallest region accepted. Its corners mix whole and fractional coordinates
    // to show that both survive the text.
    params.pictures[1].roi = {{10, 20.5}, {300, 20.5}, {155.25, 0.1}};
    const std::string text = analysis::results::paramsJson(params);
    EXPECT_NE(text.find("\"min_grain_px\": 20, \"edge_grains\": \"include\"}"), std::string::npos) << text;
    // Numbers are written in their short form: 10 and not 10.0, and 0.1 without trailing digits.
    EXPECT_NE(text.find("\"roi\": [[10, 20.5], [300, 20.5], [155.25, 0.1]]"), std::string::npos) << text;
    // The first and the last occurrence being the same means that the key stands in the text once.
    EXPECT_EQ(text.find("edge_grains"), text.rfind("edge_grains")) << "picture 2 excludes them: nothing written";
    analysis::results::AnalysisParams back;
    std::string error;
    ASSERT_TRUE(analysis::results::parseParams(text, back, error)) << error;
    EXPECT_EQ(back, params);
    // "exclude" and null spell out the defaults. As back still holds the include flag and the
    // region from the round trip, this also shows that parsing does not keep what the object held
    // before.
    ASSERT_TRUE(analysis::results::parseParams(R"({"pictures": [{"edge_grains": "exclude", "roi": null}]})", back, error))
        << error;
    EXPECT_EQ(back, analysis::results::AnalysisParams());
}

TEST(ParamsFile, MissingKeysKeepThatPicturesDefaults)
{
    analysis::results::AnalysisParams p;
    std::string error;
    // Each picture names one key only. The other values must come from that picture's own
    // defaults, so the second gets 60 and -5 where the first has 50 and 0.
    ASSERT_TRUE(analysis::results::parseParams(R"({"pictures": [{"element": 9}, {"dilate": true}]})", p, error)) << error;
    EXPECT_EQ(p.pictures[0].element, 9);
    EXPECT_EQ(p.pictures[0].topHatThreshold, 50u);
    EXPECT_EQ(p.pictures[1].topHatThreshold, 60u) << "picture 2 keeps its own table";
    EXPECT_EQ(p.pictures[1].levelOffset, -5);
    EXPECT_TRUE(p.pictures[1].dilate);
    EXPECT_EQ(p.pictures[1].worker, 2);
    // p still holds the element and dilate values read above, so an empty object has to bring back
    // every default and not leave p alone.
    ASSERT_TRUE(analysis::results::parseParams("{}", p, error)) << error;
    EXPECT_EQ(p, analysis::results::AnalysisParams());
}

TEST(ParamsFile, BadValuesNameTheirKey)
{
    struct Case {
        const char* json;
        // A part of the message, enough to show that it names the key; where the picture's index
        // matters, the expected text includes it.
        const char* mention;
    };
    // The misspelt "tophat_treshold" and the unknown "scale" are deliberate: a key the parser does
    // not know is an error and is not skipped, so a typing mistake cannot silently leave a default
    // in place. Types are not converted either ("50", 1 for true, true for a word), and words are
    // case-sensitive. The last text lacks its closing brackets.
    for (const Case& c : {Case{R"({"pictures": [{"element": 12}]})", "pictures[0].element"},
                          Case{R"({"pictures": [{}, {"element": -3}]})", "pictures[1].element"},
                          Case{R"({"pictures": [{"element": 0}]})", "element"},
                          Case{R"({"pictures": [{"tophat_threshold": "50"}]})", "tophat_threshold"},
                          Case{R"({"pictures": [{"tophat_threshold": -1}]})", "tophat_threshold"},
                          Case{R"({"pictures": [{"level_offset": 2.5}]})", "level_offset"},
                          Case{R"({"pictures": [{"dilate": 1}]})", "dilate"},
                          Case{R"({"pictures": [{"min_grain_px": -1}]})", "min_grain_px"},
                          Case{R"({"pictures": [{"tophat_treshold": 50}]})", "tophat_treshold"},
                          Case{R"({"pictures": [{"split": "yes"}]})", "split"},
                          Case{R"({"pictures": [{"detector": "Photo"}]})", "pictures[0].detector"},
                          Case{R"({"pictures": [{"detector": 1}]})", "detector"},
                          Case{R"({"pictures": [{"grain_min_px": -2}]})", "grain_min_px"},
                          Case{R"({"pictures": [{"grain_max_px": 5000}]})", "grain_max_px"},
                          Case{R"({"pictures": [{"grain_min_px": 90, "grain_max_px": 30}]})", "grain_min_px"},
                          Case{R"({"pictures": [{"edge_grains": true}]})", "edge_grains"},
                          Case{R"({"pictures": [{"edge_grains": "Include"}]})", "edge_grains"},
                          Case{R"({"pictures": [{"roi": [10, 10, 50, 50]}]})", "pictures[0].roi"},
                          Case{R"({"pictures": [{"roi": [[0, 0], [5, 5]]}]})", "three corners"},
                          Case{R"({"pictures": [{"roi": [[0, 0], [5, "5"], [0, 5]]}]})", "roi"},
                          Case{R"({"pictures": [{"roi": [[0, 0], [5, 5, 5], [0, 5]]}]})", "roi"},
                          Case{R"({"pictures": [{}, {"roi": [[0, 0], [1e300, 0], [0, 5]]}]})", "pictures[1].roi"},
                          Case{R"({"pictures": [{}, {}, {}]})", "pictures"},
                          Case{R"({"scale_mm_per_px": 0})", "scale_mm_per_px"},
                          Case{R"({"scale_mm_per_px": 1e100})", "from 0.000001 to 10000"},
                          Case{R"({"scale_mm_per_px": "0.1"})", "scale_mm_per_px"},
                          Case{R"({"scale": 0.1})", "scale"},
                          Case{R"([1, 2])", "object"},
                          Case{R"({"pictures": [{"element": 13})", "not valid JSON"}}) {
        SCOPED_TRACE(c.json);
        analysis::results::AnalysisParams p;
        // A value other than the default, so that a failed parse which reset p to its defaults
        // would be noticed, as well as one which stored half the file.
        p.scaleMmPerPx = 3;
        const analysis::results::AnalysisParams before = p;
        std::string error;
        EXPECT_FALSE(analysis::results::parseParams(c.json, p, error));
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
        EXPECT_EQ(p, before) << "nothing changes on failure";
    }
}

TEST(ChainParamsLimits, OneRuleForEveryReader)
{
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas in the table capture nothing and convert to it.
        void (*change)(analysis::chain::ChainParams&);
        const char* error; // exact, as the command line prints it; "" for accepted
    };
    // Limits are tested in pairs where it matters: 255 passes and 256 fails, 4095 passes and 4096
    // fails. The threshold is unsigned, so a -1 cast to it wraps to 4294967295 and is caught by
    // the upper limit with the same message. With two offences, the last case, the element is
    // reported before the smallest grain.
    const Case cases[] = {
        {"defaults", [](analysis::chain::ChainParams&) {}, ""},
        {"dialog's lowest corner", [](analysis::chain::ChainParams& p) {
             // The lowest values accepted: the smallest odd element is 1, and a smallest grain of
             // 0 is allowed.
             p.topHatThreshold = 0; p.element = 1; p.levelOffset = -255; p.minGrainPx = 0; }, ""},
        {"dialog's highest corner", [](analysis::chain::ChainParams& p) {
             // All the upper limits at once; the smallest grain has no limit but that of an int.
             p.topHatThreshold = 255; p.element = 255; p.levelOffset = 255; p.minGrainPx = INT_MAX; }, ""},
        {"photo hints at their ends", [](analysis::chain::ChainParams& p) { p.grainMinPx = 1; p.grainMaxPx = 4095; }, ""},
        {"threshold past the dialog", [](analysis::chain::ChainParams& p) { p.topHatThreshold = 256; },
         "tophat_threshold: a whole number from 0 to 255 is needed"},
        {"threshold from a negative", [](analysis::chain::ChainParams& p) { p.topHatThreshold = static_cast<unsigned>(-1); },
         "tophat_threshold: a whole number from 0 to 255 is needed"},
        {"element past the dialog", [](analysis::chain::ChainParams& p) { p.element = 257; },
         "element: an odd number from 1 to 255 is needed"},
        {"element of 17 GB", [](analysis::chain::ChainParams& p) { p.element = 65537; },
         "element: an odd number from 1 to 255 is needed"},
        {"even element", [](analysis::chain::ChainParams& p) { p.element = 12; }, "element: an odd number from 1 to 255 is needed"},
        {"zero element", [](analysis::chain::ChainParams& p) { p.element = 0; }, "element: an odd number from 1 to 255 is needed"},
        {"negative odd element", [](analysis::chain::ChainParams& p) { p.element = -3; }, "element: an odd number from 1 to 255 is needed"},
        {"offset that overflows s + offset", [](analysis::chain::ChainParams& p) { p.levelOffset = INT_MAX; },
         "level_offset: a whole number from -255 to 255 is needed"},
        {"offset just past the dialog", [](analysis::chain::ChainParams& p) { p.levelOffset = -256; },
         "level_offset: a whole number from -255 to 255 is needed"},
        {"negative smallest grain", [](analysis::chain::ChainParams& p) { p.minGrainPx = -1; },
         "min_grain_px: a whole number from 0 to 2147483647 is needed"},
        {"photo hint past the distance maps", [](analysis::chain::ChainParams& p) { p.grainMaxPx = 4096; },
         "grain_max_px: a whole number from 0 to 4095 is needed"},
        {"photo hints crossed", [](analysis::chain::ChainParams& p) { p.grainMinPx = 90; p.grainMaxPx = 30; },
         "grain_min_px: must not be above grain_max_px"},
        {"first offence named", [](analysis::chain::ChainParams& p) { p.element = 2; p.minGrainPx = -1; },
         "element: an odd number from 1 to 255 is needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh valid table, so the change it makes is the only reason
        // for an error.
        analysis::chain::ChainParams p = analysis::chain::firstWorker();
        c.change(p);
        EXPECT_EQ(analysis::chain::invalidChainParams(p), c.error);
    }
    // One scale rule for every reader: a physical range of millimetres per pixel.
    for (const double bad : {0.0, -1.0, 9e-7, 10000.5, 1e100, HUGE_VAL, std::nan("")})
        EXPECT_FALSE(analysis::chain::usableScale(bad)) << bad;
    // Both ends of the range are accepted, 1e-6 and 1e4, while 9e-7 and 10000.5 just outside are
    // refused above. NaN is refused too, although every comparison with it is false: a rule that
    // only looked for values below or above the range would let it through.
    for (const double good : {1e-6, 0.05, 1.2, 1e4})
        EXPECT_TRUE(analysis::chain::usableScale(good)) << good;
}

// The file takes what the dialog can show and refuses the rest with the key, the picture and the
// range, whatever the size of the number (beyond an int, beyond 64 bits).
TEST(ParamsFile, TakesTheDialogsRangesAndRefusesTheRest)
{
    analysis::results::AnalysisParams p;
    std::string error;
    // The limits themselves must pass, spread over the two pictures because one key can hold only
    // one end at a time.
    ASSERT_TRUE(analysis::results::parseParams(
        R"({"pictures": [{"tophat_threshold": 255, "element": 255, "level_offset": -255}, {"level_offset": 255, "min_grain_px": 2147483647}]})",
        p, error))
        << error;
    EXPECT_EQ(p.pictures[0].topHatThreshold, 255u);
    EXPECT_EQ(p.pictures[0].element, 255);
    EXPECT_EQ(p.pictures[0].levelOffset, -255);
    EXPECT_EQ(p.pictures[1].levelOffset, 255);
    EXPECT_EQ(p.pictures[1].minGrainPx, INT_MAX);
    struct Case {
        const char* json;
        // The whole message is compared: the picture and key in front, then the same wording of
        // the range as in the ChainParamsLimits table.
        const char* error; // exact
    };
    // A number has to be judged at its full size, before it is narrowed to an int. 2147483648 is
    // one past INT_MAX, 18446744073709551615 is 2^64 - 1 and would turn into -1, and
    // -9223372036854775808 is -2^63. The last case is refused for its type: 13.0 has a whole value
    // but is not written as an integer, so its message differs.
    for (const Case& c : {
             Case{R"({"pictures": [{"level_offset": 2147483647}]})",
                  "pictures[0].level_offset: a whole number from -255 to 255 is needed"},
             Case{R"({"pictures": [{"level_offset": -2147483648}]})",
                  "pictures[0].level_offset: a whole number from -255 to 255 is needed"},
             Case{R"({"pictures": [{}, {"element": 65537}]})", "pictures[1].element: an odd number from 1 to 255 is needed"},
             Case{R"({"pictures": [{"tophat_threshold": 2147483647}]})",
                  "pictures[0].tophat_threshold: a whole number from 0 to 255 is needed"},
             Case{R"({"pictures": [{"tophat_threshold": -1}]})",
                  "pictures[0].tophat_threshold: a whole number from 0 to 255 is needed"},
             Case{R"({"pictures": [{"min_grain_px": 2147483648}]})",
                  "pictures[0].min_grain_px: a whole number from 0 to 2147483647 is needed"},
             Case{R"({"pictures": [{"element": 18446744073709551615}]})",
                  "pictures[0].element: an odd number from 1 to 255 is needed"},
             Case{R"({"pictures": [{"element": -9223372036854775808}]})",
                  "pictures[0].element: an odd number from 1 to 255 is needed"},
             Case{R"({"pictures": [{"element": 13.0}]})", "pictures[0].element: an integer is needed"},
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_FALSE(analysis::results::parseParams(c.json, p, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ParamsFile, FileErrorsNameTheFile)
{
    TempDir dir;
    analysis::results::AnalysisParams p;
    std::string error;
    // A file that cannot be read is reported through the return value and the error text, the same
    // way as bad content.
    EXPECT_FALSE(analysis::results::readParamsFile(dir / "none.json", p, error));
    EXPECT_NE(error.find("none.json"), std::string::npos) << error;
    // An element of 4 is valid JSON but even. The message must carry both the file's name and the
    // key, since a user may have several parameter files.
    const std::string bad = dir.write("bad.json", "{\"pictures\": [{\"element\": 4}]}");
    EXPECT_FALSE(analysis::results::readParamsFile(bad, p, error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("element"), std::string::npos) << error;
}

TEST(Project, LinesAndTheirErrors)
{
    // Declared before the working-folder object that is built from its path: locals are destroyed
    // in reverse order, so the folder outlives it.
    TempDir dir;
    // The project in the working folder: its lines are read as they are, pictures there or not.
    const InWorkingFolder here(dir.path());
    // 600 characters is longer than a 256 or 512 byte line buffer, so a reader that cut lines at
    // such a size would fail.
    const std::string longPath(600, 'p');
    struct Case {
        const char* name;
        std::string bytes;
        // Index k stands for line k + 1 of the project file. A line without a picture leaves an
        // empty path here and a message in errors.
        std::array<std::string, 2> paths;
        std::array<const char*, 2> errors; // a part of each error, or "" for none
    };
    const Case cases[] = {
        {"two lines", "a.ppm\nb.ppm\n", {"a.ppm", "b.ppm"}, {"", ""}},
        {"CRLF and no final line end", "a.ppm\r\nb.ppm", {"a.ppm", "b.ppm"}, {"", ""}},
        {"spaces stay part of the path", " a b.ppm \nc.ppm\n", {" a b.ppm ", "c.ppm"}, {"", ""}},
        {"lines after the second are not read", "a\nb\nc\n", {"a", "b"}, {"", ""}},
        {"a line of any length", longPath + "\nb\n", {longPath, "b"}, {"", ""}},
        {"one line", "a.ppm\n", {"a.ppm", ""}, {"", "no line 2"}},
        {"empty second line", "a.ppm\n\n", {"a.ppm", ""}, {"", "no picture named on line 2"}},
        {"empty file", "", {"", ""}, {"no line 1", "no line 2"}},
#ifndef _WIN32
        {"Latin-1 bytes kept as they are", "gr\xE8s.ppm\nb\n", {"gr\xE8s.ppm", "b"}, {"", ""}},
#else
        {"Latin-1 line read as Latin-1", "gr\xE8s.ppm\nb\n", {"gr\xC3\xA8s.ppm", "b"}, {"", ""}},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is written anew for each case, so every read must see the new bytes.
        const std::string path = dir.write("p.prj", c.bytes);
        const analysis::rundir::ProjectPictures p = analysis::rundir::readProject(path);
        for (std::size_t k = 0; k < 2; ++k) {
            // Checked whether or not the line has an error: a bad second line must not cost the
            // first line its path.
            EXPECT_EQ(p.paths[k], c.paths[k]);
            // Tests the first character of the expected text, which is the terminating zero when
            // no error is expected.
            if (*c.errors[k]) {
                EXPECT_NE(p.errors[k].find(c.errors[k]), std::string::npos) << p.errors[k];
                EXPECT_NE(p.errors[k].find(path), std::string::npos) << "names the project file";
            } else {
                // A good line must have no message at all, even when the other line has one.
                EXPECT_EQ(p.errors[k], "");
            }
        }
        // The project is complete exactly when neither line has an error; one good picture is not
        // enough.
        EXPECT_EQ(p.complete(), !*c.errors[0] && !*c.errors[1]);
    }
    // A project file that does not exist gives an incomplete result with the file's name in the
    // first line's error.
    const analysis::rundir::ProjectPictures missing = analysis::rundir::readProject(dir / "none.prj");
    EXPECT_FALSE(missing.complete());
    EXPECT_NE(missing.errors[0].find("none.prj"), std::string::npos) << missing.errors[0];
}

} // namespace
