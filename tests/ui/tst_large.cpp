// SPDX-License-Identifier: GPL-3.0-or-later
// A project above the toolkit's image size limit, opened in the window, analysed and gathered.
// It runs the two worker threads on 40 megapixels each: slow under the sanitizers, so it has a
// program of its own.
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

#include "WindowHelpers.h"
#include "ui/results/MyDialog.h"
#include "ui/results/dialog.h"

class TestLarge : public QObject {
    Q_OBJECT
private slots:
    void fortyMegapixelProject();
};

// Above the toolkit's image allocation limit (128 MB, about 33 megapixels in 32 bits).
void TestLarge::fortyMegapixelProject()
{
    Fixture fx;
    fx.writeDefaultProject();
    // Dark on the left, bright on the right: the preview must show that picture.
    const int w = 7300, h = 5480;
    {
        GreyImage big(static_cast<unsigned>(w), static_cast<unsigned>(h), 40);
        for (int y = 0; y < h; ++y)
            std::fill_n(big.data + static_cast<std::size_t>(y) * w + w / 2, w - w / 2, 220);
        QVERIFY(big.save("VX_project/big.pgm", "PGM"));
    }
    Fixture::writeText("VX_project/big.prj", "./VX_project/big.pgm\n./VX_project/big.pgm\n");
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    fake.fileAnswer = QStringLiteral("VX_project/big.prj");
    f->fileOpen();

    QCOMPARE(f->statusBar()->currentMessage(), shownStatus("VX_project/big.prj loaded "));
    QCOMPARE(Fixture::readText("res/cur_proj"), Fixture::platformText("./VX_project/big.pgm\n./VX_project/big.pgm\n"));
    for (QLabel* label : {win.preview(0), win.preview(1)}) {
        const QImage preview = label->pixmap().toImage();
        QCOMPARE(preview.size(), QSize(w, h).scaled(label->size(), Qt::KeepAspectRatioByExpanding));
        QCOMPARE(qGray(preview.pixel(5, preview.height() / 2)), 40);
        QCOMPARE(qGray(preview.pixel(preview.width() - 5, preview.height() / 2)), 220);
    }
    // The workers analyse it, and the processing action shows its results.
    f->traitementProcederAction_activated();
    QVERIFY2(!win.statistics().contains(QStringLiteral("illisible")) &&
                 !win.statistics().contains(QStringLiteral("absents")),
             qPrintable(win.statistics()));
    const QPixmap* grey = win.resultPicture(0);
    QVERIFY(grey && grey->size() == QSize(w / 2, h / 2));
}

QTEST_MAIN(TestLarge)
#include "tst_large.moc"
