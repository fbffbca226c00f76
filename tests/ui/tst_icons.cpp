// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded icon collection: its PNG files against the drawings, the lazy cached lookup
// through the default factory, the names it refuses, and registration before main and clean-up.
#include "EmbeddedImages.h"
#include "IconDrawings.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtTest>

#include <stdexcept>

namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

QString picturePath(const char* name)
{
    return QStringLiteral(":/graniva/icons/") + QString::fromUtf8(name) + QStringLiteral(".png");
}

// Every pixel, the colour under a transparent one included, as drawn.
void compareWithDrawing(const QImage& image, const icongen::IconDrawing& drawing)
{
    QCOMPARE(image.size(), QSize(icongen::kIconSize, icongen::kIconSize));
    QVERIFY(image.hasAlphaChannel());
    const auto want = icongen::pixels(drawing);
    for (int y = 0; y < icongen::kIconSize; ++y)
        for (int x = 0; x < icongen::kIconSize; ++x)
            QCOMPARE(image.pixel(x, y), QRgb(want[std::size_t(y * icongen::kIconSize + x)]));
}

int registeredCollections()
{
    int n = 0;
    for (const MimeSourceFactory* sub : MimeSourceFactory::defaultFactory()->factories())
        if (dynamic_cast<const MimeSourceFactory_Graniva*>(sub) != nullptr)
            ++n;
    return n;
}

QImage solid(QRgb colour)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    // Must run before anything registers by hand: the static object did it before main.
    void initTestCase()
    {
        QCOMPARE(registeredCollections(), 1);
        QCOMPARE(MimeSourceFactory::defaultFactory()->factories().size(), std::size_t(1));
        QCOMPARE(MimeSourceFactory_Graniva::inflations(), 0L);
    }

    // Every test below starts from a freshly registered, empty collection.
    void init()
    {
        qCleanupImages_Graniva();
        qInitImages_Graniva();
    }

    // The folder holds one PNG per drawing and nothing else; the collection lists exactly those.
    void pictures()
    {
        QStringList drawn;
        for (const auto& drawing : icongen::drawings())
            drawn.append(QString::fromUtf8(drawing.name));
        drawn.sort();
        QCOMPARE(drawn.size(), 10);
        QCOMPARE(embeddedImageNames(), drawn);
        QStringList files;
        for (const QString& name : drawn)
            files.append(name + QStringLiteral(".png"));
        QCOMPARE(QDir(QStringLiteral(":/graniva/icons")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
    }

    void files_data()
    {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < icongen::drawings().size(); ++i)
            QTest::newRow(icongen::drawings()[i].name) << int(i);
    }

    // Each file is a PNG whose pixels are the drawing's, straight from the file (no lookup).
    void files()
    {
        QFETCH(int, index);
        const auto& drawing = icongen::drawings().at(std::size_t(index));
        QFile file(picturePath(drawing.name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(8) == kPngSignature);
        QImageReader reader(picturePath(drawing.name));
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        compareWithDrawing(image.convertToFormat(QImage::Format_ARGB32), drawing);
    }

    // Through the lookup: exact 0xAARRGGBB values (byte order), transparency kept, and no two
    // icons alike.
    void decodedPictures()
    {
        QList<QImage> seen;
        for (const auto& drawing : icongen::drawings()) {
            const QString name = QString::fromUtf8(drawing.name);
            const MimeSource* source = MimeSourceFactory::defaultFactory()->data(name);
            QVERIFY2(source != nullptr, qPrintable(name));
            const QImage& image = source->image();
            QCOMPARE(image.format(), QImage::Format_ARGB32);
            compareWithDrawing(image, drawing);
            int transparent = 0;
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    transparent += qAlpha(image.pixel(x, y)) == 0;
                    opaque += qAlpha(image.pixel(x, y)) == 255;
                }
            QVERIFY2(transparent > 0 && opaque > 0, qPrintable(name));
            for (const QImage& other : seen)
                QVERIFY2(other != image, qPrintable(name));
            seen.append(image);
        }
        QCOMPARE(MimeSourceFactory_Graniva::inflations() > 0, true);
    }

    void fileopenIsLazyAndCached()
    {
        const long before = MimeSourceFactory_Graniva::inflations();
        const QPixmap first = fromMimeSource(QStringLiteral("fileopen"));
        QCOMPARE(MimeSourceFactory_Graniva::inflations(), before + 1);
        QVERIFY(!first.isNull());
        QCOMPARE(first.size(), QSize(22, 22));
        QVERIFY(first.hasAlphaChannel());
        const QImage shown = first.toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(shown.pixel(21, 0)), 0);          // corner outside the folder
        QCOMPARE(shown.pixel(10, 12), QRgb(0xFFF8E060)); // folder front

        const MimeSource* stored = MimeSourceFactory::defaultFactory()->data(QStringLiteral("fileopen"));
        const QPixmap second = fromMimeSource(QStringLiteral("fileopen"));
        QCOMPARE(MimeSourceFactory_Graniva::inflations(), before + 1);
        QCOMPARE(second.toImage(), first.toImage());

        // Another name inflates once more and leaves the stored picture where it was.
        QVERIFY(!fromMimeSource(QStringLiteral("filesave")).isNull());
        QCOMPARE(MimeSourceFactory_Graniva::inflations(), before + 2);
        QCOMPARE(MimeSourceFactory::defaultFactory()->data(QStringLiteral("fileopen")), stored);
    }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("letter case") << QStringLiteral("FileOpen");
        QTest::newRow("upper case") << QStringLiteral("PRINT");
        QTest::newRow("trailing blank") << QStringLiteral("fileopen ");
        QTest::newRow("leading blank") << QStringLiteral(" print");
        QTest::newRow("prefix of a name") << QStringLiteral("file");
        QTest::newRow("name plus more") << QStringLiteral("filesaveas");
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("null") << QString();
        QTest::newRow("file name") << QStringLiteral("fileopen.png");
        QTest::newRow("path out of the folder and back") << QStringLiteral("../icons/print");
        QTest::newRow("path into the folder") << QStringLiteral("./print");
    }

    void refusedNames()
    {
        QFETCH(QString, name);
        const long before = MimeSourceFactory_Graniva::inflations();
        QVERIFY(fromMimeSource(name).isNull());
        QVERIFY(MimeSourceFactory::defaultFactory()->data(name) == nullptr);
        QCOMPARE(MimeSourceFactory_Graniva::inflations(), before);
    }

    void registration()
    {
        QCOMPARE(registeredCollections(), 1);
        QVERIFY(!fromMimeSource(QStringLiteral("print")).isNull());

        qInitImages_Graniva();
        QCOMPARE(MimeSourceFactory::defaultFactory()->factories().size(), std::size_t(1));

        qCleanupImages_Graniva();
        QCOMPARE(registeredCollections(), 0);
        QVERIFY(fromMimeSource(QStringLiteral("print")).isNull());
        qCleanupImages_Graniva();
        QCOMPARE(MimeSourceFactory::defaultFactory()->factories().size(), std::size_t(0));

        // A fresh instance: nothing cached from before, so the first request inflates again.
        qInitImages_Graniva();
        QCOMPARE(registeredCollections(), 1);
        const long before = MimeSourceFactory_Graniva::inflations();
        QVERIFY(!fromMimeSource(QStringLiteral("print")).isNull());
        QCOMPARE(MimeSourceFactory_Graniva::inflations(), before + 1);
    }

    // A map with a short row or an unknown character must stop the generator rather than
    // give a shifted or wrongly coloured picture.
    void malformedDrawingsAreRefused()
    {
        icongen::IconDrawing bad = icongen::drawings().at(1);
        QVERIFY(icongen::pixels(bad).size() == std::size_t(22 * 22));
        const char* shortRow = ".....................";
        const char* unknown = ".........?............";
        bad.rows[7] = shortRow;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, icongen::pixels(bad));
        bad.rows[7] = unknown;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, icongen::pixels(bad));
        bad.rows[7] = nullptr;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, icongen::pixels(bad));
    }

    // The factory layer: own store first, then sub-factories in the order added.
    void factoryLayer()
    {
        MimeSourceFactory top;
        MimeSourceFactory first;
        MimeSourceFactory second;
        first.setImage(QStringLiteral("a"), solid(0xFF0000FF));
        second.setImage(QStringLiteral("a"), solid(0xFF00FF00));
        second.setImage(QStringLiteral("b"), solid(0xFFFF0000));

        QVERIFY(top.data(QStringLiteral("a")) == nullptr);
        top.addFactory(&first);
        top.addFactory(&second);
        top.addFactory(&first); // already there
        top.addFactory(&top);   // itself: would loop forever
        QCOMPARE(top.factories().size(), std::size_t(2));

        QCOMPARE(top.data(QStringLiteral("a"))->image().pixel(0, 0), QRgb(0xFF0000FF));
        QCOMPARE(top.data(QStringLiteral("b"))->image().pixel(0, 0), QRgb(0xFFFF0000));
        QVERIFY(top.data(QStringLiteral("c")) == nullptr);

        top.setImage(QStringLiteral("a"), solid(0x80FFFFFF));
        QCOMPARE(top.data(QStringLiteral("a"))->image().pixel(0, 0), QRgb(0x80FFFFFF));
        QCOMPARE(fromMimeSource(QStringLiteral("a"), &top).size(), QSize(2, 2));
        top.setImage(QStringLiteral("a"), QImage()); // removes the own entry
        QCOMPARE(top.data(QStringLiteral("a"))->image().pixel(0, 0), QRgb(0xFF0000FF));

        top.removeFactory(&first);
        top.removeFactory(&first); // not there any more
        QCOMPARE(top.factories().size(), std::size_t(1));
        QCOMPARE(top.data(QStringLiteral("a"))->image().pixel(0, 0), QRgb(0xFF00FF00));
        QVERIFY(fromMimeSource(QStringLiteral("c"), &top).isNull());
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
