// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/PreviewViewers.h"

#include <QLabel>

#include "image/ImgCouleur.h"
#include "image/PictureDecoder.h"
#include "ui/base/WaitCursor.h"
#include "ui/display/MyImage2QPixmap.h"
#include "ui/window/Form1.h"
#include "ui/window/ProjectSession.h"

QImage PreviewViewers::fullPicture(int index, bool& fromFile) const
{
    QImage picture;
    {
        // The preview is a small copy; the viewer shows the picture the workers analyse.
        WaitCursor wait;
        ImgCouleur decoded;
        // The path as the workers open it: the shown one writes a Latin-1 name's bytes out as text.
        if (decodePicture(session_.picturePaths()[static_cast<std::size_t>(index)].c_str(), decoded))
            picture = toQImage(decoded);
    }
    fromFile = !picture.isNull();
    if (!fromFile)
        picture = (index == 0 ? window_.pix1 : window_.pix2)->pixmap().toImage();
    return picture;
}

PictureViewer* PreviewViewers::open(int index)
{
    if (index < 0 || index > 1)
        return nullptr;
    if ((index == 0 ? window_.pix1 : window_.pix2)->pixmap().isNull())
        return nullptr;
    bool decoded = false;
    const QImage picture = fullPicture(index, decoded);
    if (!viewer_) {
        PictureViewer::reuse(viewer_, &window_);
        QObject::connect(viewer_, &PictureViewer::roiChanged, &window_,
                         [this](const std::vector<morpho::PolygonPoint>& roi) { takeRoi(roi); });
    }
    PictureViewer* viewer = viewer_;
    shown_ = index;
    const QString path = window_.imagePath[index];
    const QLabel* caption = index == 0 ? window_.pix1Caption : window_.pix2Caption;
    viewer->showPicture(picture, caption->text() + QStringLiteral(" \u2014 ") + path);
    // The region's corners are the analysed picture's pixels: none on a stand-in preview.
    if (decoded)
        viewer->setRoi(window_.settings.params.pictures[static_cast<std::size_t>(index)].roi, true);
    viewer->followTitle([index, path] {
        return (index == 0 ? tr("Image avant pluies") : tr("Image après pluies")) + QStringLiteral(" \u2014 ") + path;
    });
    viewer->show();
    viewer->raise();
    return viewer;
}

void PreviewViewers::close()
{
    if (viewer_)
        viewer_->close();
}

void PreviewViewers::takeRoi(const std::vector<morpho::PolygonPoint>& roi)
{
    UiSettings changed = window_.settings;
    changed.params.pictures[static_cast<std::size_t>(shown_)].roi = roi;
    window_.applySettings(changed);
}
