// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/edit/EditReplay.h"

#include "analysis/edit/EditedRun.h"
#include "analysis/edit/GrainEditor.h"
#include "analysis/edit/PictureIdentity.h"
#include "analysis/io/TextOut.h"
#include "analysis/results/ParamsFile.h"

namespace analysis::edit {

namespace {

// Checks that an edit file belongs to a run of the chain and carries its operations over to that
// run, or builds a new edit file from a run. A replay compares the picture's size, then its hash,
// then the detection settings, and stops with a message at the first mismatch. The operations then
// go through a GrainEditor one after the other, and the run is written to only when the last has
// succeeded. The text helpers below word the two sides of a difference, the edit file's value
// first.
template <typename T>
std::string differs(const char* key, const T& made, const T& now)
{
    return std::string(key) + " " + made + ", not " + now;
}

std::string numberText(long long v)
{
    return std::to_string(v);
}

// An empty region gets a word of its own, so that a message about a missing region does not end in
// nothing.
std::string roiText(const std::vector<morpho::PolygonPoint>& roi)
{
    if (roi.empty())
        return "none";
    std::string out;
    for (const morpho::PolygonPoint& p : roi) {
        if (!out.empty())
            out += ' ';
        out += io::shortest(p.x);
        out += ',';
        out += io::shortest(p.y);
    }
    return out;
}

} // namespace

// Compares one setting at a time and returns at the first mismatch, so when both the detector and
// the element differ only the detector is named. A detection setting added to ChainParams needs
// its own test here, or edits would replay on grains found differently.
std::string settingsDifference(const chain::ChainParams& made, const chain::ChainParams& now)
{
    const auto yesNo = [](bool v) { return std::string(v ? "on" : "off"); };
    if (made.detector != now.detector)
        return differs("detector", std::string(chain::detectorName(made.detector)), std::string(chain::detectorName(now.detector)));
    if (made.topHatThreshold != now.topHatThreshold)
        return differs("tophat_threshold", numberText(made.topHatThreshold), numberText(now.topHatThreshold));
    if (made.element != now.element)
        return differs("element", numberText(made.element), numberText(now.element));
    if (made.levelOffset != now.levelOffset)
        return differs("level_offset", numberText(made.levelOffset), numberText(now.levelOffset));
    if (made.dilate != now.dilate)
        return differs("dilate", yesNo(made.dilate), yesNo(now.dilate));
    if (made.split != now.split)
        return differs("split", yesNo(made.split), yesNo(now.split));
    if (made.grainMinPx != now.grainMinPx)
        return differs("grain_min_px", numberText(made.grainMinPx), numberText(now.grainMinPx));
    if (made.grainMaxPx != now.grainMaxPx)
        return differs("grain_max_px", numberText(made.grainMaxPx), numberText(now.grainMaxPx));
    if (made.roi != now.roi)
        return differs("roi", roiText(made.roi), roiText(now.roi));
    return {};
}

bool replayEdits(const EditFile& file, const std::string& name, chain::ChainResult& run, std::string& error)
{
    const std::string who = "edit file '" + name + "': ";
    // The grey picture is needed to identify the photograph and the label picture to find the
    // grains under the operations' points.
    if (!run.ok || !run.labels.data || !run.grey.data) {
        error = who + "no analysed picture to apply it to";
        return false;
    }
    const PictureIdentity now = identityOf(run.grey);
    if (file.picture.width != now.width || file.picture.height != now.height) {
        error = who + "made on a picture of " + std::to_string(file.picture.width) + " x " +
                std::to_string(file.picture.height) + " pixels, not on '" + run.path + "' (" +
                std::to_string(now.width) + " x " + std::to_string(now.height) + ")";
        return false;
    }
    if (file.picture.hash != now.hash) {
        error = who + "made on another picture than '" + run.path + "' (hash of its grey picture " +
                hashText(now.hash) + ", in the edit file " + hashText(file.picture.hash) + ")";
        return false;
    }
    if (const std::string why = settingsDifference(file.params, run.params); !why.empty()) {
        error = who + "made with other detection settings than this analysis (" + why + ")";
        return false;
    }
    GrainEditor editor(run.labels, run.grains, editAreaOf(run.params));
    // Read before the loop, because nextId() moves on with each grain an operation makes; putEdits
    // needs the number that parts the detector's labels from those of the edits.
    const int firstNewId = editor.nextId();
    // The order matters: a point of a later operation may lie on a grain that an earlier one made.
    // An empty answer from apply() means success.
    for (std::size_t k = 0; k < file.operations.size(); ++k)
        if (const std::string why = editor.apply(file.operations[k]); !why.empty()) {
            // Counted from one for the reader, so a failure at k = 2 is reported as operation 3.
            error = who + "operation " + std::to_string(k + 1) + " (" + editKindName(file.operations[k].kind) +
                    ") cannot be applied: " + why + "; nothing was applied";
            return false;
        }
    putEdits(std::move(editor), firstNewId, run, editNoteOf(file.operations, name, file.textHash));
    return true;
}

EditFile editFileFor(const chain::ChainResult& run, std::vector<EditOp> operations)
{
    // textHash keeps its 0, since this file was put together from a run and not read from a text.
    EditFile file;
    file.picturePath = run.path;
    file.picture = identityOf(run.grey);
    file.params = run.params;
    file.operations = std::move(operations);
    return file;
}

} // namespace analysis::edit
