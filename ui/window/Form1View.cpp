// SPDX-License-Identifier: GPL-3.0-or-later
// The picture viewer on the window's previews: the project's picture at full size.
#include "ui/window/Form1.h"

#include <QLabel>

#include "image/ImgCouleur.h"
#include "image/PictureDecoder.h"
#include "ui/display/MyImage2QPixmap.h"
#include "ui/viewer/PictureViewer.h"
#include "ui/base/WaitCursor.h"

PictureViewer* Form1::openPreviewViewer(int index)
{
    if (index < 0 || index > 1)
        return nullptr;
    PictureLabel* preview = index == 0 ? pix1 : pix2;
    if (preview->pixmap().isNull())
        return nullptr;
    QImage picture;
    {
        // The preview is a small copy; the viewer shows the picture the workers analyse.
        WaitCursor wait;
        ImgCouleur decoded;
        if (decodePicture(imagePath[index].toUtf8().constData(), decoded))
            picture = toQImage(decoded);
    }
    if (picture.isNull())
        picture = preview->pixmap().toImage();
    PictureViewer* viewer = PictureViewer::reuse(previewViewer_, this);
    const QLabel* caption = index == 0 ? pix1Caption : pix2Caption;
    viewer->showPicture(picture, caption->text() + QStringLiteral(" \u2014 ") + imagePath[index]);
    viewer->followTitle([this, index, path = imagePath[index]] {
        return (index == 0 ? tr("Image avant pluies") : tr("Image après pluies")) + QStringLiteral(" \u2014 ") + path;
    });
    viewer->show();
    viewer->raise();
    return viewer;
}
