// SPDX-License-Identifier: GPL-3.0-or-later
// The corrections by hand of one result picture in the window: its editor over the label
// picture of a fresh run of the picture (the same grains as the result shown), the region
// picture brought in line after each edit, and the edit file of what is in force.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "analysis/edit/EditFile.h"
#include "analysis/edit/GrainEditor.h"
#include "analysis/measure/EditNote.h"

class PictureEdits {
    Q_DECLARE_TR_FUNCTIONS(PictureEdits)
public:
    // "1 correction", "3 corrections", in the interface's language.
    static QString countText(std::size_t corrections);

    // `source`: a run of the picture with its label and grey pictures kept; `regions` the region
    // picture shown, whose colours the grains keep until an edit replaces them.
    PictureEdits(analysis::chain::ChainResult source, const QImage& regions);

    // Each says why it changed nothing, or nothing when it did.
    std::string apply(const analysis::edit::EditOp& op);
    bool undo();
    bool redo();
    // The file's operations in place of those in force, all or nothing (they can be undone one
    // by one); the file must be of this picture and its settings.
    std::string load(const analysis::edit::EditFile& file, const std::string& name);

    const analysis::edit::GrainEditor& editor() const { return editor_; }
    // The operations in force by kind, with the file they were loaded from, if any.
    analysis::measure::EditNote note() const;
    bool edited() const { return !editor_.operations().empty(); }
    // The edit file of the operations in force.
    std::string editFileText() const;

    // Brings `regions` (the picture's region picture) in line with the last change, or with
    // everything (`whole`); the rectangle repainted.
    QRect repaint(QImage& regions, bool whole = false) const;

private:
    analysis::chain::ChainResult source_; // its labels moved into the editor
    analysis::edit::GrainEditor editor_;
    int firstNewId_;
    QImage original_; // RGB32
    std::string loadedFrom_;
    std::vector<analysis::edit::EditOp> loadedOps_;
};
