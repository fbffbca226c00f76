// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/PreviewViewers.h"

#include <QLabel>

#include "image/ImgCouleur.h"
#include "image/PictureDecoder.h"
#include "ui/base/WaitCursor.h"
#include "ui/display/MyImage2QPixmap.h"
#include "ui/window/Form1.h"

QImage PreviewViewers::fullPicture(int index) const
{
    QImage picture;
    {
        // The preview is a small copy; the viewer shows the picture the workers analyse.
        WaitCursor wait;
        ImgCouleur decoded;
        if (decodePicture(window_.imagePath[index].toUtf8().constData(), decoded))
            picture = toQImage(decoded);
    }
    if (picture.isNull())
        picture = (index == 0 ? window_.pix1 : window_.pix2)->pixmap().toImage();
    return picture;
}

PictureViewer* PreviewViewers::open(int index)
{
    if (index < 0 || index > 1)
        return nullptr;
    if ((index == 0 ? window_.pix1 : window_.pix2)->pixmap().isNull())
        return nullptr;
    const QImage picture = fullPicture(index);
    PictureViewer* viewer = PictureViewer::reuse(viewer_, &window_);
    const QString path = window_.imagePath[index];
    const QLabel* caption = index == 0 ? window_.pix1Caption : window_.pix2Caption;
    viewer->showPicture(picture, caption->text() + QStringLiteral(" \u2014 ") + path);
    viewer->followTitle([index, path] {
        return (index == 0 ? tr("Image avant pluies") : tr("Image après pluies")) + QStringLiteral(" \u2014 ") + path;
    });
    viewer->show();
    viewer->raise();
    return viewer;
}
