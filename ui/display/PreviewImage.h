// SPDX-License-Identifier: GPL-3.0-or-later
// Previews: a picture decoded by the core decoder (the workers' own verdict on the file) and
// brought down to display size without ever holding a full-size QImage, so no toolkit size
// limit stands between the window and a picture graniva-cli can analyse.
#pragma once

#include <QImage>
#include <QSize>

#include <string>

#include "image/ImgCouleur.h"

inline constexpr int kMaxPreviewSide = 4096;

// The size of a preview of a `picture`-sized picture shown in a `box`: aspect kept, covering
// the whole box (one side may exceed it), as the window has always scaled its previews; no side
// longer than kMaxPreviewSide.
QSize previewSize(QSize picture, QSize box);

// `picture` scaled smoothly to `size`. A picture more than twice as large is first averaged
// over blocks of whole pixels, so only a small QImage is ever made.
QImage previewImage(const ImgCouleur& picture, QSize size);

// Decodes the picture at `path` in full and returns its preview for `box`; false, with the
// decoder's reason, when the picture cannot be read (then `preview` is untouched).
bool decodePreview(const std::string& path, QSize box, QImage& preview, std::string& why);
