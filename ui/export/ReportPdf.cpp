// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/ReportPdf.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "analysis/io/TextOut.h"
#include "ui/charts/DistributionCharts.h"
#include "ui/export/ResultExport.h"
#include "ui/results/FigureTable.h"

namespace {

// Builds the analysis report as a PDF held in memory. reportPdf sets up the writer and one
// painter, then fills three portrait pages in order: settings and figures, the four pictures, the
// two charts. A PageCursor shared by the page functions carries the vertical position: each text
// or table moves it down, and the picture and chart pages divide the height left under their
// heading. Nothing breaks pages by itself, so only reportPdf starts a new one.
class Texts {
    Q_DECLARE_TR_FUNCTIONS(ReportPdf)
};

// Dots per inch of the writer. Positions on the page are in these dots, so skip and the picture
// gap are derived from it.
constexpr int kResolution = 300;

QString fromUtf8(const std::string& s)
{
    // Bytes that are not valid UTF-8 are escaped first, since the conversion to QString would turn
    // them into replacement characters.
    return QString::fromStdString(analysis::io::escapeInvalidUtf8(s));
}

// Writes lines down a page, from the top of the printable area.
class PageCursor {
public:
    // Holds references only: the writer and painter must outlive the cursor, and the painter must
    // be drawing on that same writer.
    PageCursor(QPdfWriter& pdf, QPainter& painter) : pdf_(pdf), painter_(painter) {}

    double width() const { return pdf_.width(); }
    double height() const { return pdf_.height(); }
    double y() const { return y_; }
    // Points to dots: 72 points make an inch, so 8 points move down 8 * 300 / 72 = 33.3 dots.
    void skip(double points) { y_ += points * kResolution / 72.0; }

    void text(const QString& line, double pointSize = 10, bool bold = false)
    {
        // The 1 is a placeholder; the constructor takes whole points, and the next line sets the
        // real, possibly fractional size.
        QFont font(QStringLiteral("DejaVu Sans"), 1);
        font.setPointSizeF(pointSize);
        font.setBold(bold);
        painter_.setFont(font);
        const QRectF room(0, y_, width(), height() - y_);
        // Measured with the same font, room and wrapping as the drawing, so a long path that wraps
        // onto two lines pushes the next text down by two.
        const QRectF used = painter_.boundingRect(room, Qt::TextWordWrap, line);
        painter_.drawText(room, Qt::TextWordWrap, line);
        y_ += used.height();
    }

    // Rows of cells; the first column takes what the others leave.
    void table(const std::vector<QStringList>& rows, double pointSize = 9)
    {
        QFont font(QStringLiteral("DejaVu Sans"), 1);
        font.setPointSizeF(pointSize);
        // Measured against the writer, so the row height comes out in its dots and not in screen
        // pixels.
        const QFontMetricsF metrics(font, &pdf_);
        const double rowHeight = metrics.height() * 1.5;
        // Each column after the first takes 17% of the width; with the report's four columns the
        // first is left 49%.
        const double other = width() * 0.17;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            font.setBold(r == 0);
            painter_.setFont(font);
            double x = 0;
            for (int c = 0; c < rows[r].size(); ++c) {
                const double w = c == 0 ? width() - other * (rows[r].size() - 1) : other;
                const int align = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
                // Stopping one average character short of the next column keeps neighbouring cells
                // from touching.
                painter_.drawText(QRectF(x, y_, w - metrics.averageCharWidth(), rowHeight), align, rows[r][c]);
                x += w;
            }
            painter_.setPen(QPen(Qt::gray, 1));
            painter_.drawLine(QPointF(0, y_ + rowHeight), QPointF(width(), y_ + rowHeight));
            // The painter is shared with all later text, so the grey used for the rule must not
            // stay set.
            painter_.setPen(Qt::black);
            y_ += rowHeight;
        }
    }

    void newPage()
    {
        pdf_.newPage();
        // Back to the top of the printable area, otherwise the new page would start as far down as
        // the last one ended.
        y_ = 0;
    }

private:
    QPdfWriter& pdf_;
    QPainter& painter_;
    double y_ = 0;
};

// The header row, then the rows of the figure table the Distribution page shows.
std::vector<QStringList> figuresTable(const analysis::results::PairResult& pair)
{
    const FigureTable figures = figureTable(pair);
    // The first header cell is empty because that column holds row titles. Every row has four
    // cells, as the header does, so the columns line up.
    std::vector<QStringList> rows{{QString(), figures.columns[0], figures.columns[1], figures.columns[2]}};
    for (const FigureRow& row : figures.rows)
        rows.push_back({row.title, row.cells[0], row.cells[1], row.cells[2]});
    return rows;
}

// Writes the page strictly downwards, each part starting where the last one ended. The pair must
// be set, since it is dereferenced without a test.
void firstPage(PageCursor& page, const ExportInput& in)
{
    page.text(Texts::tr("Rapport d'analyse des grains"), 16, true);
    page.skip(8);
    page.text(Texts::tr("Projet : %1").arg(in.projectFile));
    page.text(Texts::tr("Image avant pluies : %1").arg(in.picturePaths[0]));
    page.text(Texts::tr("Image après pluies : %1").arg(in.picturePaths[1]));
    page.text(Texts::tr("Date : %1").arg(in.when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    page.skip(10);
    // The settings are read from the pair itself, so the page states those stored with its
    // results. Bold lines are set at 12 points, the rest at 9.
    for (const analysis::results::ReportLine& line :
         analysis::results::parameterLines(analysis::results::paramsOfPair(*in.pair), in.language))
        page.text(fromUtf8(line.text), line.bold ? 12 : 9, line.bold);
    page.skip(10);
    page.text(Texts::tr("Chiffres"), 12, true);
    page.skip(4);
    page.table(figuresTable(*in.pair));
    page.skip(4);
    page.text(figureTableReading(), 8);
    for (int k = 0; k < 2; ++k)
        if (const auto& edits = in.pair->pictures[static_cast<std::size_t>(k)].edits)
            page.text(Texts::tr("%1 : %2").arg(k == 0 ? Texts::tr("Avant pluies") : Texts::tr("Après pluies"),
                                             fromUtf8(analysis::results::editedLine(*edits, in.language))),
                      8, true);
}

// Lays the pictures in a two by two grid: before and after rain down the page, grey and regions
// across it.
void picturesPage(PageCursor& page, QPainter& painter, const ExportInput& in)
{
    page.text(Texts::tr("Images"), 12, true);
    page.skip(6);
    const QString captions[2][2] = {{Texts::tr("Avant pluies, niveaux de gris"), Texts::tr("Avant pluies, régions")},
                                    {Texts::tr("Après pluies, niveaux de gris"), Texts::tr("Après pluies, régions")}};
    // A sixth of an inch, 50 dots. With a page 2050 wide, each cell is (2050 - 50) / 2 = 1000
    // wide.
    const double gap = kResolution / 6.0;
    const double top = page.y();
    const double cellW = (page.width() - gap) / 2;
    // Shares only the height below the heading, so both rows end on this page.
    const double cellH = (page.height() - top - gap) / 2;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const auto k = static_cast<std::size_t>(row);
            const QImage& image = col == 0 ? in.grey[k] : in.regions[k];
            const QRectF cell(col * (cellW + gap), top + row * (cellH + gap), cellW, cellH);
            // The heading left its bold 12 point font on the painter; the caption height below is
            // measured from this one.
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
            const double captionH = painter.fontMetrics().height() * 1.4;
            painter.drawText(QRectF(cell.left(), cell.top(), cell.width(), captionH), Qt::AlignLeft | Qt::AlignVCenter,
                             captions[row][col]);
            const QRectF room = cell.adjusted(0, captionH, 0, 0);
            if (image.isNull()) {
                painter.drawText(room, Qt::AlignCenter, Texts::tr("pas d'image"));
                continue;
            }
            // Scaled here so a huge picture does not go into the file whole.
            const QSize fit = image.size().scaled(room.size().toSize(), Qt::KeepAspectRatio);
            const QImage shown = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // Centred across the cell but kept at the top of the room, right under its caption.
            const QRectF target(room.left() + (room.width() - fit.width()) / 2, room.top(), fit.width(), fit.height());
            painter.drawImage(target, shown);
        }
}

void chartsPage(PageCursor& page, QPainter& painter, const ExportInput& in)
{
    page.text(Texts::tr("Distribution des tailles"), 12, true);
    page.skip(6);
    const double top = page.y();
    // Each chart gets half of what is left under the heading and uses 95% of it, which keeps the
    // two apart.
    const double h = (page.height() - top) / 2;
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    chart::paint(painter, QRectF(0, top, page.width(), h * 0.95), distcharts::sizeHistogram(*in.pair));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    chart::paint(painter, QRectF(0, top + h, page.width(), h * 0.95), distcharts::cumulativeCurves(*in.pair));
}

} // namespace

// Returns the finished document as bytes and writes no file itself.
QByteArray reportPdf(const ExportInput& in)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kResolution);
        // Set before the painter starts, because the first page takes its layout then. A4 less 18
        // mm on each side leaves about 2050 x 3080 dots.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                      QPageLayout::Millimeter));
        pdf.setTitle(Texts::tr("Rapport d'analyse des grains"));
        pdf.setCreator(QStringLiteral("graniva"));
        QPainter painter(&pdf);
        painter.setRenderHint(QPainter::Antialiasing);
        PageCursor page(pdf, painter);
        firstPage(page, in);
        page.newPage();
        picturesPage(page, painter, in);
        page.newPage();
        chartsPage(page, painter, in);
    }
    return bytes;
}
