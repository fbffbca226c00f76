// SPDX-License-Identifier: GPL-3.0-or-later
// The edit file's reader on arbitrary bytes: a refused file leaves the file as it was and says
// why; an accepted one reads back the same from its text as written. On a small picture its
// operations are then applied to a fixed pattern of grains: whatever they do, every grain's row
// counts its own pixels, no two grains share a pixel side, and undoing all gives the pattern back.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "analysis/edit/EditFile.h"
#include "analysis/edit/GrainEditor.h"
#include "analysis/edit/GrainRemeasure.h"

namespace {

// Grains of 3 x 3 pixels, one every 5 pixels, and some of them joined into bars.
LabelImage pattern(int w, int h, std::vector<analysis::measure::Grain>& grains)
{
    LabelImage labels(static_cast<unsigned>(w), static_cast<unsigned>(h), 0u);
    std::uint32_t next = 0;
    for (int gy = 1; gy + 3 <= h; gy += 5)
        for (int gx = 1; gx + 3 <= w; gx += 5) {
            const std::uint32_t id = ++next;
            const int wide = (gx + gy) % 3 == 0 && gx + 8 <= w ? 8 : 3;
            for (int y = gy; y < gy + 3; ++y)
                for (int x = gx; x < gx + wide; ++x)
                    labels.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = id;
            if (wide == 8)
                gx += 5;
        }
    const morpho::AnalysedArea area{static_cast<unsigned>(w), static_cast<unsigned>(h), 0, nullptr};
    for (std::uint32_t id = 1; id <= next; ++id)
        grains.push_back(analysis::edit::measureLabel(labels, id, {0, 0, w, h}, area));
    return labels;
}

void checkGrains(const analysis::edit::GrainEditor& editor)
{
    const LabelImage& labels = editor.labels();
    const int w = labels.width, h = labels.height;
    std::vector<std::int64_t> counted;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t id = labels.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
            if (!id)
                continue;
            FUZZ_CHECK(editor.grain(static_cast<int>(id)));
            if (counted.size() <= id)
                counted.resize(id + 1);
            ++counted[id];
            const std::uint32_t right = x + 1 < w ? labels.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x) + 1] : 0;
            const std::uint32_t below = y + 1 < h ? labels.data[static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] : 0;
            FUZZ_CHECK(right == 0 || right == id);
            FUZZ_CHECK(below == 0 || below == id);
        }
    for (const analysis::measure::Grain& g : editor.grains())
        FUZZ_CHECK(static_cast<std::size_t>(g.id) < counted.size() && counted[static_cast<std::size_t>(g.id)] == g.area);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    analysis::edit::EditFile file;
    file.picturePath = "untouched";
    std::string error;
    if (!analysis::edit::parseEditFile(text, file, error)) {
        FUZZ_CHECK(file.picturePath == "untouched" && file.operations.empty());
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    analysis::edit::EditFile back;
    std::string why;
    FUZZ_CHECK(analysis::edit::parseEditFile(analysis::edit::editFileJson(file), back, why));
    FUZZ_CHECK(back.picture == file.picture && back.params == file.params && back.operations == file.operations);

    const int w = file.picture.width, h = file.picture.height;
    if (static_cast<long long>(w) * h > 4096)
        return 0;
    std::vector<analysis::measure::Grain> grains;
    const LabelImage start = pattern(w, h, grains);
    analysis::edit::GrainEditor editor(start, grains, {static_cast<unsigned>(file.params.roi.empty() ? 0 : 1), file.params.roi});
    for (const analysis::edit::EditOp& op : file.operations) {
        const std::vector<std::uint32_t> before(editor.labels().data, editor.labels().data + editor.labels().pixelCount());
        if (!editor.apply(op).empty())
            FUZZ_CHECK(before == std::vector<std::uint32_t>(editor.labels().data, editor.labels().data + editor.labels().pixelCount()));
        checkGrains(editor);
    }
    while (editor.undo()) {
    }
    FUZZ_CHECK(std::vector<std::uint32_t>(start.data, start.data + start.pixelCount()) ==
               std::vector<std::uint32_t>(editor.labels().data, editor.labels().data + editor.labels().pixelCount()));
    return 0;
}
