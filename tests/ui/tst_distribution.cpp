// SPDX-License-Identifier: GPL-3.0-or-later
// The "Distribution" page and our chart painter: axes and ticks, the values under the cursor,
// the series made from the analysis of the sample project, pictures without grains, texts that
// never cover each other at any size of the dialog, and the population histograms.
#include <QFile>
#include <QFontMetricsF>
#include <QTabWidget>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "analysis/chain/DetectionChain.h"
#include "analysis/results/Results.h"
#include "analysis/io/TextOut.h"
#include "ui/charts/Chart.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/DistributionCharts.h"
#include "ui/charts/PopulationChart.h"
#include "ui/export/ReportPdf.h"
#include "ui/export/ResultExport.h"
#include "ui/i18n/UiLanguage.h"
#include "ui/results/DistributionPage.h"
#include "ui/results/HistoPop.h"
#include "ui/results/dialog.h"

// The tests go from single numbers to the finished page. Ticks, class edges and cursor values are
// checked alone first. Then the sample pair, or flat pictures without grains, run through the
// detection chain, and the resulting PairResult is given to DistributionPage, whose charts and
// table are compared with figures worked out again from the grains or with the PDF report. The
// layout tests paint a chart and lay it out with the same font and size, and layoutFault() checks
// the painted pixels against the text boxes.
class TestDistribution : public QObject {
    Q_OBJECT
private slots:
    void ticks_data();
    void ticks();
    void classEdgesHoldEveryValue();
    void valuesUnderTheCursor();
    void seriesAreTheAnalysisResults_data();
    void seriesAreTheAnalysisResults();
    void pictureWithoutGrains();
    void noGrainAtAll();
    void samePainterOnImageAndPdf();
    void pageAndReportHoldOneTable_data();
    void pageAndReportHoldOneTable();
    void chartTextsStayApart_data();
    void chartTextsStayApart();
    void crowdedChartsKeepTheirTextsApart_data();
    void crowdedChartsKeepTheirTextsApart();
    void populationHistograms();
};

namespace {

// The worker number picks the parameters of the analysis: samplePair() uses 1 for the picture
// before rain and 2 for the one after.
analysis::results::PictureResult analysed(const std::string& path, int worker)
{
    return analysis::results::pictureResult(analysis::chain::runFile(path, analysis::chain::workerParams(worker)));
}

// The sample pair of the repository, analysed as the workers do.
analysis::results::PairResult samplePair(std::optional<double> scale)
{
    // The order fixes the indices used throughout: pictures[0] is before rain, pictures[1] after.
    // The scale, in millimetres per pixel, goes only to pairResult(), so the grains themselves are
    // measured in pixels and the tests multiply by the scale.
    return analysis::results::pairResult({analysed(GRANIVA_SOURCE_DIR "/VX_project/avant.ppm", 1),
                                 analysed(GRANIVA_SOURCE_DIR "/VX_project/apres.ppm", 2)},
                                scale);
}

// A picture with no grain at all: one grey level.
analysis::results::PictureResult flatPicture(int worker)
{
    ImgCouleur flat(120, 90);
    std::fill_n(flat.data, flat.pixelCount(), 0x606060u);
    return analysis::results::pictureResult(analysis::chain::run(flat, analysis::chain::workerParams(worker)));
}

// Looks a row up by its title, so the tests do not depend on row numbers. Column 0 is before rain,
// 1 after, 2 the evolution. A missing row returns a text that names the title, which makes the
// failing comparison explain itself.
QString cell(const QTableWidget* table, const QString& rowTitle, int column)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->verticalHeaderItem(r)->text() == rowTitle)
            return table->item(r, column)->text();
    return QStringLiteral("<no row %1>").arg(rowTitle);
}

// p has to be one of kPercentiles. For another value std::find returns the end, and the index
// would lie one past the last element.
std::size_t percentileIndex(int p)
{
    return static_cast<std::size_t>(std::find(analysis::measure::kPercentiles.begin(), analysis::measure::kPercentiles.end(), p) -
                                    analysis::measure::kPercentiles.begin());
}

} // namespace

void TestDistribution::ticks_data()
{
    QTest::addColumn<bool>("log");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QList<double>>("expected");
    QTest::newRow("linear 0-100") << false << 0.0 << 100.0 << QList<double>{0, 20, 40, 60, 80, 100};
    // The step is 2, and the last tick is 6 because 8 would lie beyond the axis.
    QTest::newRow("linear 0-7") << false << 0.0 << 7.0 << QList<double>{0, 2, 4, 6};
    QTest::newRow("linear -0.3-0.3") << false << -0.3 << 0.3 << QList<double>{-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3};
    // Ticks at 1, 2 and 5 times each power of ten, limited to the range: 1 is too low and 200 too
    // high, while 2, right at the start, counts.
    QTest::newRow("log two decades") << true << 2.0 << 150.0 << QList<double>{2, 5, 10, 20, 50, 100};
    // The 1, 2, 5 pattern would leave only the 5 between 3.5 and 9, so a short range needs finer
    // steps.
    QTest::newRow("log within a decade") << true << 3.5 << 9.0 << QList<double>{4, 5, 6, 8};
    // Over this many decades only the powers of ten remain; 0.5 itself gets no tick.
    QTest::newRow("log five decades") << true << 0.5 << 40000.0 << QList<double>{1, 10, 100, 1000, 10000};
    // With min equal to max there is no step to take, and the answer has to be an empty list.
    QTest::newRow("empty range") << false << 3.0 << 3.0 << QList<double>{};
}

void TestDistribution::ticks()
{
    QFETCH(bool, log);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QList<double>, expected);
    chart::Axis axis;
    axis.log = log;
    axis.min = min;
    axis.max = max;
    const std::vector<double> got = chart::autoTicks(axis);
    QCOMPARE(got.size(), std::size_t(expected.size()));
    // Compared with a tolerance because steps such as 0.1 have no exact binary form.
    for (std::size_t i = 0; i < got.size(); ++i)
        QVERIFY2(qAbs(got[i] - expected[int(i)]) < 1e-9, qPrintable(QString::number(got[i])));
    QCOMPARE(chart::tickText(5.656854, 3), QString("5.66"));
    QCOMPARE(chart::tickText(181.019, 3), QString("181"));
    // The 3 asks for three significant digits, but whole digits are not rounded away: 1024 must
    // not turn into 1020 or an exponent form.
    QCOMPARE(chart::tickText(1024.0, 3), QString("1024"));
    QCOMPARE(chart::tickText(0.0), QString("0"));
}

void TestDistribution::classEdgesHoldEveryValue()
{
    // 900 / 0.01 = 90000 is about 16.5 doublings. Half classes, each a factor of sqrt(2), would
    // need some 33 of them, well over the limit of 18 edges tested below, so this case has to
    // switch to classes of a factor of 2.
    const struct { double lo, hi, ratio; } cases[] = {
        {4.0, 4.0, std::sqrt(2.0)},      // one value
        {2.83, 130.0, std::sqrt(2.0)},   // the sample's range: half classes
        {0.01, 900.0, 2.0},              // too wide for half classes: whole ones
        {8.0, 16.0, std::sqrt(2.0)},     // values on class edges
    };
    for (const auto& c : cases) {
        const std::vector<double> e = distcharts::classEdges(c.lo, c.hi);
        QVERIFY(e.size() >= 2);
        // A class holds its lower edge but not its upper one. The largest value must therefore lie
        // strictly below the last edge: with 16 as the maximum, an edge at 16 cannot be the last.
        QVERIFY(e.front() <= c.lo && c.hi < e.back());
        for (std::size_t k = 0; k + 1 < e.size(); ++k)
            QVERIFY(qAbs(e[k + 1] / e[k] - c.ratio) < 1e-9);
        QVERIFY2(e.size() <= 18, qPrintable(QString::number(e.size())));
        // Neither end has an empty class to spare.
        QVERIFY(e[1] > c.lo && e[e.size() - 2] <= c.hi);
    }
}

void TestDistribution::valuesUnderTheCursor()
{
    chart::Chart c;
    c.x = chart::Axis{QStringLiteral("Axe b (px)"), QStringLiteral("px"), true, 2, 32, {2, 4, 8, 16, 32}, 3};
    c.y = chart::Axis{QStringLiteral("n"), QString(), false, 0, 10, {}};
    c.series.push_back({QStringLiteral("Avant"), Qt::blue, {}, {{2, 4, 3}, {4, 8, 0}, {8, 16, 7}}});
    c.series.push_back({QStringLiteral("Après"), Qt::red, {}, {{2, 4, 1}, {4, 8, 2}, {8, 16, 9}}});
    // 5 falls in the class from 4 to 8. The bar of height 0 is listed too, so the reader can tell
    // a count of zero from a missing series.
    QCOMPARE(chart::valuesAt(c, 5.0), QStringList({QStringLiteral("4 \u2013 8 px"), QStringLiteral("Avant : 0"),
                                                   QStringLiteral("Après : 2")}));
    // 20 is still on the axis, which ends at 32, but the bars end at 16.
    QVERIFY(chart::valuesAt(c, 20.0).isEmpty());

    chart::Chart lines;
    lines.x = chart::Axis{QStringLiteral("x"), QStringLiteral("px"), false, 0, 10, {}};
    lines.y = chart::Axis{QStringLiteral("y"), QStringLiteral("%"), false, 0, 100, {}};
    lines.series.push_back({QStringLiteral("s"), Qt::blue, {{2, 0}, {4, 50}, {4, 60}, {8, 100}}, {}});
    // Halfway between the points 2,0 and 4,50 the line stands at 25.
    QCOMPARE(chart::valuesAt(lines, 3.0), QStringList({QStringLiteral("x : 3 px"), QStringLiteral("s : 25.0 %")}));
    // A step (two points at one x) reads its upper end; past the last point nothing.
    QCOMPARE(chart::valuesAt(lines, 4.0).at(1), QStringLiteral("s : 60.0 %"));
    // Three quarters of the way from 4,60 to 8,100: 60 + 40 * 0.75 = 90.
    QCOMPARE(chart::valuesAt(lines, 7.0).at(1), QStringLiteral("s : 90.0 %"));
    QVERIFY(chart::valuesAt(lines, 9.0).isEmpty());

    // Screen and axis positions agree both ways on a log axis.
    const QRectF plot(50, 20, 400, 300);
    // On a log axis from 2 to 32 there are four doublings, and 8 is two of them up, so it lies in
    // the middle: 50 + 400 * 2 / 4 = 250.
    QCOMPARE(chart::toScreenX(c.x, plot, 8.0), 50 + 400 * 2.0 / 4.0);
    QVERIFY(qAbs(chart::fromScreenX(c.x, plot, chart::toScreenX(c.x, plot, 11.3)) - 11.3) < 1e-9);
}

void TestDistribution::seriesAreTheAnalysisResults_data()
{
    QTest::addColumn<double>("scale"); // 0: none
    QTest::newRow("pixels") << 0.0;
    QTest::newRow("millimetres") << 0.25;
}

void TestDistribution::seriesAreTheAnalysisResults()
{
    QFETCH(double, scale);
    // A scale of 0 in the row stands for no scale; the unit is then the pixel and the factor below
    // is 1.
    const std::optional<double> mmPerPx = scale > 0 ? std::optional<double>(scale) : std::nullopt;
    const analysis::results::PairResult pair = samplePair(mmPerPx);
    const double factor = mmPerPx.value_or(1.0);
    // Requires real data before the comparisons start; the division by the number of points minus
    // one further down also needs more than one grain.
    QVERIFY(pair.pictures[0].distribution.count > 100 && pair.pictures[1].distribution.count > 100);

    DistributionPage page;
    page.setResults(pair);
    // isHidden() rather than isVisible(): the page is never shown in this test, so isVisible()
    // would be false whatever the page did with its note.
    QVERIFY(page.note->isHidden());
    const chart::Chart& curves = page.cumulative->chart();
    const chart::Chart& bars = page.histogram->chart();
    QCOMPARE(curves.x.unit, QString(mmPerPx ? "mm" : "px"));
    QVERIFY(curves.x.log && bars.x.log);
    QCOMPARE(curves.series.size(), std::size_t(2));
    QCOMPARE(bars.series.size(), std::size_t(2));
    // Three percentiles for each of the two pictures.
    QCOMPARE(curves.markers.size(), std::size_t(6));

    for (std::size_t i = 0; i < 2; ++i) {
        const analysis::results::PictureResult& p = pair.pictures[i];
        // The b-axes of the counted grains, straight from the grains.
        std::vector<double> expected;
        for (const analysis::measure::Grain& g : p.grains)
            if (g.area >= p.distribution.minGrainPx && !g.touchesEdge)
                expected.push_back(g.minorAxis * factor);
        // The curve runs from the smallest to the largest value, so the expected values need the
        // same order.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(static_cast<int>(expected.size()), p.distribution.count);

        // The curve: value k of n at k / (n - 1) of 100 per cent.
        const std::vector<QPointF>& points = curves.series[i].points;
        QCOMPARE(points.size(), expected.size());
        for (std::size_t k = 0; k < points.size(); ++k) {
            QCOMPARE(points[k].x(), expected[k]);
            // The first value stands at 0 and the last at 100: five grains would lie at 0, 25, 50,
            // 75 and 100.
            QVERIFY(qAbs(points[k].y() - 100.0 * double(k) / double(points.size() - 1)) < 1e-9);
        }
        // The three marks are the analysis' percentiles and lie on the curve.
        int mark = 0;
        for (const int percent : {16, 50, 84}) {
            // The markers are grouped by picture and then by percentile, so index 4 is the second
            // picture's D50: 1 * 3 + 1.
            const chart::Marker& m = curves.markers[i * 3 + std::size_t(mark++)];
            const double d = (*p.distribution.bAxis)[percentileIndex(percent)] * factor;
            QCOMPARE(m.at, QPointF(d, percent));
            QVERIFY(m.label.startsWith(QStringLiteral("D%1 ").arg(percent)));
            // Looks for a piece of the curve that passes through the mark. The search stops one
            // point early because each step also reads the point after it.
            const bool onCurve = std::any_of(points.begin(), points.end() - 1, [&](const QPointF& a) {
                const QPointF& b = *(&a + 1);
                return a.x() <= d && d <= b.x() && a.y() <= percent + 1e-9 && percent - 1e-9 <= b.y();
            });
            QVERIFY2(onCurve, qPrintable(m.label));
        }
        // The histogram: every counted grain in exactly one bar, each bar its class's count.
        double total = 0;
        for (const chart::Bar& b : bars.series[i].bars) {
            // Same half-open rule as in classEdges(): a value on an edge counts in the upper class
            // only.
            const auto n = std::count_if(expected.begin(), expected.end(), [&](double v) { return v >= b.from && v < b.to; });
            QCOMPARE(b.value, double(n));
            total += b.value;
        }
        // Each bar matches its own class already; the sum adds that no grain was lost outside the
        // bars or counted twice.
        QCOMPARE(total, double(p.distribution.count));

        // The table: counts, percentiles in the chosen unit, and the evolution of the report.
        const int column = int(i);
        QCOMPARE(cell(page.table, QStringLiteral("Grains comptés (au moins 20 px)"), column), QString::number(p.distribution.count));
        // The percentiles are stored in pixels and shown with three decimals in the chosen unit,
        // so they are multiplied before they are formatted.
        for (std::size_t k = 0; k < analysis::measure::kPercentiles.size(); ++k)
            QCOMPARE(cell(page.table, QStringLiteral("D%1 axe b (%2)").arg(analysis::measure::kPercentiles[k]).arg(curves.x.unit), column),
                     QString::fromStdString(analysis::io::fixed3((*p.distribution.bAxis)[k] * factor)));
        // The sorting is the root of a ratio of two lengths, so the unit cancels and no factor is
        // applied.
        QCOMPARE(cell(page.table, QStringLiteral("Classement \u221a(D%1 / D%2)").arg(84).arg(16), column),
                 QString::fromStdString(analysis::io::fixed3(*p.distribution.sorting)));
        // The bootstrap intervals in rows of their own under D16, D50, D84, in the same unit,
        // around the percentile; no evolution of an interval.
        QVERIFY(p.intervals);
        for (std::size_t k = 0; k < analysis::measure::kIntervalPercentiles.size(); ++k) {
            const int percent = analysis::measure::kIntervalPercentiles[k];
            const QString title = QStringLiteral("D%1 axe b, intervalle à 95 % (%2)").arg(percent).arg(curves.x.unit);
            const analysis::measure::Interval& b = p.intervals->bAxis[k];
            QCOMPARE(cell(page.table, title, column),
                     QString::fromStdString(analysis::io::fixed3(b.low * factor)) + QStringLiteral(" \u2013 ") +
                         QString::fromStdString(analysis::io::fixed3(b.high * factor)));
            const double d = (*p.distribution.bAxis)[percentileIndex(percent)];
            QVERIFY(b.low <= d && d <= b.high);
            QCOMPARE(cell(page.table, title, 2), QString("\u2014"));
            // The loop has no bound of its own. It ends because the first comparison on this
            // title, through cell(), would already have left the test if the row were missing.
            int row = 0;
            while (page.table->verticalHeaderItem(row)->text() != title)
                ++row;
            QCOMPARE(page.table->verticalHeaderItem(row - 1)->text(),
                     QStringLiteral("D%1 axe b (%2)").arg(percent).arg(curves.x.unit));
            QVERIFY(page.table->verticalHeaderItem(row)->toolTip().contains(QStringLiteral("bootstrap")));
        }
        // Index 1 is D50, as the interval percentiles run 16, 50, 84.
        const analysis::measure::Interval& e = p.intervals->equivDiameter[1];
        QCOMPARE(cell(page.table, QStringLiteral("D50 diamètre équivalent, intervalle à 95 % (%1)").arg(curves.x.unit), column),
                 distcharts::intervalText(e, factor));
    }
    // Evolutions in percent, as after / before; the line under the table says how to read them.
    QCOMPARE(cell(page.table, QStringLiteral("D50 axe b (%1)").arg(curves.x.unit), 2),
             QString::number(*pair.evolution.d50BAxis.percent) + QStringLiteral(" %"));
    // The picture after rain is the first argument: 80 grains after 100 would be shown as 80 %,
    // and 100 % means unchanged.
    QCOMPARE(cell(page.table, QStringLiteral("Grains comptés (au moins 20 px)"), 2),
             QString::number(*analysis::results::evolutionPercent(pair.pictures[1].distribution.count,
                                                         pair.pictures[0].distribution.count)) + QStringLiteral(" %"));
    QCOMPARE(page.table->horizontalHeaderItem(2)->text(), QStringLiteral("Evolution"));
    QVERIFY(page.reading->text().contains(QStringLiteral("100 % = inchangé")));
    QVERIFY(page.reading->text().contains(QStringLiteral("toutes les régions détectées")));
    // The sample's classes hold from 1 to about a hundred grains: counts on a log axis.
    QVERIFY(bars.y.log);
}

void TestDistribution::pictureWithoutGrains()
{
    analysis::results::PairResult pair =
        analysis::results::pairResult({analysed(GRANIVA_SOURCE_DIR "/VX_project/avant.ppm", 1), flatPicture(2)}, std::nullopt);
    QCOMPARE(pair.pictures[1].distribution.count, 0);
    DistributionPage page;
    page.setResults(pair);
    const QString noGrain = QStringLiteral("Image après pluies : aucun grain mesuré.");
    // Here too isHidden() is needed, because the page itself is not on screen.
    QVERIFY(!page.note->isHidden());
    QCOMPARE(page.note->text(), noGrain);
    for (const chart::Chart* c : {&page.cumulative->chart(), &page.histogram->chart()}) {
        // The picture without grains gets no series at all, and a note in the chart says why; an
        // empty series would still claim a place in the legend.
        QCOMPARE(c->series.size(), std::size_t(1));
        QCOMPARE(c->series[0].name, QString("Avant pluies"));
        QCOMPARE(c->notes, QStringList({noGrain}));
        QVERIFY(!c->empty());
    }
    // Zero grains is a valid count and is shown as a figure. A percentile of no values does not
    // exist, so those rows say so in words, and their evolution is a dash.
    QCOMPARE(cell(page.table, QStringLiteral("Grains comptés (au moins 20 px)"), 1), QString("0"));
    QCOMPARE(cell(page.table, QStringLiteral("D50 axe b (px)"), 1), QString("aucun grain"));
    QCOMPARE(cell(page.table, QStringLiteral("D50 axe b (px)"), 2), QString("\u2014"));
    QCOMPARE(cell(page.table, QStringLiteral("D50 axe b, intervalle à 95 % (px)"), 1), QString("aucun grain"));

    // A picture with no result at all says so in place of figures.
    pair.pictures[1] = analysis::results::failedPicture("gone.ppm", {analysis::results::Problem::Kind::UnreadablePicture, "gone"},
                                               analysis::chain::secondWorker());
    // Set a second time on the same page, so the texts of the earlier result have to be replaced
    // and not kept beside the new ones.
    page.setResults(pair);
    QVERIFY(page.note->text().contains(QStringLiteral("pas de résultat")));
    QCOMPARE(cell(page.table, QStringLiteral("Grains comptés (au moins 20 px)"), 1), QString("pas de résultat"));
    QCOMPARE(cell(page.table, QStringLiteral("D84 axe b, intervalle à 95 % (px)"), 1), QString("pas de résultat"));
}

void TestDistribution::noGrainAtAll()
{
    const analysis::results::PairResult pair = analysis::results::pairResult({flatPicture(1), flatPicture(2)}, std::nullopt);
    DistributionPage page;
    page.setResults(pair);
    for (ChartWidget* w : {page.cumulative, page.histogram}) {
        const chart::Chart& c = w->chart();
        QVERIFY(c.empty());
        QVERIFY(c.emptyText.startsWith(QStringLiteral("Aucun grain mesuré")));
        // One note for each picture.
        QCOMPARE(c.notes.size(), 2);
        // The text is drawn where the plot would be, and no axis frame.
        const QImage shown = w->render(QSize(500, 300));
        int ink = 0, frame = 0;
        for (int x = 0; x < 500; ++x) {
            bool inked = false; // the text's line, where any font puts it in the plot's middle band
            // Each column stops at its first dark pixel, so ink counts columns that hold text, not
            // pixels. More than 20 of the 500 columns have to contain some.
            for (int y = 130; y <= 210 && !inked; ++y)
                inked = qGray(shown.pixel(x, y)) < 160;
            ink += inked;
            // Looks for pure black along one row below the text band; a drawn axis frame would
            // leave some there.
            frame += shown.pixel(x, 270) == qRgb(0, 0, 0);
        }
        QVERIFY(ink > 20);
        QCOMPARE(frame, 0);
    }
}

void TestDistribution::samePainterOnImageAndPdf()
{
    const analysis::results::PairResult pair = samplePair(std::nullopt);
    const chart::Chart c = distcharts::sizeHistogram(pair);

    QImage image(900, 520, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is read below.
        QPainter painter(&image);
        chart::paint(painter, QRectF(0, 0, 900, 520), c);
    }
    int before = 0, after = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Only exact matches of the picture's colour count, so blended edge pixels are left
            // out. More than 1000 of each means that the bars of both pictures were really filled.
            before += image.pixel(x, y) == distcharts::pictureColour(0).rgb();
            after += image.pixel(x, y) == distcharts::pictureColour(1).rgb();
        }
    QVERIFY(before > 1000 && after > 1000);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        // Declared after the writer and therefore destroyed before it. By the end of the block the
        // PDF is complete and can be opened for reading.
        QPainter painter(&writer);
        chart::paint(painter, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height() / 2.0)), c);
    }
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(file.size() > 2000);

    // On screen the same chart, plus the values under the cursor.
    ChartWidget widget;
    widget.setChart(c);
    widget.resize(900, 520);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QImage still = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The widget has the size of the image painted above, and the two are equal pixel for pixel.
    // The widget must therefore add nothing of its own while no cursor is over it.
    QCOMPARE(still, image);
    // With the cursor over the plot the widget draws its values, so the next picture has to differ
    // from the plain chart.
    QTest::mouseMove(&widget, QPoint(450, 300));
    QVERIFY(widget.grab().toImage().convertToFormat(QImage::Format_RGB32) != image);
}

void TestDistribution::pageAndReportHoldOneTable_data()
{
    QTest::addColumn<int>("scene");
    QTest::newRow("the sample pair, pixels") << 0;
    QTest::newRow("the sample pair, millimetres") << 1;
    QTest::newRow("no grain after rain") << 2;
    QTest::newRow("picture after rain unreadable") << 3;
}

// The page's table, cell for cell, is the table of the PDF report: its header, then each row
// on one line of the PDF's text, title and the three cells in that order.
void TestDistribution::pageAndReportHoldOneTable()
{
    QFETCH(int, scene);
    // Scene 1 alone gives a scale. Scenes 2 and 3 keep the sample's first picture and build the
    // pair again around another second picture, so that the evolution is worked out anew.
    analysis::results::PairResult pair = samplePair(scene == 1 ? std::optional<double>(0.25) : std::nullopt);
    if (scene == 2)
        pair = analysis::results::pairResult({pair.pictures[0], flatPicture(2)}, std::nullopt);
    if (scene == 3)
        pair = analysis::results::pairResult(
            {pair.pictures[0], analysis::results::failedPicture("gone.ppm",
                                                                 {analysis::results::Problem::Kind::UnreadablePicture, "gone"},
                                                                 analysis::chain::secondWorker())},
            std::nullopt);
    DistributionPage page;
    page.setResults(pair);

    QTemporaryDir dir;
    const QString pdfPath = dir.filePath(QStringLiteral("report.pdf"));
    ExportInput input;
    // The input holds only a pointer, so pair has to outlive the call to reportPdf().
    input.pair = &pair;
    input.projectFile = QStringLiteral("proj1.prj");
    QFile pdf(pdfPath);
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write(reportPdf(input));
    // Closed before another program reads the file, so that no bytes are left in the buffer.
    pdf.close();
#ifdef Q_OS_WIN
    QSKIP("the PDF is read back by poppler's pdftotext, a Linux program");
#endif
    QProcess text;
    // The -layout option keeps the cells of a table row on one line of text, on which the check
    // below depends; the last argument sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    // Also false when the program could not be started, so a missing pdftotext fails here and not
    // as a table that does not match.
    QVERIFY(text.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'));

    // Builds one pattern from the cells of a row. "D50 axe b (px)" next to "0 %" becomes D50, axe,
    // b, (px), 0 and % with optional space inside a cell and at least one space between cells. The
    // words are escaped because titles contain brackets. The pattern covers the line from start to
    // end, so a line with an additional cell does not match.
    const auto onOneLine = [&](const QStringList& cells) {
        // pdftotext may close up the space of a short cell ("0 %" read as "0%").
        QStringList escaped;
        for (const QString& c : cells) {
            QStringList words;
            for (const QString& w : c.split(QLatin1Char(' ')))
                words << QRegularExpression::escape(w);
            escaped << words.join(QStringLiteral("\\s*"));
        }
        const QRegularExpression row(QStringLiteral("^\\s*") + escaped.join(QStringLiteral("\\s+")) + QStringLiteral("\\s*$"));
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return row.match(l).hasMatch(); });
    };
    QStringList header;
    for (int c = 0; c < 3; ++c)
        header << page.table->horizontalHeaderItem(c)->text();
    QVERIFY2(onOneLine(header), qPrintable(header.join(QLatin1Char('|'))));
    // Guards the loop below, which would pass without checking anything if the table were empty.
    QVERIFY(page.table->rowCount() > 10);
    for (int r = 0; r < page.table->rowCount(); ++r) {
        QStringList row{page.table->verticalHeaderItem(r)->text()};
        for (int c = 0; c < 3; ++c)
            row << page.table->item(r, c)->text();
        QVERIFY2(onOneLine(row), qPrintable(row.join(QLatin1Char('|'))));
    }
    // Both say what the evolution column means, in the same words.
    QVERIFY(lines.join(QLatin1Char(' ')).simplified().contains(page.reading->text().left(40)));
}

namespace {

// The sample pair, analysed once for the layout tests.
const analysis::results::PairResult& cachedSample()
{
    // Analysed on the first call and kept for the rest of the run, because the layout test has ten
    // rows and the analysis does not depend on them.
    static const analysis::results::PairResult pair = samplePair(std::nullopt);
    return pair;
}

int countOf(const chart::Layout& l, chart::TextBox::Kind kind)
{
    return static_cast<int>(std::count_if(l.texts.begin(), l.texts.end(), [kind](const chart::TextBox& t) { return t.kind == kind; }));
}

// Every text inside the chart and clear of the others; the painted ink outside the plot lies
// in those boxes (or is a legend swatch or a tick mark). Returns why not, or "".
QString layoutFault(const chart::Chart& c, QSize size, const QFont& font)
{
    // The image starts white, since below every pixel that is not pure white counts as ink.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // paint() takes its font from the painter, while layOut() gets it as an argument. Both
        // need the same font and the same device, or the boxes would not describe what was
        // painted.
        painter.setFont(font);
        chart::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), c);
    }
    const chart::Layout l = chart::layOut(c, QRectF(QPointF(0, 0), QSizeF(size)), font, &image);
    for (std::size_t i = 0; i < l.texts.size(); ++i) {
        const chart::TextBox& t = l.texts[i];
        if (t.text.isEmpty())
            return QStringLiteral("an empty text");
        if (!l.bounds.contains(t.box))
            return QStringLiteral("'%1' leaves the chart").arg(t.text);
        // Each pair is tested once. Boxes that only share an edge do not intersect for QRectF, so
        // texts may touch but not overlap.
        for (std::size_t j = 0; j < i; ++j)
            if (t.box.intersects(l.texts[j].box))
                return QStringLiteral("'%1' covers '%2'").arg(t.text, l.texts[j].text);
    }
    // The allowed tick length grows with the font: 4 px up to a line height of 15 px, 8 px at 30.
    const double tick = 4 * std::max(1.0, QFontMetricsF(font, &image).height() / 15.0);
    // Wider on the left and at the bottom, where the tick marks stick out of the plot; the other
    // two sides get 2 px for the line itself.
    const QRectF frame = l.plot.adjusted(-tick - 2, -2, 2, tick + 2);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QPointF p(x + 0.5, y + 0.5);
            // An empty chart has no plot, so its frame excuses nothing and all ink must belong to
            // a text or a swatch.
            if (image.pixel(x, y) == qRgb(255, 255, 255) || (!c.empty() && frame.contains(p)))
                continue;
            // Two pixels of margin, as smoothed or slanted glyphs can reach slightly past their
            // measured box.
            const auto holds = [&p](const QRectF& r) { return r.adjusted(-2, -2, 2, 2).contains(p); };
            if (std::none_of(l.texts.begin(), l.texts.end(), [&](const chart::TextBox& t) { return holds(t.box); }) &&
                std::none_of(l.legendSwatches.begin(), l.legendSwatches.end(), holds))
                return QStringLiteral("ink at %1,%2 outside every text").arg(x).arg(y);
        }
    return {};
}

} // namespace

void TestDistribution::chartTextsStayApart_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QSize>("dialogSize");
    for (const bool english : {false, true})
        for (const QSize size : {QSize(640, 500), QSize(800, 600), QSize(1180, 860), QSize(1920, 1200), QSize(2560, 1440)})
            QTest::addRow("%s %dx%d", english ? "en" : "fr", size.width(), size.height()) << english << size;
}

void TestDistribution::chartTextsStayApart()
{
    QFETCH(bool, english);
    QFETCH(QSize, dialogSize);
    // Chosen before the dialog is built, so that its texts are made in the language of the row.
    // The last line of the test sets French again, because the choice outlives the dialog.
    QVERIFY(uilang::useEnglish(english));
    dialog d;
    d.setResults(cachedSample());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.resize(dialogSize);
    // Both chart pages become current once after the resize, so each gets its layout at the new
    // size before its charts are measured.
    for (const int tab : {1, 2}) {
        d.tabs->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    // The size must be taken exactly. At 640 x 500 this also shows that no page forces the dialog
    // to be larger.
    QCOMPARE(d.size(), dialogSize);
    ChartWidget* charts[] = {d.histogramPage->chart(0), d.histogramPage->chart(1), d.distributionPage->histogram,
                             d.distributionPage->cumulative};
    for (ChartWidget* w : charts) {
        const chart::Chart& c = w->chart();
        const QString where = w->objectName() + QStringLiteral(" at %1x%2").arg(w->width()).arg(w->height());
        QVERIFY2(!c.empty(), qPrintable(where));
        const QString fault = layoutFault(c, w->size(), w->font());
        QVERIFY2(fault.isEmpty(), qPrintable(where + ": " + fault));
        // Thinning must not get there by dropping what the reader needs: the titles whole, with
        // their unit, and enough tick labels on each axis.
        const chart::Layout l = chart::layOut(c, QRectF(w->rect()), w->font(), w);
        QCOMPARE(countOf(l, chart::TextBox::Kind::Title), 1);
        QCOMPARE(countOf(l, chart::TextBox::Kind::AxisTitle), 2);
        // 0x2026 is the ellipsis character, taken here as the sign of a shortened text.
        for (const chart::TextBox& t : l.texts)
            if (t.kind == chart::TextBox::Kind::AxisTitle || t.kind == chart::TextBox::Kind::Title)
                QVERIFY2(!t.text.contains(QChar(0x2026)), qPrintable(where + ": cut " + t.text));
        QVERIFY2(c.x.title.endsWith(QStringLiteral("(px)")), qPrintable(c.x.title));
        int xLabels = 0, yLabels = 0;
        for (const chart::TextBox& t : l.texts)
            if (t.kind == chart::TextBox::Kind::TickLabel)
                ++(t.box.top() > l.plot.bottom() ? xLabels : yLabels);
        QVERIFY2(xLabels >= 3 && yLabels >= 3, qPrintable(where + QStringLiteral(": %1 x and %2 y labels").arg(xLabels).arg(yLabels)));
    }
    // Each picture's D16, D50 and D84 keep their label on the curves.
    const chart::Layout curves =
        chart::layOut(d.distributionPage->cumulative->chart(), QRectF(d.distributionPage->cumulative->rect()),
                      d.distributionPage->cumulative->font(), d.distributionPage->cumulative);
    // Two pictures with three percentiles each; not one of them may be dropped to save space, even
    // in the smallest dialog.
    QCOMPARE(countOf(curves, chart::TextBox::Kind::MarkerLabel), 6);
    // No size under the default one: what the charts were checked at is the smallest.
    d.resize(300, 200);
    // A request below the minimum is raised to it, so 300 x 200 gives 640 x 500.
    QCOMPARE(d.size(), QSize(640, 500));
    QVERIFY(uilang::useEnglish(false));
}

void TestDistribution::crowdedChartsKeepTheirTextsApart_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QSize>("size");
    for (const QSize size : {QSize(240, 160), QSize(320, 220), QSize(900, 600)})
        for (const char* what : {"dense log ticks", "long texts", "many series", "markers on one point"})
            QTest::addRow("%s %dx%d", what, size.width(), size.height()) << QString::fromLatin1(what) << size;
}

void TestDistribution::crowdedChartsKeepTheirTextsApart()
{
    QFETCH(QString, what);
    QFETCH(QSize, size);
    chart::Chart c;
    c.title = QStringLiteral("Chart");
    c.x = chart::Axis{QStringLiteral("Axe b (px)"), QStringLiteral("px"), true, 1, 4096, {}, 3};
    c.y = chart::Axis{QStringLiteral("n"), QString(), false, 0, 100, {}};
    // A diagonal over the whole plot, so that there is a series in each of the four cases and the
    // chart is never empty.
    chart::Series line{QStringLiteral("Avant"), Qt::blue, {QPointF(1, 0), QPointF(4096, 100)}, {}, true};
    c.series.push_back(line);
    if (what == "dense log ticks") {
        // Half-class edges from 1 to 4096 px: 25 ticks whose labels cannot all stand.
        for (int k = 0; k <= 24; ++k)
            c.x.ticks.push_back(std::exp2(k / 2.0));
        // A log axis has no place for 0, so it starts a little below a count of 1.
        c.y = chart::Axis{QStringLiteral("n"), QString(), true, 0.7, 5000, {}};
        chart::Series bars{QStringLiteral("Après"), Qt::red, {}, {}, true};
        for (std::size_t k = 0; k + 1 < c.x.ticks.size(); ++k)
            bars.bars.push_back({c.x.ticks[k], c.x.ticks[k + 1], double(1000 + 37 * k)});
        c.series.push_back(bars);
    } else if (what == "long texts") {
        c.title = QStringLiteral("Un titre bien plus long que la largeur du graphique, qui doit passer à la ligne");
        c.x.title = QStringLiteral("Un titre d'axe horizontal beaucoup trop long pour tenir sur la largeur (px)");
        c.y.title = QStringLiteral("Un titre d'axe vertical beaucoup trop long pour tenir sur la largeur (%)");
        c.notes << QStringLiteral("Une note assez longue pour devoir passer à la ligne dans un petit graphique.");
    } else if (what == "many series") {
        // With the line added above this makes six entries for the legend.
        for (int i = 0; i < 5; ++i)
            c.series.push_back(chart::Series{QStringLiteral("Série numéro %1").arg(i), Qt::darkGreen,
                                             {QPointF(2, 10.0 * i), QPointF(4000, 50)}, {}, true});
    } else {
        // Both pictures' percentiles on one point and on its neighbours, on either side.
        for (const double x : {30.0, 30.0, 31.0, 29.0})
            for (const double y : {16.0, 50.0, 84.0})
                c.markers.push_back({QStringLiteral("D%1 %2").arg(y).arg(x), QPointF(x, y), Qt::red, x < 30.5});
    }
    QFont font;
    // A size in pixels keeps the test independent of the screen's resolution and of the user's
    // default font size.
    font.setPixelSize(12);
    const QString fault = layoutFault(c, size, font);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Not painted on: it only gives layOut() the same font metrics as the image inside
    // layoutFault().
    QImage device(size, QImage::Format_RGB32);
    const chart::Layout l = chart::layOut(c, QRectF(QPointF(0, 0), QSizeF(size)), font, &device);
    QCOMPARE(countOf(l, chart::TextBox::Kind::Title), 1);
    QVERIFY(countOf(l, chart::TextBox::Kind::TickLabel) >= 4);
    // The smaller sizes may drop marker labels; only the largest has to keep all 12.
    if (what == "markers on one point" && size.width() >= 900) // room for all of them
        QCOMPARE(countOf(l, chart::TextBox::Kind::MarkerLabel), 12);
    if (what == "long texts") {
        // The count of one title checked above guarantees that the search finds something, so
        // title can be read without a test for the end.
        const auto title = std::find_if(l.texts.begin(), l.texts.end(), [](const chart::TextBox& t) { return t.kind == chart::TextBox::Kind::Title; });
        // Wrapped rather than cut while the plot keeps some height.
        if (size.height() >= 220)
            QCOMPARE(title->text, c.title);
        QFont bold = font;
        bold.setBold(true);
        // A title wider than the chart cannot stand on one line, so its box has to be more than
        // one and a half lines high.
        if (QFontMetricsF(bold, &device).horizontalAdvance(title->text) > size.width())
            QVERIFY(title->box.height() > QFontMetricsF(font, &device).height() * 1.5);
    }
}

void TestDistribution::populationHistograms()
{
    const analysis::results::PairResult& pair = cachedSample();
    for (int i = 0; i < 2; ++i) {
        const analysis::results::PictureResult& p = pair.pictures[static_cast<std::size_t>(i)];
        const chart::Chart c = distcharts::populationHistogram(pair, i);
        QCOMPARE(c.series.size(), std::size_t(1));
        // Every detected region in its class of 1000 px: the bars add up to the region count.
        double total = 0;
        for (const chart::Bar& b : c.series[0].bars) {
            QCOMPARE(b.to - b.from, 1000.0);
            // Class k runs from k * 1000 to (k + 1) * 1000, so a bar that starts at 2000 belongs
            // to histogram[2].
            QCOMPARE(b.value, double(p.histogram[static_cast<std::size_t>(b.from / 1000)]));
            total += b.value;
        }
        QCOMPARE(total, double(p.report.regions));
        // The scale fits the data: the tallest bar (the first class) ends inside the plot, and
        // the area axis ends with the last class either picture fills.
        const QRectF plot = chart::layOut(c, QRectF(0, 0, 300, 240), QFont()).plot;
        // Screen y grows downwards, so a bar whose top lies inside the plot has a larger y than
        // the plot's upper edge.
        for (const chart::Bar& b : c.series[0].bars)
            QVERIFY2(chart::toScreenY(c.y, plot, b.value) > plot.top() + 1, qPrintable(QString::number(b.value)));
        double lastFilled = 0;
        // Goes through both pictures, so the two area axes end at the same place even if one
        // picture has no large region. If class 6 is the last one filled, the axis ends at 7000.
        for (const analysis::results::PictureResult& q : pair.pictures)
            for (std::size_t k = 0; k < q.histogram.size(); ++k)
                if (q.histogram[k] > 0)
                    lastFilled = std::max(lastFilled, 1000.0 * double(k + 1));
        QCOMPARE(c.x.max, lastFilled);
        QCOMPARE(c.x.unit, QStringLiteral("px"));
        QVERIFY(c.notes.isEmpty()); // the sample has no region past the last class's edge
    }
    // One count scale for both pictures.
    QCOMPARE(distcharts::populationHistogram(pair, 0).y.max, distcharts::populationHistogram(pair, 1).y.max);

    // A region past the last edge is said to be in the last class; a picture without results
    // says so instead of drawing.
    analysis::results::PairResult odd;
    // The last class also takes the regions above its edge, so its bar alone could mislead; the
    // chart has to carry a note that gives the edge.
    odd.pictures[0].histogram.back() = 2;
    odd.pictures[0].histogram.front() = 3;
    odd.pictures[1] = analysis::results::failedPicture("gone.ppm", {analysis::results::Problem::Kind::UnreadablePicture, "gone"}, {});
    const chart::Chart last = distcharts::populationHistogram(odd, 0);
    QCOMPARE(last.notes.size(), 1);
    QVERIFY(last.notes[0].contains(QStringLiteral("14000")));
    QCOMPARE(last.y.log, false); // 3 beside 2: no need for logarithms
    const chart::Chart none = distcharts::populationHistogram(odd, 1);
    QVERIFY(none.empty());
    QVERIFY(none.emptyText.contains(QStringLiteral("Pas de résultat")));
}

QTEST_MAIN(TestDistribution)
#include "tst_distribution.moc"
