// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results/PictureEdits.h"

#include "analysis/edit/EditReplay.h"
#include "analysis/edit/EditedRun.h"
#include "analysis/edit/RegionRepaint.h"

namespace {

// Keeps the hand corrections of one picture as operations in an editor built on the picture's
// analysis run. Labels are moved from the run into the editor, so the uncorrected labels can be
// reached again only by undoing. Operations are applied singly or loaded from a file as a whole,
// and repaint() then carries the result into the region picture, with the untouched original as
// source of the old colours.
analysis::edit::GrainEditor editorOf(analysis::chain::ChainResult& source)
{
    return analysis::edit::GrainEditor(std::move(source.labels), source.grains, analysis::edit::editAreaOf(source.params));
}

} // namespace

QString PictureEdits::countText(std::size_t corrections)
{
    return corrections == 1 ? tr("1 correction") : tr("%1 corrections").arg(corrections);
}

// The initialisers depend on each other in this order, which is that of the member declarations:
// the editor takes its labels from source_, and firstNewId_ is read before any edit, so ids from
// there on belong to corrections.
PictureEdits::PictureEdits(analysis::chain::ChainResult source, const QImage& regions)
    : source_(std::move(source)), editor_(editorOf(source_)), firstNewId_(editor_.nextId()),
      original_(regions.convertToFormat(QImage::Format_RGB32))
{
}

std::string PictureEdits::apply(const analysis::edit::EditOp& op)
{
    return editor_.apply(op);
}

bool PictureEdits::undo()
{
    return editor_.undo();
}

bool PictureEdits::redo()
{
    return editor_.redo();
}

std::string PictureEdits::load(const analysis::edit::EditFile& file, const std::string& name)
{
    // Checked and replayed on a run of its own, so that nothing changes when it is refused.
    analysis::chain::ChainResult trial;
    trial.ok = true;
    trial.path = source_.path;
    trial.params = source_.params;
    trial.grey = source_.grey;
    trial.grains = source_.grains;
    // Rolls back to the run's own labels and counts the steps, so that a refusal can restore them
    // exactly. With 4 operations of which 1 is already undone, 3 are rolled back and 3 redone, and
    // the fourth can still be redone.
    std::size_t undone = 0;
    while (editor_.undo())
        ++undone;
    trial.labels = editor_.labels();
    std::string error;
    const bool replayed = analysis::edit::replayEdits(file, name, trial, error);
    if (!replayed) {
        for (; undone > 0; --undone)
            editor_.redo();
        return error;
    }
    // Starts from the rolled-back labels. The results of apply() are not looked at because the
    // trial has just accepted the same operations.
    analysis::edit::GrainEditor fresh(editor_.labels(), source_.grains, analysis::edit::editAreaOf(source_.params));
    for (const analysis::edit::EditOp& op : file.operations)
        fresh.apply(op);
    editor_ = std::move(fresh);
    loadedFrom_ = name;
    loadedOps_ = file.operations;
    return {};
}

analysis::measure::EditNote PictureEdits::note() const
{
    // The file is named only while what is in force is what it holds.
    const std::vector<analysis::edit::EditOp> ops = editor_.operations();
    return analysis::edit::editNoteOf(ops, ops == loadedOps_ ? loadedFrom_ : std::string());
}

std::string PictureEdits::editFileText() const
{
    return analysis::edit::editFileJson(analysis::edit::editFileFor(source_, editor_.operations()));
}

QRect PictureEdits::repaint(QImage& regions, bool whole) const
{
    const LabelImage& labels = editor_.labels();
    const analysis::edit::PixelBox box = whole ? analysis::edit::PixelBox{0, 0, labels.width, labels.height}
                                               : editor_.lastChange().box;
    // The pixels are reached below through raw pointers laid out like the labels, so all three
    // sizes must agree. Otherwise nothing is painted and the rectangle is null.
    if (box.empty() || regions.size() != original_.size() || original_.width() != labels.width ||
        original_.height() != labels.height)
        return {};
    // Must happen before bits() is taken. The caller's image itself changes format.
    if (regions.format() != QImage::Format_RGB32)
        regions = regions.convertToFormat(QImage::Format_RGB32);
    // RGB32 rows are whole 32-bit pixels with no padding, so the rows lie as the labels' do.
    analysis::edit::repaintRegions(reinterpret_cast<std::uint32_t*>(regions.bits()),
                                   reinterpret_cast<const std::uint32_t*>(original_.constBits()), labels, firstNewId_, box);
    // x1 and y1 lie just outside the box: x0 = 10 and x1 = 15 is a width of 5.
    return QRect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}
