// SPDX-License-Identifier: GPL-3.0-or-later
// The printed page: on the whole landscape page, the title, the project and the date, then one
// row per picture (before rain, after rain) holding its grey and its region picture, each
// captioned, and its four figures beside them. Sizes follow the page, not the device's
// resolution, so a 72 dpi image and a 600 dpi printer get the same page. Texts are in the
// interface's language.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "analysis/rundir/RunFiles.h"

class QFont;
class QPaintDevice;
class QPainter;

struct PrintContent {
    // Slots as on the "Evolution" page: 0 grey before rain, 1 grey after, 2 regions before,
    // 3 regions after; a null picture leaves its place empty with a word saying so.
    std::array<QImage, 4> pictures;
    std::array<QString, 4> captions;
    QString project;
    QDateTime when;
    // The four figures of picture 0 (before rain) and 1 (after rain); none: no result.
    std::array<std::optional<analysis::rundir::Report>, 2> figures;
    // Whose grains were corrected by hand: its figures are followed by a line that says so.
    std::array<bool, 2> edited{};
};

struct PrintText {
    QString text;
    QRectF box; // what the text covers on the page
    bool bold = false;
    double size = 1.0; // times the page's text size
};

struct PrintLayout {
    std::array<QRectF, 4> pictures; // where each picture goes, aspect kept (empty: no picture)
    std::vector<PrintText> texts;
};

// Where everything goes on a page of `page` device pixels.
PrintLayout layOutResultPage(const PrintContent& content, const QSizeF& page, const QPaintDevice* device = nullptr);

void paintResultPage(QPainter& painter, const PrintContent& content);
