// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded icon collection: the table's blobs, the lazy cached lookup through the default
// factory, the names it refuses, and registration before main and clean-up.
#include "EmbeddedImages.h"
#include "IconDrawings.h"

#include <QtTest>

#include <cstring>
#include <stdexcept>

namespace {

int tableSize()
{
    int n = 0;
    while (embed_image_vec[n].data != nullptr)
        ++n;
    return n;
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

    void table()
    {
        const char* const expected[] = {"filenew",  "fileopen", "filesave",  "print",
                                        "undo",     "redo",     "editcut",   "editcopy",
                                        "editpaste", "searchfind"};
        QCOMPARE(tableSize(), 10);
        for (int i = 0; i < 10; ++i) {
            const EmbeddedImage& r = embed_image_vec[i];
            QCOMPARE(QByteArray(r.name), QByteArray(expected[i]));
            QCOMPARE(r.width, 22);
            QCOMPARE(r.height, 22);
            QCOMPARE(r.depth, 32);
            QCOMPARE(r.numColors, 0);
            QVERIFY(r.colorTable == nullptr);
            QVERIFY(r.alpha);
        }
        const EmbeddedImage& end = embed_image_vec[10];
        QVERIFY(end.width == 0 && end.height == 0 && end.depth == 0 && end.data == nullptr
                && end.compressed == 0 && end.numColors == 0 && end.colorTable == nullptr
                && !end.alpha && end.name == nullptr);
    }

    void blobs_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < tableSize(); ++i)
            QTest::newRow(embed_image_vec[i].name) << i;
    }

    // The length prefix says 1936, the zlib stream inflates to exactly that, the length field
    // is the whole blob (one byte less no longer inflates), and the pixels are the drawing's.
    void blobs()
    {
        QFETCH(int, index);
        const EmbeddedImage& r = embed_image_vec[index];
        QVERIFY(r.compressed > 6);
        const unsigned long announced = (unsigned long)r.data[0] << 24 | (unsigned long)r.data[1] << 16
                                        | (unsigned long)r.data[2] << 8 | r.data[3];
        QCOMPARE(announced, 1936UL);
        QCOMPARE(r.data[4] & 0x0F, 8); // zlib header: deflate method

        const QByteArray raw = qUncompress(r.data, qsizetype(r.compressed));
        QCOMPARE(raw.size(), qsizetype(announced));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^qUncompress")));
        QVERIFY(qUncompress(r.data, qsizetype(r.compressed) - 1).isEmpty());

        const auto& drawing = icongen::drawings().at(std::size_t(index));
        QCOMPARE(QByteArray(drawing.name), QByteArray(r.name));
        const std::vector<unsigned char> expected = icongen::pixelBytes(drawing);
        QVERIFY(raw == QByteArray(reinterpret_cast<const char*>(expected.data()),
                                  qsizetype(expected.size())));
    }

    // Through the lookup: exact 0xAARRGGBB values (byte order), transparency kept, and no two
    // icons alike.
    void decodedPictures()
    {
        QList<QImage> seen;
        for (int i = 0; i < tableSize(); ++i) {
            const QString name = QString::fromUtf8(embed_image_vec[i].name);
            const MimeSource* source = MimeSourceFactory::defaultFactory()->data(name);
            QVERIFY2(source != nullptr, qPrintable(name));
            const QImage& image = source->image();
            QCOMPARE(image.size(), QSize(22, 22));
            QVERIFY(image.hasAlphaChannel());
            const auto want = icongen::pixels(icongen::drawings().at(std::size_t(i)));
            int transparent = 0;
            int opaque = 0;
            for (int y = 0; y < 22; ++y)
                for (int x = 0; x < 22; ++x) {
                    const QRgb got = image.pixel(x, y);
                    QCOMPARE(got, QRgb(want[std::size_t(y * 22 + x)]));
                    transparent += qAlpha(got) == 0;
                    opaque += qAlpha(got) == 255;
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
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, icongen::pixelBytes(bad));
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
