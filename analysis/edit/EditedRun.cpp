// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/edit/EditedRun.h"

#include "analysis/chain/GrainDetector.h"
#include "analysis/edit/PictureIdentity.h"
#include "analysis/edit/RegionRepaint.h"
#include "analysis/measure/Bootstrap.h"

namespace analysis::edit {

// Brings the results in line with an edited grain table, both for a run in memory and for a
// picture's stored results. Both ways pass through setGrainFigures, so the statistics, population
// and distribution are derived by the same steps. For a run, putEdits also takes over the editor's
// labels and repaints the regions from them.
EditArea editAreaOf(const chain::ChainParams& params)
{
    return {static_cast<unsigned>(chain::detectorFor(params.detector).clearedFrame()), params.roi};
}

measure::EditNote editNoteOf(const std::vector<EditOp>& operations, const std::string& file,
                             std::optional<std::uint64_t> fileHash)
{
    measure::EditNote note;
    note.file = file;
    // Without a hash the note's field stays as it was constructed, which keeps a missing hash
    // apart from a hash of 0.
    if (fileHash)
        note.fileHash = hashText(*fileHash);
    for (const EditOp& op : operations) {
        switch (op.kind) {
        case EditKind::Delete: ++note.deletes; break;
        case EditKind::Merge: ++note.merges; break;
        case EditKind::Split: ++note.splits; break;
        case EditKind::Add: ++note.adds; break;
        }
    }
    return note;
}

// The run's params must be set beforehand, as the distribution depends on its smallest grain and
// edge grain settings. The statistics are emptied first so that the old grains do not count again,
// and the population is taken from them only once every grain is in.
void setGrainFigures(chain::ChainResult& run, std::vector<measure::Grain> grains)
{
    run.grains = std::move(grains);
    run.stat.reset();
    for (const measure::Grain& g : run.grains)
        run.stat.addRegion(region(static_cast<int>(g.area)));
    run.population = chain::populationOf(run.stat);
    run.populationPicture = chain::populationPictureOf(run.population);
    run.distribution = measure::distributionOf(run.grains, run.params.minGrainPx, run.params.includeEdgeGrains);
}

void putEdits(GrainEditor&& editor, int firstNewId, chain::ChainResult& run, measure::EditNote note)
{
    setGrainFigures(run, editor.grains());
    run.labels = editor.takeLabels();
    // Has to follow the line above, because the repainting reads the new labels from the run.
    repaintRegions(run.regions, run.labels, firstNewId);
    run.edits = std::move(note);
}

void putEditedGrains(results::PictureResult& picture, std::vector<measure::Grain> grains, const measure::EditNote& note)
{
    // A scratch result lets the stored picture go through setGrainFigures; only its params are
    // filled in, since that is all the function reads besides the grains.
    chain::ChainResult figures;
    figures.params = picture.params;
    setGrainFigures(figures, std::move(grains));
    picture.report = figures.report();
    picture.smallest = figures.stat.getSmaller();
    picture.histogram = figures.population;
    picture.grains = std::move(figures.grains);
    picture.distribution = std::move(figures.distribution);
    // Computed from the picture's own grains and distribution, so both must have been moved in by
    // now.
    picture.intervals = measure::percentileIntervals(picture.grains, picture.distribution);
    // Clears a note left by earlier edits, so that a picture whose edits were all undone is
    // unmarked again.
    picture.edits.reset();
    if (note.operations() > 0)
        picture.edits = note;
}

} // namespace analysis::edit
