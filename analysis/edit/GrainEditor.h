// SPDX-License-Identifier: GPL-3.0-or-later
// Corrections by hand over a picture's label picture and grain table: delete, merge, split
// along a line, add an outline, with undo and redo over a history of any length. Only the grains
// an edit touches are measured again, within their boxes.
//
// A grain's id never changes its pixels: the grains a merge, a split or an addition makes take
// new ids after the last one, and the ids of the grains they replace are not used again. Grains
// never share a pixel side, as the labelling leaves them: a cut is left as ground, an added grain
// keeps off its neighbours, and a merge fills the ground between its grains only where no other
// grain borders it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/edit/EditOps.h"
#include "analysis/edit/PixelBox.h"
#include "analysis/measure/Grains.h"
#include "image/Image.h"
#include "morpho/EdgeContact.h"
#include "morpho/PolygonMask.h"

namespace analysis::edit {

// Where grains may lie and where they are cut by the edge: the picture less the frame its
// detector leaves empty, and the region of interest when there is one.
struct EditArea {
    unsigned frame = 0;
    std::vector<morpho::PolygonPoint> roi;
};

class GrainEditor {
public:
    // `grains` are the rows of the label picture's ids.
    GrainEditor(LabelImage labels, const std::vector<measure::Grain>& grains, const EditArea& area);

    // Applies the operation, or changes nothing and says why (an empty text: applied). A new
    // operation drops the operations undone so far.
    std::string apply(const EditOp& op);
    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    bool undo();
    bool redo();

    // The operations in force, in the order they were applied.
    std::vector<EditOp> operations() const;

    const LabelImage& labels() const { return labels_; }
    // The label picture, moved out: the editor is done with.
    LabelImage takeLabels() { return std::move(labels_); }
    // The id the next grain an edit makes will take.
    int nextId() const { return nextId_; }
    // The grain table in id order.
    std::vector<measure::Grain> grains() const;
    std::size_t grainCount() const { return count_; }
    // The id of the grain at a pixel; 0 on the ground or outside the picture.
    int grainAt(PixelPoint p) const;
    // The grain of that id, or null.
    const measure::Grain* grain(int id) const;

    // What the last apply, undo or redo changed: the box of the pixels, the ids gone and new.
    struct Change {
        PixelBox box;
        std::vector<int> removed, added;
    };
    const Change& lastChange() const { return change_; }

private:
    struct PixelChange {
        std::size_t index;
        std::uint32_t before, after;
    };
    struct Step {
        EditOp op;
        std::vector<PixelChange> pixels;
        std::vector<measure::Grain> removed, added;
        int nextIdBefore = 0, nextIdAfter = 0;
        PixelBox box;
    };

    morpho::AnalysedArea area() const;
    void setPixel(Step& step, std::size_t index, std::uint32_t label);
    void revertPixels(Step& step, std::size_t from);
    std::string grainsAt(const EditOp& op, std::vector<int>& ids) const;
    std::string deleteGrains(const EditOp& op, Step& step);
    std::string mergeGrains(const EditOp& op, Step& step);
    std::string splitGrains(const EditOp& op, Step& step);
    bool splitOne(int id, const std::vector<PixelPoint>& cut, Step& step);
    std::string addGrain(const EditOp& op, Step& step);
    int newGrain(Step& step, const PixelBox& box);
    void commitGrains(const Step& step, bool forward);

    LabelImage labels_;
    GreyImage inside_; // the region of interest, when there is one
    unsigned frame_ = 0;
    std::vector<measure::Grain> table_; // by id; table_[0] unused
    std::vector<char> alive_;
    std::size_t count_ = 0;
    int nextId_ = 1;
    std::vector<Step> steps_;
    std::size_t done_ = 0;
    Change change_;
};

} // namespace analysis::edit
