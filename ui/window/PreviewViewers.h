// SPDX-License-Identifier: GPL-3.0-or-later
// The picture viewer on the window's previews: a double click on a preview shows the
// project's picture at full size, in one viewer reused for both previews. There the picture's
// region of interest is drawn, and drawing it anew changes that picture's settings (and runs
// the analysis again, as the settings dialog does).
#pragma once

#include <QCoreApplication>
#include <QPointer>

#include <vector>

#include "ui/viewer/PictureViewer.h"

class Form1;
class ProjectSession;

class PreviewViewers {
    Q_DECLARE_TR_FUNCTIONS(Form1)
public:
    PreviewViewers(Form1& window, const ProjectSession& session) : window_(window), session_(session) {}

    // Opens (or reuses) the viewer on picture 0 or 1; null for another index or an empty preview.
    PictureViewer* open(int index);
    PictureViewer* viewer() const { return viewer_; }
    // Closes the viewer (another project was opened: its picture is no longer the project's).
    void close();

private:
    // The picture the workers analyse, or the preview itself (`fromFile` false) when it cannot
    // be decoded.
    QImage fullPicture(int index, bool& fromFile) const;
    void takeRoi(const std::vector<morpho::PolygonPoint>& roi);

    Form1& window_;
    const ProjectSession& session_;
    QPointer<PictureViewer> viewer_;
    int shown_ = 0;
};
