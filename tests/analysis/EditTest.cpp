// SPDX-License-Identifier: GPL-3.0-or-later
// Corrections by hand: each kind of edit gives the label picture it should, and the grains it
// measures again are those the labelling finds when the edited picture is labelled from scratch;
// undo and redo give back every state; a refused edit changes nothing; edit files read back as
// written and are refused when malformed or made on another picture or with other settings, and
// then nothing of them is applied; the reports mark edited figures and keep their other lines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LabelRows.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/edit/CutLine.h"
#include "analysis/edit/EditFile.h"
#include "analysis/edit/EditReplay.h"
#include "analysis/edit/EditedRun.h"
#include "analysis/edit/GrainEditor.h"
#include "analysis/edit/GrainRemeasure.h"
#include "analysis/edit/PictureIdentity.h"
#include "analysis/edit/RegionRepaint.h"
#include "analysis/results/ReportText.h"
#include "analysis/results/ResultJson.h"
#include "analysis/results/Results.h"
#include "cli/Synth.h"
#include "morpho/LabelPicture.h"
#include "morpho/Labelling.h"

namespace {

using analysis::edit::EditArea;
using analysis::edit::EditKind;
using analysis::edit::EditOp;
using analysis::edit::GrainEditor;
using analysis::edit::PixelPoint;
using analysis::edit::boxOf;
using analysis::measure::Grain;
using fixture::labelsFromRows;

// Small label pictures are drawn as rows of text, edited through GrainEditor and turned back into
// rows, so that a failure prints a readable picture. The grains an edit measures are held against
// an independent reference that labels the edited picture again as a whole. Larger tests take a
// synthetic run through the detection chain, write its edits to a file, replay them and compare
// the outcome with an editor given the same operations. Those tests lean on the run being
// repeatable, because they compare results from separate calls.
std::vector<std::string> rowsOf(const LabelImage& labels)
{
    std::vector<std::string> rows(static_cast<std::size_t>(labels.height));
    for (int y = 0; y < labels.height; ++y)
        for (int x = 0; x < labels.width; ++x) {
            const std::uint32_t id = labels.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(labels.width) +
                                                 static_cast<std::size_t>(x)];
            // Ids from 10 up all print as '#' and can't be told apart, so the drawn pictures keep
            // to ids 1 to 9.
            rows[static_cast<std::size_t>(y)] += id == 0 ? '.' : id < 10 ? static_cast<char>('0' + id) : '#';
        }
    return rows;
}

// The grains the labelling finds in the picture's grain pixels, labelled from scratch, each
// given the id the picture holds on its pixels: what an edit must measure.
std::vector<Grain> labelledFromScratch(const LabelImage& labels, const EditArea& area)
{
    GreyImage mask(static_cast<unsigned>(labels.width), static_cast<unsigned>(labels.height), 0);
    // Only grain or ground survives in the mask, so the ids can't help the labelling. A grain in
    // two separate parts therefore comes back as two regions, and the caller has to allow for
    // that.
    for (std::size_t i = 0; i < labels.pixelCount(); ++i)
        mask.data[i] = labels.data[i] ? 255 : 0;
    Stat stat;
    std::vector<RegionMoments> moments;
    morpho::LabelScratch scratch;
    morpho::labelRegions(mask, stat, &moments, nullptr, scratch);
    // Declared outside the condition because the analysed area below keeps a pointer to it.
    // Without a region of interest it holds no data, and a null pointer is passed instead.
    GreyImage inside;
    if (!area.roi.empty())
        inside = morpho::polygonMask(area.roi, static_cast<unsigned>(labels.width), static_cast<unsigned>(labels.height));
    const morpho::AnalysedArea analysed{static_cast<unsigned>(labels.width), static_cast<unsigned>(labels.height),
                                        area.frame, inside.data ? &inside : nullptr};
    // Reads the scratch that labelRegions has just filled, as does keptRegionLabels below, so the
    // labelling has to run first.
    const std::vector<bool> onEdge = morpho::keptRegionsOnEdge(scratch, analysed);
    const LabelImage fresh = morpho::keptRegionLabels(scratch, static_cast<unsigned>(labels.width),
                                                      static_cast<unsigned>(labels.height));
    std::vector<Grain> grains = analysis::measure::measureGrains(moments);
    // Entry k of the table, entry k of the edge flags and label k + 1 of the fresh picture are the
    // same region; label 0 is ground.
    for (std::size_t k = 0; k < grains.size(); ++k) {
        grains[k].touchesEdge = onEdge[k];
        for (std::size_t i = 0; i < fresh.pixelCount(); ++i)
            if (fresh.data[i] == k + 1) {
                // One pixel is enough to find the id, since the region is expected to lie within a
                // single grain. Two parts of a merged grain both receive that grain's id.
                grains[k].id = static_cast<int>(labels.data[i]);
                break;
            }
    }
    // The comparison goes position by position, and fresh labels need not follow the ids. In the
    // case where a cut leaves 3, 4 and an untouched 2 from left to right, both tables must read 2,
    // 3, 4.
    std::sort(grains.begin(), grains.end(), [](const Grain& a, const Grain& b) { return a.id < b.id; });
    return grains;
}

void expectSameGrains(const std::vector<Grain>& got, const std::vector<Grain>& want)
{
    // Stops before the loop can index past the shorter table. In a helper the assertion only
    // leaves the helper; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE("grain " + std::to_string(want[k].id));
        EXPECT_EQ(got[k].id, want[k].id);
        // Counts and boxes must agree exactly, while centroids, axes and angles may differ by the
        // few last-place units EXPECT_DOUBLE_EQ allows, as the editor may sum them in another
        // order.
        EXPECT_EQ(got[k].area, want[k].area);
        EXPECT_DOUBLE_EQ(got[k].centroidX, want[k].centroidX);
        EXPECT_DOUBLE_EQ(got[k].centroidY, want[k].centroidY);
        EXPECT_EQ(got[k].bboxX, want[k].bboxX);
        EXPECT_EQ(got[k].bboxY, want[k].bboxY);
        EXPECT_EQ(got[k].bboxW, want[k].bboxW);
        EXPECT_EQ(got[k].bboxH, want[k].bboxH);
        EXPECT_EQ(got[k].perimeter, want[k].perimeter);
        EXPECT_DOUBLE_EQ(got[k].majorAxis, want[k].majorAxis);
        EXPECT_DOUBLE_EQ(got[k].minorAxis, want[k].minorAxis);
        EXPECT_DOUBLE_EQ(got[k].orientationDeg, want[k].orientationDeg);
        EXPECT_EQ(got[k].touchesEdge, want[k].touchesEdge);
    }
}

// Starts the editor with a table measured from the drawn picture itself, so the digits in the rows
// are the ids of the grains. Each digit should form one connected region; a grain drawn in two
// parts would enter the table twice.
GrainEditor editorOf(const std::vector<std::string>& rows, const EditArea& area = {})
{
    const LabelImage labels = labelsFromRows(rows);
    return GrainEditor(labels, labelledFromScratch(labels, area), area);
}

// One edit on a drawn picture: applying op to before must give after, and report exactly the
// removed and added ids. New ids carry on after the highest one present, so merging grains 1 and 2
// gives 3, but gives 4 where a grain 3 exists.
struct EditCase {
    const char* name;
    std::vector<std::string> before;
    EditOp op;
    std::vector<std::string> after;
    // Compared as ordered lists. A grain clicked twice is still listed once, and the pieces of a
    // split are listed in scan order.
    std::vector<int> removed, added;
    bool oneRegionPerGrain = true; // false: a grain in parts, which the labelling sees as several
};

// Its own function, out of line: GCC 12 warns of a use after free when a table of operations is
// made from nested braces.
[[gnu::noinline]] EditOp edit(EditKind kind, std::initializer_list<PixelPoint> points)
{
    return {kind, points};
}

// Made when asked for: a table of this size as a static object trips GCC 12's use-after-free
// warning in its initialisation.
std::vector<EditCase> editCases()
{
    // Points are (column, row) from 0. Clicks and cuts name pixels, while an added outline names
    // pixel corners: {1, 1} to {6, 3} encloses columns 1 to 5 and rows 1 to 2, and column 5 then
    // stays ground because grain 1 starts at column 6. Cut pixels become ground: the diagonal cut
    // takes one pixel in each of 6 columns, leaving 24 - 6 = 18, which is 9 for each piece. In the
    // merge beside grain 3, pixel (4, 3) isn't filled because it lies directly above that grain.
    return {
    {"delete two grains, one clicked twice",
     {"..........",
      ".11..222..",
      ".11...2...",
      "......2.33",
      ".........."},
     edit(EditKind::Delete, {{1, 1}, {6, 3}, {2, 2}}),
     {"..........",
      "..........",
      "..........",
      "........33",
      ".........."},
     {1, 2},
     {}},
    {"merge across the separation line, filling it",
     {"..........",
      ".111.222..",
      ".111.222..",
      ".111.222..",
      ".........."},
     edit(EditKind::Merge, {{2, 2}, {6, 1}}),
     {"..........",
      ".3333333..",
      ".3333333..",
      ".3333333..",
      ".........."},
     {1, 2},
     {3}},
    {"merge leaves the ground that borders another grain",
     {"..........",
      ".111.222..",
      ".111.222..",
      ".111.222..",
      "....3.....",
      "....3....."},
     edit(EditKind::Merge, {{1, 1}, {5, 2}}),
     {"..........",
      ".4444444..",
      ".4444444..",
      ".444.444..",
      "....3.....",
      "....3....."},
     {1, 2},
     {4}},
    {"merge of grains far apart: one grain in two parts",
     {"...........",
      ".11.....22.",
      ".11.....22.",
      "..........."},
     edit(EditKind::Merge, {{1, 1}, {8, 2}}),
     {"...........",
      ".33.....33.",
      ".33.....33.",
      "..........."},
     {1, 2},
     {3},
     false},
    {"split along a line, pieces in scan order",
     {"..........",
      ".11111111.",
      ".11111111.",
      ".11111111.",
      ".........."},
     edit(EditKind::Split, {{4, 0}, {4, 4}}),
     {"..........",
      ".222.3333.",
      ".222.3333.",
      ".222.3333.",
      ".........."},
     {1},
     {2, 3}},
    {"a diagonal cut parts a grain along its 8-connected line",
     {"........",
      ".111111.",
      ".111111.",
      ".111111.",
      ".111111.",
      "........"},
     edit(EditKind::Split, {{1, 1}, {6, 4}}),
     {"........",
      "..22222.",
      ".3..222.",
      ".333..2.",
      ".33333..",
      "........"},
     {1},
     {2, 3}},
    {"the cut splits only the grains it parts",
     {"............",
      ".1111..222..",
      ".1111..222..",
      "............"},
     edit(EditKind::Split, {{3, 0}, {3, 3}}),
     {"............",
      ".33.4..222..",
      ".33.4..222..",
      "............"},
     {1},
     {3, 4}},
    {"an added grain takes the free ground inside its outline and keeps off its neighbour",
     {"..........",
      "......11..",
      "......11..",
      ".........."},
     edit(EditKind::Add, {{1, 1}, {6, 1}, {6, 3}, {1, 3}}),
     {"..........",
      ".2222.11..",
      ".2222.11..",
      ".........."},
     {},
     {2}},
    };
}

// Every case gets a new editor, so neither ids nor history carry over from one to the next.
TEST(GrainEditor, EachEditGivesItsPictureAndTheGrainsLabelledFromScratch)
{
    for (const EditCase& c : editCases()) {
        SCOPED_TRACE(c.name);
        GrainEditor editor = editorOf(c.before);
        // An empty string means the edit was applied; anything else is the reason for refusing it.
        ASSERT_EQ(editor.apply(c.op), "");
        EXPECT_EQ(rowsOf(editor.labels()), c.after);
        if (c.oneRegionPerGrain) {
            // The editor's table after the edit has to equal a measurement of the whole picture,
            // including the grains the edit never touched.
            expectSameGrains(editor.grains(), labelledFromScratch(editor.labels(), {}));
        } else { // its parts' figures together
            // The labelling sees the two parts as separate grains, so their figures are combined
            // here. Areas, perimeters and boxes combine directly. The plain mean of the centroids
            // is right only because both parts have 4 pixels; unequal parts would need weighting
            // by area.
            const std::vector<Grain> parts = labelledFromScratch(editor.labels(), {});
            ASSERT_EQ(editor.grainCount(), 1u);
            const Grain g = editor.grains()[0];
            EXPECT_EQ(g.area, parts[0].area + parts[1].area);
            EXPECT_EQ(g.perimeter, parts[0].perimeter + parts[1].perimeter);
            EXPECT_DOUBLE_EQ(g.centroidX, (parts[0].centroidX + parts[1].centroidX) / 2);
            // Columns 1 to 2 and 8 to 9 unite into a box from 1 to 9, which spans the ground
            // between the parts too.
            EXPECT_EQ(boxOf(g), boxOf(parts[0]).united(boxOf(parts[1])));
        }
        EXPECT_EQ(editor.lastChange().removed, c.removed);
        EXPECT_EQ(editor.lastChange().added, c.added);
        EXPECT_EQ(editor.operations(), std::vector<EditOp>{c.op});
    }
}

// Records the picture and the table after every operation, then walks back and forth through them.
// Ids are compared as well, so a redo that handed out new numbers would fail.
TEST(GrainEditor, UndoAndRedoGiveBackEveryStateAndANewEditDropsWhatWasUndone)
{
    const std::vector<std::string> start = {
        "............",
        ".11111..22..",
        ".11111..22..",
        ".11111......",
        "............",
        "....33333...",
        "............",
    };
    GrainEditor editor = editorOf(start);
    // Each operation works on what the one before left. The split turns grain 1 into 4 and 5, the
    // merge joins 4 with 2 across grain 5 to form 6, the delete removes 3, and the added outline
    // takes free ground in rows 4 to 6, including where grain 3 had been.
    const std::vector<EditOp> ops = {
        {EditKind::Split, {{3, 0}, {3, 4}}},
        {EditKind::Merge, {{1, 1}, {8, 1}}},
        {EditKind::Delete, {{5, 5}}},
        {EditKind::Add, {{0, 4}, {12, 4}, {12, 7}, {0, 7}}},
    };
    // Entry 0 is the untouched start and entry k the state after k operations, so there is one
    // more state than there are operations.
    std::vector<std::vector<std::string>> pictures{rowsOf(editor.labels())};
    std::vector<std::vector<Grain>> tables{editor.grains()};
    for (const EditOp& op : ops) {
        ASSERT_EQ(editor.apply(op), "");
        pictures.push_back(rowsOf(editor.labels()));
        tables.push_back(editor.grains());
    }
    // The test happens before the decrement, so the body sees 3, 2, 1, 0 and the unsigned index is
    // never used after it wraps. Undoing operation k + 1 must lead back to state k.
    for (std::size_t k = ops.size(); k-- > 0;) {
        ASSERT_TRUE(editor.undo());
        EXPECT_EQ(rowsOf(editor.labels()), pictures[k]) << "after undoing operation " << k + 1;
        expectSameGrains(editor.grains(), tables[k]);
    }
    // With the start reached there is nothing left to take back, and undo says so by returning
    // false.
    EXPECT_FALSE(editor.undo());
    for (std::size_t k = 1; k <= ops.size(); ++k) {
        ASSERT_TRUE(editor.redo());
        EXPECT_EQ(rowsOf(editor.labels()), pictures[k]) << "after redoing operation " << k;
        expectSameGrains(editor.grains(), tables[k]); // the same ids again
    }
    EXPECT_FALSE(editor.redo());

    // Two steps back leave the split and the merge in force, with the delete and the add waiting
    // to be redone.
    editor.undo();
    editor.undo();
    // Pixel (1, 1) now belongs to the merged grain, so both its parts go. The grains left are in
    // one piece each, which is what lets the comparison with a fresh labelling work below.
    ASSERT_EQ(editor.apply({EditKind::Delete, {{1, 1}}}), "");
    EXPECT_FALSE(editor.canRedo());
    // The list holds just the operations in force: the two undone ones are gone and the new one
    // has taken their place.
    EXPECT_EQ(editor.operations(), (std::vector<EditOp>{ops[0], ops[1], {EditKind::Delete, {{1, 1}}}}));
    expectSameGrains(editor.grains(), labelledFromScratch(editor.labels(), {}));
}

// One editor takes every refused edit in turn, so anything a refusal left behind would also show
// in the cases after it.
TEST(GrainEditor, RefusedEditsSayWhyAndChangeNothing)
{
    const std::vector<std::string> start = {
        "..........",
        ".111..22..",
        ".111..22..",
        "..........",
    };
    // The reason is looked for as part of the message. The first delete has one good point and one
    // on ground, and is refused as a whole. The merge points (1, 1) and (3, 2) both lie on grain
    // 1. The split along row 3 crosses only ground. The outline from (1, 1) to (4, 3) encloses
    // grain 1 exactly, and a corner at x = 11 is past the far edge of a picture 10 wide, where x =
    // 10 would still do.
    const struct {
        EditOp op;
        const char* reason;
    } refused[] = {
        {{EditKind::Delete, {{1, 1}, {0, 0}}}, "the point (0, 0) is not on a grain"},
        {{EditKind::Delete, {{40, 1}}}, "not on a grain"},
        {{EditKind::Merge, {{1, 1}, {3, 2}}}, "a merge needs two different grains"},
        {{EditKind::Merge, {{1, 1}}}, "a merge needs 2 or more points"},
        {{EditKind::Split, {{0, 3}, {9, 3}}}, "parts no grain in two"},
        {{EditKind::Split, {{2, 0}, {2, 10}}}, "outside the picture"},
        {{EditKind::Split, {{2, 0}, {2, 3}, {2, 2}}}, "a split needs 2 points"},
        {{EditKind::Add, {{1, 1}, {4, 1}, {4, 3}, {1, 3}}}, "no free ground"},
        {{EditKind::Add, {{0, 0}, {11, 0}, {0, 4}}}, "outside the picture"},
    };
    GrainEditor editor = editorOf(start);
    const std::vector<Grain> grains = editor.grains();
    for (const auto& r : refused) {
        SCOPED_TRACE(r.reason);
        const std::string why = editor.apply(r.op);
        EXPECT_NE(why.find(r.reason), std::string::npos) << why;
        EXPECT_EQ(rowsOf(editor.labels()), start);
        expectSameGrains(editor.grains(), grains);
        // A refused edit must not enter the history, or an undo would seem to work while changing
        // nothing.
        EXPECT_FALSE(editor.canUndo());
    }
    // The ids a refused edit would have taken are still free.
    ASSERT_EQ(editor.apply({EditKind::Merge, {{1, 1}, {6, 1}}}), "");
    EXPECT_EQ(editor.lastChange().added, std::vector<int>{3});
}

TEST(GrainEditor, GrainsKeepOutOfTheAnalysedAreaAndAreFlaggedOnItsEdge)
{
    // The detector's empty frame of one pixel, and a region of interest over the left part.
    const EditArea area{1, {{0, 0}, {7, 0}, {7, 6}, {0, 6}}};
    const std::vector<std::string> start = {
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
    };
    GrainEditor editor = editorOf(start, area);
    // The outline encloses columns 0 to 3 and rows 0 to 2. The frame takes away column 0 and row
    // 0, which leaves 3 by 2 pixels.
    ASSERT_EQ(editor.apply({EditKind::Add, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}}), "");
    // Encloses columns 4 to 9 and rows 4 to 5. The region of interest ends at x = 7 and the frame
    // takes row 5, so only columns 4 to 6 of row 4 remain.
    ASSERT_EQ(editor.apply({EditKind::Add, {{4, 4}, {10, 4}, {10, 6}, {4, 6}}}), "");
    EXPECT_EQ(rowsOf(editor.labels()), (std::vector<std::string>{
                                            "..........",
                                            ".111......",
                                            ".111......",
                                            "..........",
                                            "....222...",
                                            "..........",
                                        }));
    expectSameGrains(editor.grains(), labelledFromScratch(editor.labels(), area));
    // Neither grain reaches the border of the picture itself. Grain 1 is flagged because it lies
    // against the frame, grain 2 because it meets both the frame below and the limit of the region
    // on its right.
    EXPECT_TRUE(editor.grain(1)->touchesEdge);
    EXPECT_TRUE(editor.grain(2)->touchesEdge);
    // The outline encloses just pixel (2, 4), which is free, inside the area and apart from both
    // grains, so its size alone is the ground for refusal.
    EXPECT_NE(editor.apply({EditKind::Add, {{2, 4}, {3, 4}, {3, 5}, {2, 5}}}).find("no free ground"), std::string::npos)
        << "a single pixel is no grain";
}

// A cut must have no gap, or the two sides of a grain would stay joined through it. Diagonal steps
// are allowed.
TEST(CutLine, IsEightConnectedFromEndToEndAndCutToThePicture)
{
    const std::vector<PixelPoint> line = analysis::edit::cutPixels({0, 0}, {5, 2}, 10, 10);
    ASSERT_EQ(line.front(), (PixelPoint{0, 0}));
    ASSERT_EQ(line.back(), (PixelPoint{5, 2}));
    for (std::size_t k = 1; k < line.size(); ++k) {
        EXPECT_LE(std::abs(line[k].x - line[k - 1].x), 1);
        EXPECT_LE(std::abs(line[k].y - line[k - 1].y), 1);
    }
    // The line runs over x from -2 to 2, and in a picture 2 wide only x = 0 and x = 1 remain.
    EXPECT_EQ(analysis::edit::cutPixels({-2, 0}, {2, 0}, 2, 1), (std::vector<PixelPoint>{{0, 0}, {1, 0}}));
}

// A synthetic picture through the chain, its labels kept.
analysis::chain::ChainResult syntheticRun()
{
    // The fixed seed makes each call give the same picture, so separate calls can be compared. The
    // size of 240 by 180 is quoted in the refusal messages expected further down and must change
    // together with them.
    synth::Options o;
    o.width = 240;
    o.height = 180;
    o.grains = 40;
    o.seed = 3;
    analysis::chain::ChainOptions options;
    // The edits and their replay work on the label picture, which has to be asked for.
    options.keepLabels = true;
    analysis::chain::ChainResult run = analysis::chain::run(synth::make(o).picture, analysis::chain::firstWorker(), options);
    // The picture was made in memory and never read from a file, so the path is set by hand; the
    // messages about a wrong picture quote it.
    run.path = "synthetic.ppm";
    return run;
}

// A pixel of grain `index` of the run's table.
PixelPoint pixelOf(const analysis::chain::ChainResult& run, std::size_t index)
{
    return analysis::edit::pixelOfGrain(run.labels, run.grains[index]);
}

// One edit of each kind, which the tests rely on when they expect a count of 1 for each. All
// points come from the unedited run although each operation is applied after the ones before it,
// so a change of the synthetic picture could make one of them fail.
std::vector<EditOp> someEdits(const analysis::chain::ChainResult& run)
{
    // Needs at least one grain, as the iterator is dereferenced at once.
    const Grain& big = *std::max_element(run.grains.begin(), run.grains.end(),
                                         [](const Grain& a, const Grain& b) { return a.area < b.area; });
    // The cut goes down the middle column of the largest grain's box, from its top row to its
    // bottom row. A box starting at row 10 with a height of 5 is cut from row 10 to row 14.
    const int midX = static_cast<int>(big.bboxX + big.bboxW / 2);
    return {
        {EditKind::Delete, {pixelOf(run, 0)}},
        {EditKind::Merge, {pixelOf(run, 1), pixelOf(run, 2)}},
        {EditKind::Split, {{midX, static_cast<int>(big.bboxY)}, {midX, static_cast<int>(big.bboxY + big.bboxH - 1)}}},
        {EditKind::Add, {{0, 0}, {12, 0}, {12, 12}, {0, 12}}},
    };
}

TEST(EditFile, ReadsBackAsWritten)
{
    const analysis::chain::ChainResult run = syntheticRun();
    analysis::edit::EditFile file = analysis::edit::editFileFor(run, someEdits(run));
    // A corner at 1.5 checks that fractions survive the round trip; points of the region, unlike
    // those of the operations, aren't limited to whole pixels.
    file.params.roi = {{1.5, 2}, {200, 2}, {100, 150}};
    file.params.detector = analysis::chain::Detector::Photo;
    const std::string text = analysis::edit::editFileJson(file);
    analysis::edit::EditFile back;
    std::string error;
    ASSERT_TRUE(analysis::edit::parseEditFile(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(back.picturePath, file.picturePath);
    EXPECT_EQ(back.picture, file.picture);
    EXPECT_EQ(back.params, file.params);
    EXPECT_EQ(back.operations, file.operations);
    // Reading the file sets the hash from the very text that was parsed, so it identifies the file
    // as it was written and isn't a field to be compared with the one in the source object.
    EXPECT_EQ(back.textHash, analysis::edit::fnv1a64(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

TEST(EditFile, MalformedFilesAreRefusedNamingWhatIsWrong)
{
    const std::string picture = R"("picture": {"width": 10, "height": 8, "grey_fnv1a64": "00000000000000ff"})";
    // Valid up to the operations and left open, so that a case adds just its own operations and
    // the closing brace. Whatever is refused then lies in the operations.
    const std::string head = R"({"graniva_edits": 1, )" + picture + R"(, "detector": "tophat", "parameters": {}, )";
    // Most cases break one thing and expect the message to name it. The file of version 2 holds
    // nothing else, so the version has to be judged before the missing picture. Clicked pixels run
    // from 0 to width - 1, which puts x = 10 outside a picture 10 wide. The value
    // 18446744073709551615 is the largest unsigned 64-bit number and must not wrap to -1 or any
    // other small number on the way to the check.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"[1, 2", "not valid JSON"},
        {"[]", "a JSON object"},
        {R"({"graniva_edits": 2})", "graniva_edits: version 1"},
        {R"({"graniva_edits": 1, "picture": {"width": 0, "height": 8, "grey_fnv1a64": "00000000000000ff"}})",
         "picture.width: 1 to 1048576"},
        {R"({"graniva_edits": 1, "picture": {"width": 10, "height": 8, "grey_fnv1a64": "FF"}})",
         "picture.grey_fnv1a64"},
        {R"({"graniva_edits": 1, )" + picture + R"(, "detector": "sobel"})", "detector: \"tophat\" or \"photo\""},
        {R"({"graniva_edits": 1, )" + picture + R"(, "detector": "tophat", "parameters": {"element": 4}})",
         "parameters: pictures[0].element"},
        {R"({"graniva_edits": 1, )" + picture + R"(, "detector": "tophat", "parameters": {"detector": "photo"}})",
         "not the one named in the file"},
        {head + R"("operations": {}})", "operations: an array"},
        {head + R"("operations": [{"op": "erase", "points": [[1, 1]]}]})", "operations[0].op"},
        {head + R"("operations": [{"op": "merge", "points": [[1, 1]]}]})", "a merge takes 2 or more points"},
        {head + R"("operations": [{"op": "split", "points": [[1, 1], [2, 2], [3, 3]]}]})", "a split takes 2 points"},
        {head + R"("operations": [{"op": "delete", "points": [[10, 1]]}]})", "points[0]: the point is outside"},
        {head + R"("operations": [{"op": "delete", "points": [[-1, 1]]}]})", "points[0]: the point is outside"},
        {head + R"("operations": [{"op": "delete", "points": [[18446744073709551615, 1]]}]})", "outside"},
        {head + R"("operations": [{"op": "delete", "points": [[1.5, 1]]}]})", "in whole pixels"},
        {head + R"("operations": [{"op": "add", "points": [[0, 0], [10, 0], [10, 9]]}]})", "points[2]: the point is outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        analysis::edit::EditFile file;
        std::string error;
        EXPECT_FALSE(analysis::edit::parseEditFile(c.text, file, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    analysis::edit::EditFile file;
    std::string error;
    // The counterpart of the last refused case: in a picture 10 by 8, the corner (10, 8) is
    // allowed and (10, 9) isn't.
    EXPECT_TRUE(analysis::edit::parseEditFile(
        head + R"("operations": [{"op": "add", "points": [[0, 0], [10, 0], [10, 8]]}]})", file, error))
        << "corners lie on the far edges too: " << error;
}

// The same operations go through an editor and through a replay on a second run of the same
// picture, and both must end in the same labels and grains.
TEST(EditReplay, GivesWhatTheEditorGaveAndMarksTheRun)
{
    const analysis::chain::ChainResult original = syntheticRun();
    // Enough grains for the edits to take the first three and still leave untouched ones, whose
    // colours are checked at the end.
    ASSERT_GT(original.grains.size(), 10u);
    const std::vector<EditOp> ops = someEdits(original);
    GrainEditor editor(original.labels, original.grains, analysis::edit::editAreaOf(original.params));
    for (const EditOp& op : ops)
        ASSERT_EQ(editor.apply(op), "");

    analysis::chain::ChainResult run = syntheticRun();
    // Copied before the replay repaints the picture, and taken from this run, since the colours of
    // the other run would not match.
    const ImgCouleur regionsBefore = run.regions; // colours are drawn anew at each run
    analysis::edit::EditFile file = analysis::edit::editFileFor(run, ops);
    // This file was never parsed from text, so it gets a hash by hand. The short value shows that
    // the note pads it with zeros to 16 digits.
    file.textHash = 0xabcdefull;
    std::string error;
    ASSERT_TRUE(analysis::edit::replayEdits(file, "e1.json", run, error)) << error;
    expectSameGrains(run.grains, editor.grains());
    EXPECT_EQ(std::vector<std::uint32_t>(run.labels.data, run.labels.data + run.labels.pixelCount()),
              std::vector<std::uint32_t>(editor.labels().data, editor.labels().data + editor.labels().pixelCount()));
    // The region count, the grain table and the distribution are held separately in the run, so
    // each is checked to have followed the edits.
    EXPECT_EQ(run.stat.getNbRegion(), static_cast<int>(editor.grainCount()));
    // The expected distribution uses the run's own counting settings, as the replay should.
    const analysis::measure::Distribution fresh =
        analysis::measure::distributionOf(editor.grains(), run.params.minGrainPx, run.params.includeEdgeGrains);
    EXPECT_EQ(run.distribution.count, fresh.count);
    EXPECT_EQ(run.distribution.d50BAxis(), fresh.d50BAxis());
    ASSERT_TRUE(run.edits);
    EXPECT_EQ(*run.edits, (analysis::measure::EditNote{"e1.json", "0000000000abcdef", 1, 1, 1, 1}));
    // The region picture: ground where grains went, the new grains in their own colours.
    for (std::size_t i = 0; i < run.labels.pixelCount(); ++i) {
        // The id tells which rule applies: 0 is ground, ids above the last one of the original
        // table were made by the edits, and the rest are untouched grains. The first two are
        // compared without the top byte, the untouched ones in full.
        const std::uint32_t id = run.labels.data[i];
        if (id == 0)
            ASSERT_EQ(run.regions.data[i] & 0xFFFFFFu, kBackgroundGrey) << i;
        else if (id > static_cast<std::uint32_t>(original.grains.back().id))
            ASSERT_EQ(run.regions.data[i] & 0xFFFFFFu, analysis::edit::editedGrainColour(static_cast<int>(id))) << i;
        else
            ASSERT_EQ(run.regions.data[i], regionsBefore.data[i]) << i;
    }
}

// Each variant copies a good file and changes one aspect, so a refusal can have no other cause.
TEST(EditReplay, RefusesAnotherPictureOtherSettingsOrAFailingOperationAndAppliesNothing)
{
    const analysis::chain::ChainResult run = syntheticRun();
    const analysis::edit::EditFile good = analysis::edit::editFileFor(run, someEdits(run));
    const auto otherSize = [&] {
        analysis::edit::EditFile f = good;
        f.picture.width += 1;
        return f;
    };
    const auto otherHash = [&] {
        analysis::edit::EditFile f = good;
        // Flipping one bit is sure to give a different hash, while the size still matches.
        f.picture.hash ^= 1;
        return f;
    };
    const auto otherElement = [&] {
        analysis::edit::EditFile f = good;
        f.params.element = 15;
        return f;
    };
    const auto otherRoi = [&] {
        analysis::edit::EditFile f = good;
        f.params.roi = {{0, 0}, {10, 0}, {10, 10}};
        return f;
    };
    const auto lastFails = [&] {
        analysis::edit::EditFile f = good;
        f.operations.push_back({EditKind::Delete, {pixelOf(run, 0)}}); // deleted already
        return f;
    };
    // These settings decide which grains are counted and don't alter the labels the points refer
    // to, so the file still fits the run and is accepted.
    const auto onlyCounting = [&] {
        analysis::edit::EditFile f = good;
        f.params.minGrainPx = 5;
        f.params.includeEdgeGrains = true;
        return f;
    };
    // Each reason holds the actual figures, for instance 241 = 240 + 1 for the changed width. The
    // failing delete is operation 5 because it follows the four good ones, which by then have been
    // accepted and must leave no trace in the run.
    const struct {
        analysis::edit::EditFile file;
        const char* reason; // empty: accepted
    } cases[] = {
        {otherSize(), "made on a picture of 241 x 180 pixels, not on 'synthetic.ppm' (240 x 180)"},
        {otherHash(), "made on another picture than 'synthetic.ppm'"},
        {otherElement(), "made with other detection settings than this analysis (element 15, not 13)"},
        {otherRoi(), "(roi 0,0 10,0 10,10, not none)"},
        {lastFails(), "operation 5 (delete) cannot be applied: the point"},
        {onlyCounting(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // A new run for each case, so that no case starts from what another one did.
        analysis::chain::ChainResult tried = syntheticRun();
        std::string error;
        const bool applied = analysis::edit::replayEdits(c.file, "dir/e.json", tried, error);
        EXPECT_EQ(applied, std::string(c.reason).empty()) << error;
        if (applied)
            continue;
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // message opens with the file's name.
        EXPECT_EQ(error.rfind("edit file 'dir/e.json': ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(tried.edits);
        // Table, region count and every label must equal those of an untouched run, which shows
        // that a refusal at the last operation also leaves the earlier ones unapplied.
        expectSameGrains(tried.grains, run.grains);
        EXPECT_EQ(tried.stat.getNbRegion(), run.stat.getNbRegion());
        EXPECT_EQ(0, std::memcmp(tried.labels.data, run.labels.data, run.labels.pixelCount() * sizeof(std::uint32_t)));
    }
}

TEST(EditedReports, SayTheFiguresWereCorrectedAndKeepTheirOtherLines)
{
    analysis::chain::ChainResult before = syntheticRun(), after = syntheticRun();
    // Made from a run of its own, because the one held in before is edited next and then moved
    // away.
    const analysis::results::PictureResult plainBefore = analysis::results::pictureResult(syntheticRun());
    std::string error;
    // The edit file is built from the run while it is still unedited, since arguments are
    // evaluated before the replay begins.
    ASSERT_TRUE(analysis::edit::replayEdits(analysis::edit::editFileFor(before, someEdits(before)), "e1.json", before, error))
        << error;
    // Both runs are moved from here and must not be read again; what follows uses the results in
    // the pair.
    analysis::results::PairResult pair = analysis::results::pairResult(
        {analysis::results::pictureResult(std::move(before)), analysis::results::pictureResult(std::move(after))}, {});
    // Shares its second picture with the edited pair, so the two reports can differ only through
    // the first picture and what is derived from it.
    const analysis::results::PairResult plain =
        analysis::results::pairResult({plainBefore, pair.pictures[1]}, {});

    // Splits at each newline and drops whatever follows the last one: "a\nb\n" gives two lines,
    // without an empty third.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    };
    for (const auto language : {analysis::results::Language::French, analysis::results::Language::English}) {
        std::vector<std::string> edited = lines(analysis::results::reportText(pair, language));
        const std::vector<std::string> unedited = lines(analysis::results::reportText(plain, language));
        // The reports are of equal length but for the one added line. This has to hold before
        // lines are paired by index below.
        ASSERT_EQ(edited.size(), unedited.size() + 1);
        EXPECT_EQ(edited[5], language == analysis::results::Language::French
                                 ? "Grains corrigés à la main : supprimer 1, fusionner 1, couper 1, ajouter 1 (fichier e1.json)"
                                 : "Grains corrected by hand: delete 1, merge 1, split 1, add 1 (file e1.json)");
        // With the added line removed, line k of one report stands opposite line k of the other.
        // find_last_of looks for the last colon or space, either of the two, and the comparison
        // covers the text up to and including it, so a changed figure at the end of a line is
        // ignored.
        edited.erase(edited.begin() + 5);
        // Only the figures of picture 1 and the evolution changed; every line reads as before.
        for (std::size_t k = 0; k < edited.size(); ++k)
            EXPECT_EQ(edited[k].substr(0, edited[k].find_last_of(": ") + 1),
                      unedited[k].substr(0, unedited[k].find_last_of(": ") + 1));
    }
    const nlohmann::json json = nlohmann::json::parse(analysis::results::resultJson(pair));
    EXPECT_EQ(json["pictures"][0]["edits"],
              nlohmann::json::parse(R"({"file":"e1.json","file_fnv1a64":"0000000000000000","delete":1,"merge":1,"split":1,"add":1})"));
    // An unedited picture has no such key at all, so a reader can tell the two apart by its
    // presence.
    EXPECT_FALSE(json["pictures"][1].contains("edits"));
    // The count written out is that of the corrected table, not of the grains first detected.
    EXPECT_EQ(json["pictures"][0]["regions"], pair.pictures[0].grains.size());
}

} // namespace
