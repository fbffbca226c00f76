// SPDX-License-Identifier: GPL-3.0-or-later
// The renderers: the French report exactly as it always was, English, JSON, CSV, and what they
// make of unread pictures, missing figures, odd bytes and huge ratios.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "analysis/results/GrainsCsv.h"
#include "analysis/results/PairRun.h"
#include "analysis/results/ReportText.h"
#include "analysis/results/ResultBundle.h"
#include "analysis/results/ResultJson.h"
#include "analysis/io/TextOut.h"

namespace {

using OrderedJson = nlohmann::ordered_json;

// Runs from the repository root, where the sample projects' relative lines point.
class SampleProjects : public ::testing::Test {
protected:
    // The working directory belongs to the whole process, so the old one is saved before the
    // change for TearDown to put back. Without that, later tests in the same process would resolve
    // their relative paths from the repository root.
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(GRANIVA_SOURCE_DIR);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    // Reads the project, runs the chain on both pictures and folds the two results into one
    // PairResult. The same params go to the run and to the result; passing different ones would
    // make the result describe settings that were not used.
    static analysis::results::PairResult analyse(const std::string& project, const analysis::results::AnalysisParams& params = {})
    {
        std::array<analysis::chain::ChainResult, 2> runs = analysis::results::runPair(analysis::rundir::readProject(project), params, {false, 1});
        return analysis::results::pairResultOf(runs, params);
    }

private:
    std::filesystem::path previous_;
};

// The text is compared as raw bytes, the JSON after parsing and dumping both sides, so white space
// in the golden JSON does not matter but key order does: ordered_json keeps the order it read,
// while plain nlohmann::json would sort the keys and hide a reordering.
TEST_F(SampleProjects, FrenchTextAndJsonKeepTheirBytes)
{
    for (const char* name : {"proj1", "proj2"}) {
        SCOPED_TRACE(name);
        const analysis::results::PairResult pair = analyse(std::string("VX_project/") + name + ".prj");
        const std::string golden = std::string("tests/analysis/golden/") + name;
        EXPECT_EQ(analysis::results::reportText(pair, analysis::results::Language::French), readBytes(golden + ".fr.txt"));

        // The JSON keeps every key it had, in order, with the same values; the additions come
        // after them.
        OrderedJson now = OrderedJson::parse(analysis::results::resultJson(pair));
        // Keys that the golden file lacks are checked for presence, then erased, because erase()
        // says nothing when a key is missing. What remains must equal the golden document, so a
        // key newly added to the output has to be erased here too.
        for (auto& picture : now["pictures"]) {
            EXPECT_TRUE(picture.contains("parameters"));
            EXPECT_TRUE(picture.contains("distribution"));
            EXPECT_TRUE(picture.contains("percentile_intervals"));
            picture.erase("parameters");
            picture.erase("distribution");
            picture.erase("percentile_intervals");
        }
        now["evolution"].erase("D50_b_axis");
        // The default parameters give no scale, and the key must then be written as null, not left
        // out. at() throws on a missing key, where operator[] would insert a null and let the
        // check pass.
        EXPECT_TRUE(now.at("scale_mm_per_px").is_null());
        now.erase("scale_mm_per_px");
        EXPECT_EQ(now.dump(), OrderedJson::parse(readBytes(golden + ".json")).dump());
    }
}

// One run with a scale, checked block by block against the PairResult it was rendered from. Most
// measures are therefore not fixed numbers here: a change in the detection moves both sides
// together, and only a rendering error shows.
TEST_F(SampleProjects, JsonCarriesParametersDistributionAndScale)
{
    analysis::results::AnalysisParams params;
    // One pixel is 0.1 mm, so a length of 20 px must come out as 2 mm in the blocks whose names
    // end in _mm.
    params.scaleMmPerPx = 0.1;
    const analysis::results::PairResult pair = analyse("VX_project/proj1.prj", params);
    const OrderedJson j = OrderedJson::parse(analysis::results::resultJson(pair));
    // Exact equality holds here because the scale must parse back to the same double; the measures
    // below are rounded to three decimals and need a tolerance.
    EXPECT_EQ(j["scale_mm_per_px"].get<double>(), 0.1);
    const OrderedJson& first = j["pictures"][0];
    // Comparing the dump of the whole block pins the order of the keys and the type of each value,
    // so 50.0 in place of 50 would fail as well.
    EXPECT_EQ(first["parameters"].dump(), R"({"tophat_threshold":50,"element":13,"level_offset":0,"dilate":true,"split":false,"min_grain_px":20})");
    // Each picture carries its own parameters: the level offset is -5 here and 0 in the first
    // picture.
    EXPECT_EQ(j["pictures"][1]["parameters"]["level_offset"], -5);
    const OrderedJson& d = first["distribution"];
    const analysis::measure::Distribution& want = pair.pictures[0].distribution;
    EXPECT_EQ(d["count"], want.count);
    EXPECT_EQ(d["excluded"], want.excluded);
    // Every region is counted, too small, or cut by the picture's edge (left out by default).
    EXPECT_GT(d["edge_grains"].get<int>(), 0);
    EXPECT_EQ(d["edge_grains_counted"], false);
    // The three classes must not overlap or leave a gap: a region put in two of them, or in none,
    // breaks this sum.
    EXPECT_EQ(d["count"].get<int>() + d["excluded"].get<int>() + d["edge_grains"].get<int>(),
              first["regions"].get<int>());
    std::vector<std::string> keys;
    for (const auto& item : d["b_axis"].items())
        keys.push_back(item.key());
    // The percentiles are written in rising order, which is also their order in the in-memory
    // arrays: D84 is the sixth name, hence equivDiameter[5] below.
    EXPECT_EQ(keys, (std::vector<std::string>{"D10", "D16", "D25", "D50", "D75", "D84", "D90"}));
    // The tolerance is half a unit of the third decimal, the most that rounding can move a figure:
    // 12.3456 is written 12.346, which is 0.0004 away.
    EXPECT_NEAR(d["b_axis"]["D50"].get<double>(), *want.d50BAxis(), 0.0005);
    EXPECT_NEAR(d["b_axis_mm"]["D50"].get<double>(), *want.d50BAxis() * 0.1, 0.0005);
    EXPECT_NEAR(d["equiv_diameter_mm"]["D84"].get<double>(), (*want.equivDiameter)[5] * 0.1, 0.0005);
    EXPECT_NEAR(d["sorting"].get<double>(), *want.sorting, 0.0005);
    // The bootstrap intervals beside the distribution, [low, high], in px and mm.
    const OrderedJson& intervals = first["percentile_intervals"];
    EXPECT_EQ(intervals["resamples"], analysis::measure::kResamples);
    EXPECT_EQ(intervals["seed"], analysis::measure::kBootstrapSeed);
    ASSERT_TRUE(pair.pictures[0].intervals);
    // The intervals cover three percentiles, so the indexes differ from those of the distribution:
    // 0 is D16, 1 is D50 and 2 is D84.
    const analysis::measure::Intervals& b = pair.pictures[0].intervals->bAxis;
    std::vector<std::string> intervalKeys;
    for (const auto& item : intervals["b_axis"].items())
        intervalKeys.push_back(item.key());
    EXPECT_EQ(intervalKeys, (std::vector<std::string>{"D16", "D50", "D84"}));
    EXPECT_NEAR(intervals["b_axis"]["D50"][0].get<double>(), b[1].low, 0.0005);
    EXPECT_NEAR(intervals["b_axis"]["D50"][1].get<double>(), b[1].high, 0.0005);
    // The interval has to enclose the median it belongs to. Comparing the rounded figures without
    // a tolerance works because rounding keeps the order of two numbers, at worst making them
    // equal.
    EXPECT_LE(intervals["b_axis"]["D50"][0].get<double>(), d["b_axis"]["D50"].get<double>());
    EXPECT_GE(intervals["b_axis"]["D50"][1].get<double>(), d["b_axis"]["D50"].get<double>());
    EXPECT_NEAR(intervals["b_axis_mm"]["D84"][1].get<double>(), b[2].high * 0.1, 0.0005);
    EXPECT_NEAR(intervals["equiv_diameter_mm"]["D16"][0].get<double>(),
                pair.pictures[0].intervals->equivDiameter[0].low * 0.1, 0.0005);
    // Three decimals on the wire.
    const std::string text = analysis::results::resultJson(pair);
    // The raw text is searched because parsing loses trailing zeros: 12.300 would come back as
    // 12.3. The closing quote in the pattern keeps D50_b_axis from matching.
    const std::size_t at = text.find("\"D50\":");
    ASSERT_NE(at, std::string::npos);
    // The pattern is six characters long, so the figure starts at at + 6 and runs to the next
    // comma or closing brace.
    const std::string figure = text.substr(at + 6, text.find_first_of(",}", at) - at - 6);
    // For 12.346 the size is 6 and the point is at index 2, which leaves 4: the point and its
    // three decimals.
    EXPECT_EQ(figure.size() - figure.find('.'), 4u) << figure;
    // The evolution of the median b-axis, truncated like the others.
    const double ratio = *pair.pictures[1].distribution.d50BAxis() / *want.d50BAxis() * 100;
    EXPECT_EQ(j["evolution"]["D50_b_axis"].get<long long>(), static_cast<long long>(ratio));
}

TEST_F(SampleProjects, EnglishReportSaysTheSameFigures)
{
    const analysis::results::PairResult pair = analyse("VX_project/proj1.prj");
    const std::string en = analysis::results::reportText(pair, analysis::results::Language::English);
    // The expected ratio follows from the two counts: 462 / 1002 * 100 is 46.1, cut to 46. Each
    // string ends with its line end, so a longer number such as 461 would not match.
    for (const std::string line : {"Before erosion by rain: \n", "Total number of grains detected: 1002\n",
                                   "After erosion by rain: \n", "Total number of grains detected: 462\n",
                                   "Evolution of the grain population: 46\n", "Evolution of the largest grain: 100\n",
                                   "Evolution of the mean grain volume (in pixels): 185\n"})
        EXPECT_NE(en.find(line), std::string::npos) << line;
    // The fragments are chosen so that correct English cannot contain them: both languages begin
    // these lines with "Evolution", so the French "de" has to be part of the search.
    for (const char* french : {"erosion par", "Nombre", "Evolution de", "(en pixel"})
        EXPECT_EQ(en.find(french), std::string::npos) << "no French left: " << french;
}

// Builds a picture that counts as read but has only its report figures: no grains and no measured
// distribution. The third report number is fixed at 1, since the ratios tested here use the region
// count, the biggest grain and the mean.
analysis::results::PictureResult figures(int regions, int biggest, int mean)
{
    analysis::results::PictureResult r;
    r.report = {regions, biggest, 1, mean};
    return r;
}

// The evolution is after / before * 100, and a gap has to name its cause: a zero before the rain,
// or a picture without a result on one side or the other. The text gives the reason in words, the
// JSON just null.
TEST(Reports, EvolutionGapsAndHugeRatios)
{
    using analysis::results::Problem;
    const analysis::results::PictureResult unread =
        analysis::results::failedPicture("b.ppm", {Problem::Kind::UnreadablePicture, "cannot open 'b.ppm'"}, analysis::chain::firstWorker());
    struct Case {
        const char* name;
        analysis::results::PictureResult before, after;
        const char* populationFr;
        const char* jsonPopulation;
    };
    // The first case gives 2147483647 / 1 * 100 = 214748364700, which does not fit in 32 bits. The
    // last one guards the precision: 21 / 5 * 100 is 420 in double, but in single precision 4.2 is
    // stored slightly low, the product is 419.99997 and truncation gives 419.
    const Case cases[] = {
        {"beyond 2^31", figures(1, 5, 5), figures(2147483647, 5, 5), "214748364700", "214748364700"},
        {"zero before", figures(0, 0, 0), figures(4, 5, 5), "non calculable (valeur nulle avant pluies)", "null"},
        {"unread before", unread, figures(4, 5, 5), "non calculable (pas de résultat pour l'image avant pluies)", "null"},
        {"unread after", figures(4, 5, 5), unread, "non calculable (pas de résultat pour l'image après pluies)", "null"},
        {"21 / 5 is 420 in double precision", figures(5, 5, 5), figures(21, 5, 5), "420", "420"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // pairResult works out the evolution from the two pictures, so no detection has to run and
        // the table can use counts no real picture would give.
        const analysis::results::PairResult pair = analysis::results::pairResult({c.before, c.after}, std::nullopt);
        const std::string fr = analysis::results::reportText(pair, analysis::results::Language::French);
        // The line end after the figure makes the match exact; without it 420 would also be found
        // in 4200.
        EXPECT_NE(fr.find(std::string("Evolution de la population de grains: ") + c.populationFr + "\n"),
                  std::string::npos)
            << fr;
        const nlohmann::json j = nlohmann::json::parse(analysis::results::resultJson(pair));
        // dump() gives the bare JSON token, so one string column serves for numbers and for null,
        // and a figure written as 420.0 or with an exponent would fail.
        EXPECT_EQ(j["evolution"]["population"].dump(), c.jsonPopulation);
        EXPECT_TRUE(j["evolution"]["D50_b_axis"].is_null()) << "no grain was measured";
    }
}

// The window's evolution block: percent signs on figures only, in each language's typography,
// the population it counts, and how to read it; the report text of the same pair stays bare.
TEST(Reports, EvolutionAsTheWindowShowsIt)
{
    using analysis::results::Language;
    using analysis::results::Problem;
    const analysis::results::PictureResult unread =
        analysis::results::failedPicture("b.ppm", {Problem::Kind::UnreadablePicture, "cannot open 'b.ppm'"}, analysis::chain::firstWorker());
    struct Case {
        const char* name;
        analysis::results::PictureResult before, after;
        Language language;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"figures, French", figures(40, 5120, 812), figures(30, 4096, 700), Language::French,
         {"Constats sur évolution des populations de grains:",
          "Evolution de la population de grains: 75\u00a0% (toutes les régions détectées)", "Evolution du plus gros grain: 80\u00a0%",
          "Evolution de la moyenne du volume (en pixels) des grains: 86\u00a0%",
          "(après / avant pluies\u00a0; 100\u00a0% = inchangé)"}},
        {"figures, English", figures(40, 5120, 812), figures(30, 4096, 700), Language::English,
         {"Findings on the evolution of the grain populations:",
          "Evolution of the grain population: 75% (all detected regions)", "Evolution of the largest grain: 80%",
          "Evolution of the mean grain volume (in pixels): 86%", "(after / before rain; 100% = unchanged)"}},
        {"gaps carry no percent sign", unread, figures(0, 0, 0), Language::French,
         {"Constats sur évolution des populations de grains:",
          "Evolution de la population de grains: non calculable (pas de résultat pour l'image avant pluies) (toutes les "
          "régions détectées)",
          "Evolution du plus gros grain: non calculable (pas de résultat pour l'image avant pluies)",
          "Evolution de la moyenne du volume (en pixels) des grains: non calculable (pas de résultat pour l'image avant "
          "pluies)",
          "(après / avant pluies\u00a0; 100\u00a0% = inchangé)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const analysis::results::PairResult pair = analysis::results::pairResult({c.before, c.after}, std::nullopt);
        const std::vector<analysis::results::ReportLine> lines = analysis::results::evolutionReadingLines(pair.evolution, c.language);
        // This must be an ASSERT: with fewer expected lines than rendered ones, the loop below
        // would read past the end of c.lines.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i]);
            // The heading is the one bold line; the figures and the reading hint after it are
            // plain.
            EXPECT_EQ(lines[i].bold, i == 0);
        }
        EXPECT_EQ(analysis::results::reportText(pair, c.language).find('%'), std::string::npos);
    }
}

TEST(Reports, UnreadPictureHasNullFiguresAndItsReason)
{
    using analysis::results::Problem;
    // failedPicture takes the worker's parameters along with the problem, so that a picture nobody
    // could read can still be reported with the settings it was meant to run with.
    const analysis::results::PictureResult unread = analysis::results::failedPicture(
        "gone.ppm", {Problem::Kind::UnreadablePicture, "cannot open 'gone.ppm': No such file or directory"},
        analysis::chain::secondWorker());
    const analysis::results::PairResult pair = analysis::results::pairResult({figures(3, 4, 5), unread}, 0.5);
    const nlohmann::json j = nlohmann::json::parse(analysis::results::resultJson(pair));
    const nlohmann::json& p = j["pictures"][1];
    EXPECT_EQ(p["error"], "cannot open 'gone.ppm': No such file or directory");
    // The keys stay in the document with null values instead of vanishing, so a reader of the JSON
    // finds them whether or not the picture could be opened.
    for (const char* key : {"regions", "biggest", "smallest", "radius", "mean", "threshold", "histogram", "areas",
                            "distribution", "percentile_intervals"})
        EXPECT_TRUE(p[key].is_null()) << key;
    // The 60 comes from secondWorker(), passed to failedPicture above; nothing of it was read from
    // the picture.
    EXPECT_EQ(p["parameters"]["tophat_threshold"], 60) << "the parameters are still known";
    const std::string fr = analysis::results::reportText(pair, analysis::results::Language::French);
    // The French report rebuilds the reason instead of copying it: the English system message is
    // translated, and the straight quotes round the name become guillemets with no-break spaces
    // inside. The English report keeps the message as it was given.
    EXPECT_NE(fr.find("Après erosion par la pluie: \nImage illisible\u00a0: impossible d'ouvrir «\u00a0gone.ppm\u00a0»\u00a0: "
                      "fichier ou dossier introuvable\n"),
              std::string::npos)
        << fr;
    const std::string en = analysis::results::reportText(pair, analysis::results::Language::English);
    EXPECT_NE(en.find("Unreadable picture: cannot open"), std::string::npos) << en;
}

TEST(Reports, InvalidUtf8IsEscapedEverywhere)
{
    using analysis::results::Problem;
    // A \x escape takes all the hexadecimal digits that follow it. It ends properly here because
    // '/' and 's' are not such digits; a name with a letter from a to f right after the byte would
    // need its literal split in two.
    const std::string latin1 = "caf\xE9/gr\xE8s.ppm"; // a Latin-1 file name
    const analysis::results::PictureResult unread = analysis::results::failedPicture(
        latin1, {Problem::Kind::UnreadablePicture, "cannot open '" + latin1 + "'"}, analysis::chain::firstWorker());
    // The unread picture comes first and a read one second, so the odd bytes have to pass through
    // a report that also carries ordinary figures.
    const analysis::results::PairResult pair = analysis::results::pairResult({unread, figures(1, 2, 3)}, std::nullopt);
    const std::string json = analysis::results::resultJson(pair);
    const nlohmann::json j = nlohmann::json::parse(json); // throws on invalid UTF-8
    // Each bad byte becomes four plain characters: backslash, x and two upper-case digits. The
    // parser has already undone JSON's own doubling of the backslash, so the doubled one here is
    // just the C++ spelling of a single one.
    EXPECT_EQ(j["pictures"][0]["path"], "caf\\xE9/gr\\xE8s.ppm");
    const std::string fr = analysis::results::reportText(pair, analysis::results::Language::French);
    EXPECT_TRUE(analysis::io::isValidUtf8(fr));
    // Escaping and translation must work together: the name is recognised inside the message, put
    // between guillemets and still shown with its escaped bytes.
    EXPECT_NE(fr.find("impossible d'ouvrir «\u00a0caf\\xE9/gr\\xE8s.ppm\u00a0»"), std::string::npos) << fr;
    const std::string en = analysis::results::reportText(pair, analysis::results::Language::English);
    EXPECT_NE(en.find("cannot open 'caf\\xE9/gr\\xE8s.ppm'"), std::string::npos) << en;
}

TEST(Reports, Utf8Escaping)
{
    struct Case {
        std::string in, out;
    };
    // Bytes are escaped one by one, and valid sequences pass unchanged. \xAB is a continuation
    // byte with no lead, "a\xC3" stops in mid-character, ED A0 80 would be U+D800, and F4 90 80 80
    // would be U+110000, one above the last code point. The last case gives its length because a
    // plain literal would end at the zero byte.
    for (const Case& c : {Case{"plain", "plain"}, Case{"gr\xC3\xA8s", "gr\xC3\xA8s"}, Case{"\xAB", "\\xAB"},
                          Case{"a\xC3", "a\\xC3"}, Case{"\xC0\xAF", "\\xC0\\xAF"},           // overlong
                          Case{"\xED\xA0\x80", "\\xED\\xA0\\x80"},                           // surrogate
                          Case{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, Case{"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                          Case{std::string("a\0b", 3), std::string("a\0b", 3)}}) {
        EXPECT_EQ(analysis::io::escapeInvalidUtf8(c.in), c.out);
        // The escaped text must itself be valid whatever went in, since the JSON and the reports
        // rely on it for names that come from the file system.
        EXPECT_TRUE(analysis::io::isValidUtf8(analysis::io::escapeInvalidUtf8(c.in)));
    }
    // A Latin-1 byte is the code point of the same number, so E8 becomes U+00E8, which UTF-8
    // writes as C3 A8.
    EXPECT_EQ(analysis::io::latin1ToUtf8("gr\xE8s"), "gr\xC3\xA8s");
    EXPECT_EQ(analysis::io::jsonString(std::string("a\"\\\n\x01", 5)), "\"a\\\"\\\\\\n\\u0001\"");
}

analysis::measure::Grain sampleGrain()
{
    analysis::measure::Grain g;
    g.id = 7;
    g.area = 12;
    g.centroidX = 3.5;
    g.centroidY = 2.0 / 3;
    g.bboxX = 2, g.bboxY = 0, g.bboxW = 4, g.bboxH = 3;
    g.perimeter = 14;
    g.equivDiameter = 3.9088;
    g.majorAxis = 4.6188;
    g.minorAxis = 3.46410161;
    g.orientationDeg = -0.0001;
    return g;
}

// touches_edge remains the last column with or without a scale; the millimetre columns are
// inserted before it, so the position of the flag depends on the scale and a reader should look it
// up by name.
TEST(Reports, GrainsCsvFormat)
{
    const std::string header = "id,area_px,centroid_x,centroid_y,bbox_x,bbox_y,bbox_w,bbox_h,perimeter_px,"
                                "equiv_diameter_px,major_axis_px,minor_axis_px,orientation_deg";
    EXPECT_EQ(analysis::results::grainsCsv({}, std::nullopt), header + ",touches_edge\n")
        << "header only when there is no grain";
    // Two grains that differ in the flag alone show that it is written as 0 or 1 and changes
    // nothing else in the row.
    analysis::measure::Grain cut = sampleGrain();
    cut.touchesEdge = true;
    EXPECT_EQ(analysis::results::grainsCsv({sampleGrain(), cut}, std::nullopt),
              header + ",touches_edge\n7,12,3.500,0.667,2,0,4,3,14,3.909,4.619,3.464,0.000,0\n"
                       "7,12,3.500,0.667,2,0,4,3,14,3.909,4.619,3.464,0.000,1\n");
    // At 0.5 mm per pixel, lengths are multiplied by 0.5 and the area by its square: 12 * 0.25 =
    // 3.000, while 3.9088 * 0.5 gives 1.954 and 4.6188 * 0.5 gives 2.309. The perimeter and the
    // box stay in pixels only.
    EXPECT_EQ(analysis::results::grainsCsv({sampleGrain()}, 0.5),
              header + ",area_mm2,equiv_diameter_mm,major_axis_mm,minor_axis_mm,touches_edge\n"
                       "7,12,3.500,0.667,2,0,4,3,14,3.909,4.619,3.464,0.000,3.000,1.954,2.309,1.732,0\n");
}

// The table and the JSON are two views of one grain list, so the areas must agree in number and in
// order, not merely as a set.
TEST_F(SampleProjects, GrainsCsvListsTheJsonAreas)
{
    const analysis::results::PairResult pair = analyse("VX_project/proj2.prj");
    const nlohmann::json j = nlohmann::json::parse(analysis::results::resultJson(pair));
    const std::string csv = analysis::results::grainsCsv(pair.pictures[0].grains, std::nullopt);
    std::vector<long long> areas;
    // Starts after the header and steps from line end to line end. It relies on the last row
    // ending with a newline: otherwise find() would give npos, npos + 1 wraps to 0, and the walk
    // would begin again at the header.
    for (std::size_t at = csv.find('\n') + 1; at < csv.size(); at = csv.find('\n', at) + 1) {
        const std::size_t comma = csv.find(',', at);
        // The area is the second field, between the first two commas: from "7,12,3.500" this takes
        // 12.
        areas.push_back(std::stoll(csv.substr(comma + 1, csv.find(',', comma + 1) - comma - 1)));
    }
    EXPECT_EQ(areas, j["pictures"][0]["areas"].get<std::vector<long long>>());
}

} // namespace

namespace {

// Keeps the order of the bundle, which the test below compares as well as the names.
std::vector<std::string> namesOf(const std::vector<analysis::results::BundleFile>& files)
{
    std::vector<std::string> names;
    for (const analysis::results::BundleFile& f : files)
        names.push_back(f.name);
    return names;
}

} // namespace

TEST(Bundle, TextFilesCarryTheReportAndTheParameters)
{
    using analysis::results::Problem;
    // Threshold and offset are moved off the second worker's own values, so a report that printed
    // the defaults instead of the parameters in use would fail.
    analysis::chain::ChainParams changed = analysis::chain::secondWorker();
    changed.topHatThreshold = 75;
    changed.levelOffset = -9;
    analysis::results::PictureResult after = figures(4, 8, 3);
    after.params = changed;
    // The rows of the grain tables come from this list, not from the region count in figures(): 4
    // regions here, but 2 rows.
    after.grains.resize(2);
    analysis::results::PictureResult before = figures(2, 6, 3);
    before.params = analysis::chain::firstWorker();
    before.grains.resize(1);
    const analysis::results::PictureResult unread =
        analysis::results::failedPicture("b.ppm", {Problem::Kind::UnreadablePicture, "cannot open 'b.ppm'"}, changed);
    // The variants are copied from after once its parameters and grains are set; copied earlier,
    // they would lack both.
    analysis::results::PictureResult photo = after;
    photo.params.detector = analysis::chain::Detector::Photo;
    // Only the lower bound of the grain diameter is given, so the report must print "12 to
    // estimated". photoEstimated leaves both bounds open and gets the single word.
    photo.params.grainMinPx = 12;
    analysis::results::PictureResult photoEstimated = after;
    photoEstimated.params.detector = analysis::chain::Detector::Photo;
    analysis::results::PictureResult cutToRoi = after;
    cutToRoi.params.includeEdgeGrains = true;
    // Five corners, to match the "5 sommets" expected in the report, which states the number of
    // corners and not their coordinates.
    cutToRoi.params.roi = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {4, 12}};
    struct Case {
        const char* name;
        analysis::results::PictureResult second;
        std::optional<double> scale;
        analysis::results::Language language;
        std::vector<std::string> files;
        const char* secondLine;
        const char* scaleLine;
    };
    // An unread second picture drops grains2.csv from the list, but its parameters are still
    // reported. The three files checked by index below keep their places in all the cases, and
    // params.json is reached through back() because its index shifts.
    const Case cases[] = {
        {"both read, in pixels", after, std::nullopt, analysis::results::Language::French,
         {"report.txt", "result.json", "grains1.csv", "grains2.csv", "params.json"},
         "Image après pluies: seuil du chapeau haut de forme 75, élément 13, décalage du niveau -9, dilatation non, "
         "grains collés séparés non, plus petit grain compté (en pixels) 20",
         "Echelle: pixels"},
        {"second unread, scaled, English", unread, 0.25, analysis::results::Language::English,
         {"report.txt", "result.json", "grains1.csv", "params.json"},
         "Picture after rain: top-hat threshold 75, element 13, level offset -9, dilation no, touching grains "
         "separated no, smallest grain counted (in pixels) 20",
         "Scale: 0.25 mm per pixel"},
        {"photo detector, one hint", photo, std::nullopt, analysis::results::Language::English,
         {"report.txt", "result.json", "grains1.csv", "grains2.csv", "params.json"},
         "Picture after rain: photo method, grain diameter 12 to estimated pixels, touching grains separated no, "
         "smallest grain counted (in pixels) 20",
         "Scale: pixels"},
        {"photo detector, estimated", photoEstimated, std::nullopt, analysis::results::Language::French,
         {"report.txt", "result.json", "grains1.csv", "grains2.csv", "params.json"},
         "Image après pluies: méthode photographie, diamètre des grains estimé, grains collés séparés non, "
         "plus petit grain compté (en pixels) 20",
         "Echelle: pixels"},
        {"edge grains counted, region of interest", cutToRoi, std::nullopt, analysis::results::Language::French,
         {"report.txt", "result.json", "grains1.csv", "grains2.csv", "params.json"},
         "Image après pluies: seuil du chapeau haut de forme 75, élément 13, décalage du niveau -9, dilatation non, "
         "grains collés séparés non, plus petit grain compté (en pixels) 20, grains coupés par le bord comptés, "
         "zone d'intérêt (polygone de 5 sommets)",
         "Echelle: pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const analysis::results::PairResult pair = analysis::results::pairResult({before, c.second}, c.scale);
        const std::vector<analysis::results::BundleFile> files = analysis::results::bundleTextFiles(pair, c.language);
        EXPECT_EQ(namesOf(files), c.files);
        const std::string report = files[0].bytes;
        const std::string statistics = analysis::results::reportText(pair, c.language);
        // An ASSERT, because the tail is cut at this length, and substr() would throw if the
        // report were shorter than the statistics.
        ASSERT_EQ(report.substr(0, statistics.size()), statistics) << "the report comes first, unchanged";
        const std::string tail = report.substr(statistics.size());
        // The part after the statistics has five line ends whatever the language, the detector or
        // the scale.
        EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 5) << tail;
        // The line ends on both sides make this a match of the whole line, so an extra setting
        // printed at its end would be noticed.
        EXPECT_NE(tail.find(std::string("\n") + c.secondLine + "\n"), std::string::npos) << tail;
        EXPECT_NE(tail.find(std::string("\n") + c.scaleLine + "\n"), std::string::npos) << tail;
        EXPECT_EQ(files[1].bytes, analysis::results::resultJson(pair));
        EXPECT_EQ(std::count(files[2].bytes.begin(), files[2].bytes.end(), '\n'), 2) << "header and one grain";

        // params.json must be enough to run the analysis again: reading it back gives the
        // parameters of both pictures and the scale, including an absent scale, which has to stay
        // absent and not turn into 0.
        analysis::results::AnalysisParams read;
        std::string error;
        ASSERT_TRUE(analysis::results::parseParams(files.back().bytes, read, error)) << error;
        EXPECT_EQ(read, analysis::results::paramsOfPair(pair));
        EXPECT_EQ(read.pictures[1], c.second.params);
        EXPECT_EQ(read.scaleMmPerPx, c.scale);
    }
}

TEST(Bundle, FileNamesAreDistinctAndWrittenWhole)
{
    std::vector<std::string> names = analysis::results::bundleFileNames();
    EXPECT_EQ(names.size(), 14u);
    // Sorting brings equal names together, which adjacent_find needs to see a duplicate. Two files
    // with one name would overwrite each other in the directory.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());

    TempDir dir;
    std::string error;
    ASSERT_TRUE(analysis::results::writeBundleFile(dir.path().string(), {"report.txt", "abc\n"}, error)) << error;
    // Binary mode keeps the stream from translating line ends, so the comparison sees the bytes as
    // they lie on disk.
    std::ifstream in(dir.path() / "report.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abc\n");
    // A directory that already bears the name forces the write to fail, without relying on
    // permissions, which root would bypass.
    std::filesystem::create_directory(dir.path() / "result.json");
    EXPECT_FALSE(analysis::results::writeBundleFile(dir.path().string(), {"result.json", "{}"}, error));
    EXPECT_NE(error.find("result.json"), std::string::npos) << error;
    // Checked after one success and one failure, so neither path may leave a temporary file in the
    // user's directory.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().filename() == "report.txt" || entry.path().filename() == "result.json")
            << entry.path() << " left behind";
}
