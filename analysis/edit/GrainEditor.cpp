// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/edit/GrainEditor.h"

#include <algorithm>
#include <string>

#include "analysis/edit/CutLine.h"
#include "analysis/edit/GrainRemeasure.h"

namespace analysis::edit {

namespace {

// Applies corrections to a label picture and its grain table, and can undo and redo them. Each
// operation paints labels through setPixel, which records every change in a Step, and lists the
// grains it removes and adds. Only when the operation succeeds does commitGrains bring the table,
// the count and the next id in line; on failure the pixels and the id are put back. Undo and redo
// replay the recorded Step instead of computing the operation again. Label 0 is ground, and any
// other label is meant to be the id of a living row in the table.
bool inPicture(PixelPoint p, int width, int height)
{
    return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
}

// Corners may lie on the far edges too.
bool cornerInPicture(PixelPoint p, int width, int height)
{
    // In a picture 100 pixels wide the last column is 99, but its right edge is the corner x =
    // 100.
    return p.x >= 0 && p.y >= 0 && p.x <= width && p.y <= height;
}

} // namespace

// Builds a table indexed by grain id, with row 0 unused because 0 is ground. Ids may have gaps;
// alive_ tells the real rows from the empty ones. With no grains the table has that one row and
// the first new id is 1.
GrainEditor::GrainEditor(LabelImage labels, const std::vector<measure::Grain>& grains, const EditArea& area)
    : labels_(std::move(labels)), frame_(area.frame)
{
    if (!area.roi.empty())
        inside_ = morpho::polygonMask(area.roi, static_cast<unsigned>(labels_.width),
                                      static_cast<unsigned>(labels_.height));
    int last = 0;
    for (const measure::Grain& g : grains)
        last = std::max(last, g.id);
    table_.resize(static_cast<std::size_t>(last) + 1);
    alive_.assign(table_.size(), 0);
    for (const measure::Grain& g : grains)
        if (g.id > 0) {
            table_[static_cast<std::size_t>(g.id)] = g;
            // Adds one only when the id was not alive yet, so an id listed twice counts once, with
            // its last row kept.
            count_ += !alive_[static_cast<std::size_t>(g.id)];
            alive_[static_cast<std::size_t>(g.id)] = 1;
        }
    nextId_ = last + 1;
}

// Passes the address of inside_, or null without a region of interest, so the result must not be
// used after the editor is gone.
morpho::AnalysedArea GrainEditor::area() const
{
    return {static_cast<unsigned>(labels_.width), static_cast<unsigned>(labels_.height), frame_,
            inside_.data ? &inside_ : nullptr};
}

std::vector<measure::Grain> GrainEditor::grains() const
{
    std::vector<measure::Grain> out;
    out.reserve(count_);
    for (std::size_t id = 1; id < table_.size(); ++id)
        if (alive_[id])
            out.push_back(table_[id]);
    return out;
}

// Labels are stored row by row: in a picture 100 wide, the pixel (3, 2) is at 2 * 100 + 3 = 203. A
// point outside the picture counts as ground.
int GrainEditor::grainAt(PixelPoint p) const
{
    if (!inPicture(p, labels_.width, labels_.height))
        return 0;
    return static_cast<int>(labels_.data[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(labels_.width) +
                                         static_cast<std::size_t>(p.x)]);
}

// The pointer leads into table_, which commitGrains may enlarge, so it must not be kept across
// apply() or redo().
const measure::Grain* GrainEditor::grain(int id) const
{
    if (id <= 0 || static_cast<std::size_t>(id) >= table_.size() || !alive_[static_cast<std::size_t>(id)])
        return nullptr;
    return &table_[static_cast<std::size_t>(id)];
}

std::vector<EditOp> GrainEditor::operations() const
{
    std::vector<EditOp> ops;
    // Steps from done_ onwards have been undone and wait for a redo, so they are left out.
    for (std::size_t k = 0; k < done_; ++k)
        ops.push_back(steps_[k].op);
    return ops;
}

void GrainEditor::setPixel(Step& step, std::size_t index, std::uint32_t label)
{
    // The old label has to be recorded before the next line overwrites it.
    step.pixels.push_back({index, labels_.data[index], label});
    labels_.data[index] = label;
}

// Goes from the newest change to the oldest, so a pixel recorded twice would end with its first
// label. The changes before `from` stay, which lets splitOne take back one grain's cut without
// losing those made earlier in the same step.
void GrainEditor::revertPixels(Step& step, std::size_t from)
{
    while (step.pixels.size() > from) {
        labels_.data[step.pixels.back().index] = step.pixels.back().before;
        step.pixels.pop_back();
    }
}

// The distinct grains under the operation's points, in the order of the points.
std::string GrainEditor::grainsAt(const EditOp& op, std::vector<int>& ids) const
{
    for (const PixelPoint& p : op.points) {
        const int id = grainAt(p);
        // Ground is refused here as well, since grain(0) is null.
        if (!grain(id))
            return "the point " + pointText(p) + " is not on a grain";
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return {};
}

// Measures from the label picture, so the pixels must already carry nextId_ when this is called.
// The grain goes into the step only; the table gets it in commitGrains.
int GrainEditor::newGrain(Step& step, const PixelBox& box)
{
    const int id = nextId_++;
    step.added.push_back(measureLabel(labels_, static_cast<std::uint32_t>(id), box, area()));
    return id;
}

std::string GrainEditor::deleteGrains(const EditOp& op, Step& step)
{
    std::vector<int> ids;
    if (std::string why = grainsAt(op, ids); !why.empty())
        return why;
    const auto w = static_cast<std::size_t>(labels_.width);
    for (const int id : ids) {
        const measure::Grain& g = table_[static_cast<std::size_t>(id)];
        const PixelBox box = boxOf(g);
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
                // Boxes of neighbouring grains may overlap, so the label decides and not the box.
                if (labels_.data[i] == static_cast<std::uint32_t>(id))
                    setPixel(step, i, 0);
            }
        step.removed.push_back(g);
        step.box = step.box.united(box);
    }
    return {};
}

std::string GrainEditor::mergeGrains(const EditOp& op, Step& step)
{
    std::vector<int> ids;
    if (std::string why = grainsAt(op, ids); !why.empty())
        return why;
    // Two points on the same grain give a single id and end here.
    if (ids.size() < 2)
        return "a merge needs two different grains";
    PixelBox box;
    for (const int id : ids) {
        step.removed.push_back(table_[static_cast<std::size_t>(id)]);
        box = box.united(boxOf(table_[static_cast<std::size_t>(id)]));
    }
    box = box.grown(1, labels_.width, labels_.height);
    const auto merged = [&](std::uint32_t label) {
        return label != 0 && std::find(ids.begin(), ids.end(), static_cast<int>(label)) != ids.end();
    };
    const morpho::AnalysedArea inArea = area();
    const int w = labels_.width, h = labels_.height;
    // Pixels beyond the border read as ground, so the neighbour tests need no special case there.
    const auto at = [&](int x, int y) -> std::uint32_t {
        return x < 0 || y < 0 || x >= w || y >= h ? 0u
                                                  : labels_.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                                                 static_cast<std::size_t>(x)];
    };
    // The ground between the grains (a separation line, a corner gap) joins them where it has
    // sides on two of them and on no other grain.
    std::vector<std::size_t> gaps;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            if (at(x, y) != 0 || !inArea.contains(x, y))
                continue;
            std::uint32_t first = 0;
            bool two = false, other = false;
            for (const PixelPoint d : {PixelPoint{1, 0}, PixelPoint{-1, 0}, PixelPoint{0, 1}, PixelPoint{0, -1}}) {
                const std::uint32_t l = at(x + d.x, y + d.y);
                if (l == 0)
                    continue;
                // When 4 and 7 are merged, a gap with 7 on its right and 4 on its left sets first
                // to 7 and then two, and is joined. With grain 9 below it, other is set too and it
                // stays ground.
                if (!merged(l))
                    other = true;
                else if (first == 0)
                    first = l;
                else if (l != first)
                    two = true;
            }
            if (two && !other)
                gaps.push_back(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x));
        }
    // Only read here; newGrain below takes this same number and moves nextId_ on.
    const auto id = static_cast<std::uint32_t>(nextId_);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            if (merged(labels_.data[i]))
                setPixel(step, i, id);
        }
    for (const std::size_t i : gaps)
        setPixel(step, i, id);
    newGrain(step, box);
    step.box = box;
    return {};
}

// Cuts grain `id` along the cut's pixels into its 4-connected pieces; false, with nothing
// changed, when fewer than two pieces of more than one pixel come of it.
bool GrainEditor::splitOne(int id, const std::vector<PixelPoint>& cut, Step& step)
{
    const std::size_t mark = step.pixels.size();
    const auto label = static_cast<std::uint32_t>(id);
    const auto w = static_cast<std::size_t>(labels_.width);
    for (const PixelPoint& p : cut) {
        const std::size_t i = static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x);
        // The cut may cross several grains; only this one's pixels are cleared, so each grain can
        // be restored separately if it does not part.
        if (labels_.data[i] == label)
            setPixel(step, i, 0);
    }
    const PixelBox box = boxOf(table_[static_cast<std::size_t>(id)]);
    const int bw = box.x1 - box.x0;
    // The piece number of each pixel of the grain's box, -1 until it is reached.
    std::vector<int> piece(static_cast<std::size_t>(bw) * static_cast<std::size_t>(box.y1 - box.y0), -1);
    const auto local = [&](int x, int y) {
        return static_cast<std::size_t>(y - box.y0) * static_cast<std::size_t>(bw) + static_cast<std::size_t>(x - box.x0);
    };
    const auto ours = [&](int x, int y) {
        return x >= box.x0 && y >= box.y0 && x < box.x1 && y < box.y1 &&
               labels_.data[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] == label;
    };
    std::vector<std::vector<PixelPoint>> pieces;
    std::vector<PixelPoint> stack;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            if (!ours(x, y) || piece[local(x, y)] >= 0)
                continue;
            const int k = static_cast<int>(pieces.size());
            pieces.emplace_back();
            piece[local(x, y)] = k;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const PixelPoint p = stack.back();
                stack.pop_back();
                pieces.back().push_back(p);
                for (const PixelPoint d : {PixelPoint{1, 0}, PixelPoint{-1, 0}, PixelPoint{0, 1}, PixelPoint{0, -1}}) {
                    const int nx = p.x + d.x, ny = p.y + d.y;
                    if (ours(nx, ny) && piece[local(nx, ny)] < 0) {
                        // Marked when pushed and not when popped, so that no pixel gets onto the
                        // stack twice.
                        piece[local(nx, ny)] = k;
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
    const auto kept = std::count_if(pieces.begin(), pieces.end(), [](const auto& p) { return p.size() > 1; });
    // Pieces of 40 and 1 pixels count as one, and the cut in this grain is taken back. Pieces of
    // 40, 25 and 1 make two grains, and the lone pixel becomes ground.
    if (kept < 2) {
        revertPixels(step, mark);
        return false;
    }
    step.removed.push_back(table_[static_cast<std::size_t>(id)]);
    // Pieces in the order of their first pixel, as the labelling numbers regions; a lone pixel
    // is ground, as the labelling leaves it.
    for (const std::vector<PixelPoint>& p : pieces) {
        // Read afresh for each piece, because newGrain advances it: with nextId_ at 12, two pieces
        // become 12 and 13.
        const auto newLabel = p.size() > 1 ? static_cast<std::uint32_t>(nextId_) : 0u;
        for (const PixelPoint& q : p)
            setPixel(step, static_cast<std::size_t>(q.y) * w + static_cast<std::size_t>(q.x), newLabel);
        if (newLabel)
            newGrain(step, box);
    }
    step.box = step.box.united(box);
    return true;
}

std::string GrainEditor::splitGrains(const EditOp& op, Step& step)
{
    for (const PixelPoint& p : op.points)
        if (!inPicture(p, labels_.width, labels_.height))
            return "the end " + pointText(p) + " of the cut is outside the picture";
    // Both ends exist because apply() has checked the number of points first.
    const std::vector<PixelPoint> cut = cutPixels(op.points[0], op.points[1], labels_.width, labels_.height);
    // The crossed grains are gathered before any is cut, as splitting changes the labels along the
    // way.
    std::vector<int> crossed;
    for (const PixelPoint& p : cut)
        if (const int id = grainAt(p); id && std::find(crossed.begin(), crossed.end(), id) == crossed.end())
            crossed.push_back(id);
    // New ids are then given out by the old grains' ids, not by the order in which the cut meets
    // them.
    std::sort(crossed.begin(), crossed.end());
    bool any = false;
    for (const int id : crossed)
        any = splitOne(id, cut, step) || any;
    if (!any)
        return "the cut from " + pointText(op.points[0]) + " to " + pointText(op.points[1]) +
               " parts no grain in two";
    return {};
}

std::string GrainEditor::addGrain(const EditOp& op, Step& step)
{
    const int w = labels_.width, h = labels_.height;
    std::vector<morpho::PolygonPoint> outline;
    // Starts inside out so that the first corner sets all four sides. Corners at x = 2 and x = 5
    // give the columns 2 to 4, since the far side is exclusive.
    PixelBox box{w, h, 0, 0};
    for (const PixelPoint& p : op.points) {
        if (!cornerInPicture(p, w, h))
            return "the corner " + pointText(p) + " of the outline is outside the picture";
        outline.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    }
    const morpho::AnalysedArea inArea = area();
    const auto id = static_cast<std::uint32_t>(nextId_);
    const auto at = [&](int x, int y) -> std::uint32_t {
        return x < 0 || y < 0 || x >= w || y >= h ? 0u
                                                  : labels_.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                                                 static_cast<std::size_t>(x)];
    };
    // The new id does not count as a neighbour, or the pixels just painted would keep the rest of
    // the outline from filling.
    const auto neighbour = [&](int x, int y) {
        const std::uint32_t l = at(x, y);
        return l != 0 && l != id;
    };
    std::vector<morpho::ColumnRun> runs;
    for (int y = box.y0; y < box.y1; ++y) {
        morpho::polygonRowRuns(outline, static_cast<unsigned>(y), static_cast<unsigned>(w), runs);
        for (const morpho::ColumnRun& run : runs)
            for (long x = run.from; x < run.to; ++x) {
                const int xi = static_cast<int>(x);
                // Takes only ground with no other grain on its four sides, so a line of ground
                // stays between the new grain and those beside it. Grains already there are not
                // overwritten.
                if (at(xi, y) == 0 && inArea.contains(xi, y) && !neighbour(xi - 1, y) && !neighbour(xi + 1, y) &&
                    !neighbour(xi, y - 1) && !neighbour(xi, y + 1))
                    setPixel(step, static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(xi), id);
            }
    }
    // A single pixel does not make a grain, the same rule that splitOne keeps.
    if (step.pixels.size() < 2) {
        revertPixels(step, 0);
        return "the outline holds no free ground inside the analysed area";
    }
    newGrain(step, box);
    step.box = box;
    return {};
}

// Brings the table in line with a step whose pixels are already in place. Backwards, the added and
// removed grains change roles, so undoing a merge revives the merged grains. change_ then
// describes this move alone.
void GrainEditor::commitGrains(const Step& step, bool forward)
{
    const std::vector<measure::Grain>& gone = forward ? step.removed : step.added;
    const std::vector<measure::Grain>& made = forward ? step.added : step.removed;
    for (const measure::Grain& g : gone) {
        alive_[static_cast<std::size_t>(g.id)] = 0;
        --count_;
    }
    for (const measure::Grain& g : made) {
        if (static_cast<std::size_t>(g.id) >= table_.size()) {
            // Ids can run past the table, as the editor sizes it for the grains it was given.
            table_.resize(static_cast<std::size_t>(g.id) + 1);
            alive_.resize(table_.size(), 0);
        }
        table_[static_cast<std::size_t>(g.id)] = g;
        alive_[static_cast<std::size_t>(g.id)] = 1;
        ++count_;
    }
    // An undo gives the step's ids back, so the next operation uses them again, and replaying the
    // same operations yields the same ids.
    nextId_ = forward ? step.nextIdAfter : step.nextIdBefore;
    change_.box = step.box;
    change_.removed.clear();
    change_.added.clear();
    for (const measure::Grain& g : gone)
        change_.removed.push_back(g.id);
    for (const measure::Grain& g : made)
        change_.added.push_back(g.id);
}

std::string GrainEditor::apply(const EditOp& op)
{
    const PointCount needed = pointCountOf(op.kind);
    // A most of 0 sets no upper limit. This check comes first because the operations rely on it,
    // as splitGrains does when it reads two points.
    if (op.points.size() < needed.least || (needed.most && op.points.size() > needed.most))
        return std::string("a ") + editKindName(op.kind) + " needs " + std::to_string(needed.least) +
               (needed.most == needed.least ? "" : " or more") + " points";
    Step step;
    step.op = op;
    step.nextIdBefore = nextId_;
    std::string why;
    switch (op.kind) {
    case EditKind::Delete: why = deleteGrains(op, step); break;
    case EditKind::Merge: why = mergeGrains(op, step); break;
    case EditKind::Split: why = splitGrains(op, step); break;
    case EditKind::Add: why = addGrain(op, step); break;
    }
    if (!why.empty()) {
        // The operation may have painted pixels and taken ids before it failed; both are put back,
        // and the table was not touched yet.
        revertPixels(step, 0);
        nextId_ = step.nextIdBefore;
        return why;
    }
    step.nextIdAfter = nextId_;
    // commitGrains sets the number from the step, for a new operation just as for a redo.
    nextId_ = step.nextIdBefore;
    // A new operation discards what was undone: with five steps and two of them undone, done_ is
    // 3, the last two go and this becomes the fourth.
    steps_.resize(done_);
    steps_.push_back(std::move(step));
    commitGrains(steps_.back(), true);
    ++done_;
    return {};
}

bool GrainEditor::undo()
{
    if (!canUndo())
        return false;
    Step& step = steps_[--done_];
    // Restores the old labels without removing the records, unlike revertPixels, because redo()
    // needs them.
    for (auto it = step.pixels.rbegin(); it != step.pixels.rend(); ++it)
        labels_.data[it->index] = it->before;
    commitGrains(step, false);
    return true;
}

bool GrainEditor::redo()
{
    if (!canRedo())
        return false;
    // Paints the recorded labels in their first order and measures nothing, so the grains return
    // with the ids and figures they had.
    Step& step = steps_[done_++];
    for (const PixelChange& c : step.pixels)
        labels_.data[c.index] = c.after;
    commitGrains(step, true);
    return true;
}

} // namespace analysis::edit
