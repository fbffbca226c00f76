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
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray chartPng(const chart::Chart& c, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), c);
    painter.end();
    return pngBytes(image);
}

QByteArray chartPdf(const chart::Chart& c)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
        pdf.setResolution(300);
        QPainter painter(&pdf);
        painter.setRenderHint(QPainter::Antialiasing);
        chart::paint(painter, QRectF(0, 0, pdf.width(), pdf.height()), c);
    }
    return bytes;
}

std::vector<analysis::results::BundleFile> exportFiles(const ExportInput& in)
{
    const analysis::results::PairResult& pair = *in.pair;
    std::vector<analysis::results::BundleFile> files = analysis::results::bundleTextFiles(pair, in.language);
    for (int k = 0; k < 2; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (!in.grey[i].isNull())
            files.push_back({analysis::results::greyPngName(k + 1), toBytes(pngBytes(in.grey[i]))});
        if (!in.regions[i].isNull())
            files.push_back({analysis::results::regionsPngName(k + 1), toBytes(pngBytes(in.regions[i]))});
    }
    const chart::Chart histogram = distcharts::sizeHistogram(pair);
    const chart::Chart curves = distcharts::cumulativeCurves(pair);
    const QSize chartSize(1200, 800);
    files.push_back({analysis::results::kHistogramPng, toBytes(chartPng(histogram, chartSize))});
    files.push_back({analysis::results::kHistogramPdf, toBytes(chartPdf(histogram))});
    files.push_back({analysis::results::kCurvesPng, toBytes(chartPng(curves, chartSize))});
    files.push_back({analysis::results::kCurvesPdf, toBytes(chartPdf(curves))});
    files.push_back({analysis::results::kReportPdf, toBytes(reportPdf(in))});
    return files;
}
