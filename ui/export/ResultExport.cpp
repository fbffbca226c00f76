// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/ResultExport.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "ui/charts/DistributionCharts.h"
#include "ui/export/ReportPdf.h"

namespace {

// Builds a result bundle in memory, from a pair's figures and pictures to named byte strings;
// nothing here touches the disk. exportFiles() starts with the text files, then passes each
// picture, chart and the report through one checking step, and ends with the hand-edit files.
// Pictures and chart images are encoded by pngBytes(), chart pages by chartPdf(), and both write
// into a QByteArray through a QBuffer. An empty array signals failure, and the first one sets the
// error and stops further drawing.
std::string toBytes(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

QByteArray chartPng(const chart::Chart& c, QSize size)
{
    // A new QImage holds undefined pixels, so the white fill has to come before any drawing.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), c);
    // The painter must let go of the image before it is encoded.
    painter.end();
    return pngBytes(image);
}

QByteArray chartPdf(const chart::Chart& c)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope matters: the painter is destroyed first, then the writer, which
        // completes the document in the buffer. Returning the bytes from inside it would give an
        // unfinished PDF.
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
        pdf.setResolution(300);
        QPainter painter(&pdf);
        painter.setRenderHint(QPainter::Antialiasing);
        // At 300 dots per inch, the 267 by 180 mm left inside the margins give the chart about
        // 3153 by 2126 units.
        chart::paint(painter, QRectF(0, 0, pdf.width(), pdf.height()), c);
    }
    return bytes;
}

// Needs a non-null in.pair. On failure the error is set and the files gathered so far stay in the
// list, so callers must test the error first.
ExportedFiles exportFiles(const ExportInput& in)
{
    // The reports name the edit files by their names in the bundle.
    analysis::results::PairResult pair = *in.pair;
    // The renaming is done on the local copy, leaving the caller's pair untouched. It needs both
    // recorded edits and a non-empty edit file, so the reports name only files that are added at
    // the end.
    for (int k = 0; k < 2; ++k)
        if (auto& edits = pair.pictures[static_cast<std::size_t>(k)].edits;
            edits && !in.editFiles[static_cast<std::size_t>(k)].empty())
            edits->file = analysis::results::editsJsonName(k + 1);
    ExportedFiles out{analysis::results::bundleTextFiles(pair, in.language), {}};
    // Drawn files are checked as they come: an encoder's failure must not pass for a file, and
    // nothing more is drawn after one.
    const auto add = [&out](const std::string& name, const auto& draw) {
        if (!out.error.empty())
            return;
        const QByteArray bytes = draw();
        if (bytes.isEmpty())
            out.error = "cannot encode '" + name + "'";
        else
            out.files.push_back({name, toBytes(bytes)});
    };
    // File names count from 1 while the arrays count from 0: k = 0 yields the names for picture 1.
    // Each lambda runs inside add(), so capturing i by reference is fine.
    for (int k = 0; k < 2; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (!in.grey[i].isNull())
            add(analysis::results::greyPngName(k + 1), [&] { return pngBytes(in.grey[i]); });
        if (!in.regions[i].isNull())
            add(analysis::results::regionsPngName(k + 1), [&] { return pngBytes(in.regions[i]); });
    }
    const chart::Chart histogram = distcharts::sizeHistogram(pair);
    const chart::Chart curves = distcharts::cumulativeCurves(pair);
    const QSize chartSize(1200, 800);
    add(analysis::results::kHistogramPng, [&] { return chartPng(histogram, chartSize); });
    add(analysis::results::kHistogramPdf, [&] { return chartPdf(histogram); });
    add(analysis::results::kCurvesPng, [&] { return chartPng(curves, chartSize); });
    add(analysis::results::kCurvesPdf, [&] { return chartPdf(curves); });
    // The report must read the renamed copy too. The pointer refers to a local, valid because
    // reportPdf() is called before this function returns.
    ExportInput named = in;
    named.pair = &pair;
    add(analysis::results::kReportPdf, [&] { return reportPdf(named); });
    for (int k = 0; k < 2 && out.error.empty(); ++k)
        if (!in.editFiles[static_cast<std::size_t>(k)].empty())
            out.files.push_back({analysis::results::editsJsonName(k + 1), in.editFiles[static_cast<std::size_t>(k)]});
    return out;
}
