// SPDX-License-Identifier: GPL-3.0-or-later
// What opening a project is built from, without the window: previews made from the core
// decoder's pictures, and the status line of a failure.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <cstdlib>

#include "Fixture.h"
#include "ui/i18n/UiLanguage.h"
#include "ui/display/PreviewImage.h"
#include "ui/window/StatusText.h"

// Checks the two helpers that opening a project relies on: the preview picture and the failure
// line. The preview tests build pictures in memory with pattern() or a checkerboard, shrink or
// enlarge them through previewSize() and previewImage(), and compare the result with the toolkit's
// scaling or with a known grey. decodePreview() is then run on real files, one good and one cut
// short. The failure tests feed raw bytes to loadingErrorText() and compare whole lines, first
// without a width and then against font metrics. English is switched on before the tests, since
// the expected lines are literal English text.
class TestLoading : public QObject {
    Q_OBJECT
private slots:
    // The failure lines below are the English interface's.
    void initTestCase() { QVERIFY(uilang::useEnglish(true)); }
    // A slot ending in _data fills the table of the slot with the same name, which then runs once
    // per row.
    void previewSizeCoversTheBox_data();
    void previewSizeCoversTheBox();
    void previewMatchesTheToolkitsSmoothScaling_data();
    void previewMatchesTheToolkitsSmoothScaling();
    void previewAveragesFineDetail();
    void decodePreviewGivesTheDecodersVerdict();
    void failureLine_data();
    void failureLine();
    void failureLineFitsItsWidth();
};

namespace {

// Smooth ramps in red and green show errors in averaging, and the blue tiles add sharp edges,
// where two scalers differ the most.
ImgCouleur pattern(int w, int h)
{
    ImgCouleur img(static_cast<unsigned>(w), static_cast<unsigned>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Multiplying before dividing keeps the ramp in integers: for w = 2400, x = 1200 gives
            // 127 and the last column gives 254.
            const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / w);
            const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / h);
            // Tiles are 37 x 53 pixels: (37, 0) adds up to 1 and gives 200, while (37, 53) adds up
            // to 2 and gives 30.
            const std::uint32_t b = static_cast<std::uint32_t>(((x / 37) + (y / 53)) % 2 ? 200 : 30);
            img.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                (r << 16) | (g << 8) | b;
        }
    return img;
}

// Copies pixel by pixel, so the reference picture owes nothing to the conversion under test.
QImage asQImage(const ImgCouleur& img)
{
    QImage out(img.width, img.height, QImage::Format_RGB32);
    // The core picture holds 0xRRGGBB, so the top byte is set to make the pixel opaque.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            out.setPixel(x, y, img.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                        static_cast<std::size_t>(x)] | 0xFF000000u);
    return out;
}

} // namespace

void TestLoading::previewSizeCoversTheBox_data()
{
    // The larger of the two scale factors wins, so the box is covered: for 4000 x 3000 it is 491 /
    // 4000, and 3000 rows become 368.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("expected");
    // The window's preview box is 491 x 111.
    QTest::newRow("4000 x 3000") << QSize(4000, 3000) << QSize(491, 368);
    QTest::newRow("small, enlarged") << QSize(160, 120) << QSize(491, 368);
    // Here the height decides: 111 / 1000 turns 10000 columns into 1110.
    QTest::newRow("very wide") << QSize(10000, 1000) << QSize(1110, 111);
    // Covering the box would need a factor of 55.5 and 5,550,000 columns; the width is cut to 4096
    // and the height stays 111.
    QTest::newRow("a line of pixels: no side above 4096") << QSize(100000, 2) << QSize(4096, 111);
    // QSize() is the invalid size, -1 x -1, which differs from 0 x 0.
    QTest::newRow("empty") << QSize(0, 0) << QSize();
}

void TestLoading::previewSizeCoversTheBox()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, expected);
    QCOMPARE(previewSize(picture, QSize(491, 111)), expected);
}

void TestLoading::previewMatchesTheToolkitsSmoothScaling_data()
{
    QTest::addColumn<QSize>("picture");
    // Two limits are needed: a shifted edge gives a few large differences with a tiny mean, while
    // a general colour shift gives a small maximum with a high mean.
    QTest::addColumn<double>("meanTolerance"); // mean of the largest channel difference per pixel
    QTest::addColumn<int>("tolerance");        // largest channel difference anywhere
    QTest::newRow("at most twice the preview: the toolkit's own scaling") << QSize(700, 500) << 0.0 << 0;
    QTest::newRow("enlarged") << QSize(160, 120) << 0.0 << 0;
    // Block means first: the same picture, a sharp edge at most a fraction of a pixel away.
    QTest::newRow("averaged over blocks first") << QSize(2400, 1800) << 1.0 << 40;
}

void TestLoading::previewMatchesTheToolkitsSmoothScaling()
{
    QFETCH(QSize, picture);
    QFETCH(double, meanTolerance);
    QFETCH(int, tolerance);
    const ImgCouleur img = pattern(picture.width(), picture.height());
    const QSize size = previewSize(picture, QSize(491, 111));
    const QImage preview = previewImage(img, size);
    // The size already has the right proportions up to rounding, so the ratio is ignored here to
    // get exactly the same dimensions.
    const QImage reference = asQImage(img).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(preview.size(), size);
    int worst = 0;
    double sum = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = preview.pixel(x, y), b = reference.pixel(x, y);
            // The worst of the three channels counts, so an error in blue alone is not diluted by
            // red and green.
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            sum += d;
            worst = std::max(worst, d);
        }
    const double mean = sum / (size.width() * size.height());
    QVERIFY2(mean <= meanTolerance && worst <= tolerance,
             qPrintable(QString("mean difference %1, largest %2").arg(mean).arg(worst)));
}

void TestLoading::previewAveragesFineDetail()
{
    // A one-pixel checkerboard is grey from afar; picking pixels would show black or white.
    const int w = 4000, h = 3000;
    ImgCouleur board(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            board.data[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = (x + y) % 2 ? 0xFFFFFFu : 0u;
    // One preview pixel covers about 8 x 8 board pixels, half of them white, so the true mean is
    // 127.5.
    const QImage preview = previewImage(board, QSize(491, 368));
    // The corners are included because a block cut off at the picture's edge could be averaged
    // wrongly.
    for (const QPoint p : {QPoint(0, 0), QPoint(245, 184), QPoint(490, 367), QPoint(101, 7)})
        QVERIFY2(std::abs(qGray(preview.pixel(p)) - 128) <= 2, qPrintable(QString::number(qGray(preview.pixel(p)))));
}

void TestLoading::decodePreviewGivesTheDecodersVerdict()
{
    Fixture fx;
    Fixture::writeColour("good.ppm", 90, 60, 0x336699u);
    // The cut file keeps the beginning of the good one, so the failure comes from missing data and
    // not from an unknown format.
    Fixture::writeText("cut.ppm", Fixture::readText("good.ppm").left(3000));
    QImage preview;
    std::string why;
    QVERIFY(decodePreview("good.ppm", QSize(491, 111), preview, why));
    // 60 rows times 491 / 90 is 327.3, cut to 327.
    QCOMPARE(preview.size(), QSize(491, 327));
    QCOMPARE(preview.pixel(200, 100), qRgb(0x33, 0x66, 0x99));

    // A failed decode must leave the caller's picture as it was; this copy is what it is compared
    // with.
    const QImage kept = preview;
    QVERIFY(!decodePreview("cut.ppm", QSize(491, 111), preview, why));
    QVERIFY2(why.find("cut.ppm") != std::string::npos && why.find("truncated") != std::string::npos, why.c_str());
    QCOMPARE(preview, kept);
}

void TestLoading::failureLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QString>("expected");

    // The line already names the file, so the reason's "cannot open" part with the same name is
    // dropped.
    QTest::newRow("the reason names the file once")
        << QByteArray("./a.ppm") << QByteArray("cannot open './a.ppm': No such file or directory")
        << "Error when loading ./a.ppm: No such file or directory";
    // The quoted name becomes "the file", because the line has just given it.
    QTest::newRow("other reasons say the file")
        << QByteArray("./a.jpg") << QByteArray("cannot decode './a.jpg': Corrupt JPEG")
        << "Error when loading ./a.jpg: cannot decode the file: Corrupt JPEG";
    // 'q.prj' is not the file being loaded, so its name must survive.
    QTest::newRow("another file in the reason stays")
        << QByteArray("p.prj") << QByteArray("no line 2 of 'q.prj'") << "Error when loading p.prj: no line 2 of 'q.prj'";
    // Tabs, newlines and stray bytes come out as visible \xNN text; the name is still recognised
    // inside the reason.
    QTest::newRow("control characters and bytes that are not UTF-8")
        << QByteArray("a\tb\n\xFF.ppm") << QByteArray("'a\tb\n\xFF.ppm' is damaged (chunk '\xAB\x01')")
        << "Error when loading a\\x09b\\x0A\\xFF.ppm: the file is damaged (chunk '\\xAB\\x01')";
    // 97 characters shrink to 48: 23 from the start, the ellipsis and 24 from the end, so the file
    // name stays readable.
    const QByteArray longPath = "/data/" + QByteArray(80, 'x') + "/before.jpg";
    QTest::newRow("a long path loses its middle")
        << longPath << "'" + longPath + "' is empty"
        << "Error when loading /data/" + QString(17, 'x') + QChar(0x2026) + QString(13, 'x') + "/before.jpg: the file is empty";
    // Each accent takes two bytes, 120 in all; the cut counts 60 characters and keeps 23 + 1 + 24.
    QByteArray accents;
    for (int i = 0; i < 60; ++i)
        accents += "\xC3\xA9";
    QTest::newRow("a character is one character, whatever its bytes")
        << accents << QByteArray("gone")
        << "Error when loading " + QString(23, QChar(0xE9)) + QChar(0x2026) + QString(24, QChar(0xE9)) + ": gone";
}

void TestLoading::failureLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, reason);
    QFETCH(QString, expected);
    const QString line = loadingErrorText(file.toStdString(), reason.toStdString());
    QCOMPARE(line, expected);
    // U+FFFD would mean that bad bytes were decoded as text or a character was cut in two.
    QVERIFY(!line.contains(QChar(0xFFFD)));
}

void TestLoading::failureLineFitsItsWidth()
{
    const std::string file = "/home/someone/" + std::string(100, 'x') + "/before rain.jpg";
    const std::string reason = "cannot open '" + file + "': No such file or directory";
    const QFontMetrics metrics(QGuiApplication::font());
    const QString end = QStringLiteral(" rain.jpg: No such file or directory");

    // Spare width does not lengthen the line beyond the form made without metrics.
    const QString roomy = loadingErrorText(file, reason, metrics, 5000);
    QCOMPARE(roomy, loadingErrorText(file, reason));

    // The limit is taken from the measured line, so the test holds with whatever font the platform
    // supplies.
    const int width = metrics.horizontalAdvance(roomy) * 3 / 4;
    const QString fitted = loadingErrorText(file, reason, metrics, width);
    QVERIFY2(metrics.horizontalAdvance(fitted) <= width, qPrintable(fitted));
    QVERIFY(fitted.startsWith(QStringLiteral("Error when loading /home/")) && fitted.endsWith(end));
    QVERIFY(fitted.contains(QChar(0x2026)));

    // No room at all: the name keeps its shortest form, the reason stays whole.
    const QString narrow = loadingErrorText(file, reason, metrics, 10);
    // "Error when loading " is 19 characters long, so the name runs from there to the colon before
    // the reason.
    const QString name = narrow.mid(19, narrow.indexOf(QStringLiteral(": No such")) - 19);
    QCOMPARE(std::size_t(name.size()), kStatusPathMinChars);
    QVERIFY(narrow.endsWith(end));
}

// The application object made here is also what the font metrics need.
QTEST_MAIN(TestLoading)
#include "tst_loading.moc"
