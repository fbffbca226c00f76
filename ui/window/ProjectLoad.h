// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a project before it becomes the window's: the project file read by the shared
// reader and both pictures decoded in full by the core decoder, so that nothing of the window
// changes unless the whole project can be used.
#pragma once

#include <QImage>
#include <QSize>

#include <array>
#include <string>

struct ProjectLoad {
    bool ok = false;
    // On failure: the file that failed (the project or one of its pictures) and why.
    std::string failedFile;
    std::string reason;
    // On success: the pictures as the workers open them (the lines of cur_proj), and their
    // previews for the boxes given.
    std::array<std::string, 2> paths;
    std::array<QImage, 2> previews;
};

// `projectPath` as bytes (see corePath). Pictures are checked in project order and the
// first failure is the one reported.
ProjectLoad loadProject(const std::string& projectPath, const std::array<QSize, 2>& previewBoxes);
