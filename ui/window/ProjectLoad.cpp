// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/ProjectLoad.h"

#include <QString>

#include <exception>
#include <thread>

#include "analysis/rundir/Project.h"
#include "ui/display/PreviewImage.h"

namespace {

// One picture's check: its preview, or why there is none.
struct Decoded {
    bool ok = false;
    QImage preview;
    std::string why;
};

Decoded decode(const std::string& path, QSize box)
{
    Decoded d;
    // An exception leaving the second thread would end the program, and so would one on the
    // calling thread while the other is still joinable. It becomes a failure reason instead.
    try {
        d.ok = decodePreview(path, box, d.preview, d.why);
    } catch (const std::exception& e) {
        d.why = "'" + path + "' cannot be shown (" + e.what() + ")";
    }
    return d;
}

} // namespace

ProjectLoad loadProject(const std::string& projectPath, const std::array<QSize, 2>& previewBoxes)
{
    ProjectLoad load;
    const analysis::rundir::ProjectPictures project = analysis::rundir::readProject(projectPath);
    // Empty entries mean no error; the first non-empty one ends the load before any picture is
    // decoded.
    for (const std::string& error : project.errors)
        if (!error.empty()) {
            load.failedFile = projectPath;
            load.reason = error;
            return load;
        }
    // Both at once: decoding a camera picture in full is most of the wait.
    std::array<Decoded, 2> pictures;
    std::thread second([&] { pictures[1] = decode(project.paths[1], previewBoxes[1]); });
    pictures[0] = decode(project.paths[0], previewBoxes[0]);
    // pictures[1] belongs to the other thread until this join.
    second.join();
    // Checked in order after both have finished, so if both fail, the first picture is the one
    // reported.
    for (std::size_t k = 0; k < 2; ++k)
        if (!pictures[k].ok) {
            load.failedFile = project.paths[k];
            load.reason = pictures[k].why;
            return load;
        }
    load.paths = project.paths;
    load.previews = {pictures[0].preview, pictures[1].preview};
    load.ok = true;
    return load;
}
