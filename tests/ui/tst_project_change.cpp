// SPDX-License-Identifier: GPL-3.0-or-later
// What opening another project or choosing other settings leaves of the previous figures: the
// result dialog and the viewers closed and emptied, every block of figures naming its project
// and its settings and marked once it is no longer the current one (in either language), the
// save folder forgotten; and the viewer of a picture whose name is not UTF-8.
#include <QPointer>
#include <QStatusBar>
#include <QTableWidget>
#include <QtTest>

#include <cstdio>

#include "FakeDialogs.h"
#include "Fixture.h"
#include "WindowHelpers.h"
#include "ui/charts/ChartWidget.h"
#include "ui/results/DistributionPage.h"
#include "ui/results/HistoPop.h"
#include "ui/results/MyDialog.h"
#include "ui/results/dialog.h"

class TestProjectChange : public QObject {
    Q_OBJECT
private slots:
    void openingEmptiesTheResultsAndMarksTheFigures();
    void marksSurviveALanguageSwitch_data();
    void marksSurviveALanguageSwitch();
    void openingForgetsTheSaveFolder();
    void previewViewerDecodesTheFileName();
};

namespace {

const QString kProjectMark = QString::fromUtf8("Autre projet ouvert : les chiffres ci-dessus viennent du projet précédent.");
const QString kSettingsMark = QString::fromUtf8("Paramètres modifiés : les chiffres ci-dessus viennent des paramètres précédents. "
                                                "Choisissez Proceder pour ceux des nouveaux.");

// The default project, and a second one of other pictures.
void writeTwoProjects(Fixture& fx)
{
    fx.writeDefaultProject();
    Fixture::writeGrains(QStringLiteral("VX_project/b1.ppm"), 200, 150, 9, 8);
    Fixture::writeGrains(QStringLiteral("VX_project/b2.ppm"), 200, 150, 4, 8);
    Fixture::writeText(QStringLiteral("VX_project/other.prj"), "./VX_project/b1.ppm\n./VX_project/b2.ppm\n");
}

void openOther(Form1& form, FakeDialogs& fake)
{
    fake.fileAnswer = QStringLiteral("VX_project/other.prj");
    form.fileOpen();
}

bool gone(const QPointer<PictureViewer>& viewer)
{
    return viewer.isNull() || !viewer->isVisible();
}

} // namespace

void TestProjectChange::openingEmptiesTheResultsAndMarksTheFigures()
{
    Fixture fx;
    writeTwoProjects(fx);
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    const QPointer<PictureViewer> preview = f->openPreviewViewer(0);
    f->traitementProcederAction_activated();
    dialog* d = win.resultDialog();
    const QPointer<PictureViewer> result = d->openEvolutionViewer(2);
    QVERIFY(preview && result && d->isVisible());

    const QString first = win.statistics();
    const QString evolution = win.evolutionReport();

    openOther(*f, fake);
    QCOMPARE(win.picturePath(0), QStringLiteral("./VX_project/b1.ppm"));
    // Nothing of the previous project is left open or filled.
    QVERIFY(!d->isVisible());
    QTRY_VERIFY(gone(preview));
    QTRY_VERIFY(gone(result));
    for (int slot = 0; slot < 4; ++slot)
        QVERIFY2(!d->evolutionPage->getPixmap(slot), qPrintable(QString::number(slot)));
    QVERIFY(d->histogramPage->chart(0)->chart().empty());
    QVERIFY(d->histogramPage->chart(1)->chart().empty());
    QCOMPARE(d->distributionPage->table->rowCount(), 0);
    QVERIFY(d->resultGrey(0).isNull() && d->resultRegions(1).isNull());
    // The block names its project first and ends with its settings, on both pages.
    for (const QString& text : {first, evolution}) {
        QVERIFY2(text.startsWith(QStringLiteral("Projet : ./VX_project/proj1.prj\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nImage avant pluies: seuil du chapeau haut de forme 50, élément 13")),
                 qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("\nEchelle: pixels")));
    }
    // Its figures stay, marked as the previous project's.
    QCOMPARE(win.statistics(), first + "\n" + kProjectMark);
    QCOMPARE(win.evolutionReport(), evolution + "\n" + kProjectMark);

    // The new project's block follows, named and unmarked.
    f->traitementProcederAction_activated();
    const QString both = win.statistics();
    QVERIFY2(both.startsWith(first + "\n" + kProjectMark + "\nProjet : VX_project/other.prj\nAvant erosion"),
             qPrintable(both));
    QCOMPARE(both.count(kProjectMark), 1);
    QVERIFY(both.endsWith(QStringLiteral("\nEchelle: pixels")));
    QVERIFY(win.evolutionReport().startsWith(evolution + "\n" + kProjectMark + "\nProjet : VX_project/other.prj\n"));
    QVERIFY(d->evolutionPage->getPixmap(0));
}

void TestProjectChange::marksSurviveALanguageSwitch_data()
{
    QTest::addColumn<bool>("otherProject"); // else other settings
    QTest::addColumn<QString>("french");
    QTest::addColumn<QString>("english");
    QTest::newRow("other settings") << false << kSettingsMark
                                    << QStringLiteral("Settings changed: the figures above come from the previous "
                                                      "settings. Choose Execute for the new ones.");
    QTest::newRow("another project") << true << kProjectMark
                                     << QStringLiteral("Another project opened: the figures above come from the "
                                                       "previous project.");
}

void TestProjectChange::marksSurviveALanguageSwitch()
{
    QFETCH(bool, otherProject);
    QFETCH(QString, french);
    QFETCH(QString, english);
    Fixture fx;
    writeTwoProjects(fx);
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    f->traitementProcederAction_activated();
    if (otherProject) {
        openOther(*f, fake);
    } else {
        UiSettings s;
        s.params.pictures[0].topHatThreshold = 30;
        f->applySettings(s);
        f->applySettings(s); // the same again: no second mark
    }
    QVERIFY2(win.statistics().endsWith("\n" + french), qPrintable(win.statistics()));
    QCOMPARE(win.statistics().count(french), 1);

    f->english();
    for (const QString& text : {win.statistics(), win.evolutionReport()}) {
        QVERIFY2(text.endsWith("\n" + english), qPrintable(text));
        QVERIFY(text.startsWith(QStringLiteral("Project: ./VX_project/proj1.prj\n")));
        QVERIFY(text.contains(QStringLiteral("\nPicture before rain: top-hat threshold 50, element 13")));
    }
    f->french();
    QVERIFY2(win.statistics().endsWith("\n" + french), qPrintable(win.statistics()));
    QVERIFY(win.evolutionReport().endsWith("\n" + french));

    // The block of the new settings or project names them and carries no mark.
    f->traitementProcederAction_activated();
    const QString text = win.statistics();
    const qsizetype second = text.indexOf(QStringLiteral("Projet : "), 1);
    QVERIFY(second > 0);
    const QString newest = text.mid(second);
    QVERIFY2(!newest.contains(french), qPrintable(newest));
    QVERIFY(newest.contains(otherProject ? QStringLiteral("seuil du chapeau haut de forme 50")
                                         : QStringLiteral("seuil du chapeau haut de forme 30")));
}

void TestProjectChange::openingForgetsTheSaveFolder()
{
    Fixture fx;
    writeTwoProjects(fx);
    FakeDialogs fake;
    auto f = makeWindow(fake);
    f->traitementProcederAction_activated();
    fake.folderAnswer = fx.path(QStringLiteral("first"));
    f->fileSave();
    QCOMPARE(fake.folderCalls, 1);
    const QByteArray firstJson = Fixture::readText(QStringLiteral("first/result.json"));
    QVERIFY(firstJson.contains("before.ppm"));

    openOther(*f, fake);
    QVERIFY(f->saveFolder().isEmpty());
    f->traitementProcederAction_activated();
    fake.folderAnswer = fx.path(QStringLiteral("second"));
    f->fileSave(); // Ctrl+S asks again, and the first project's bundle stays its own
    QCOMPARE(fake.folderCalls, 2);
    QCOMPARE(Fixture::readText(QStringLiteral("first/result.json")), firstJson);
    QVERIFY(Fixture::readText(QStringLiteral("second/result.json")).contains("b1.ppm"));
    QCOMPARE(f->saveFolder(), fx.path(QStringLiteral("second")));
}

void TestProjectChange::previewViewerDecodesTheFileName()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names are UTF-16: there is no name that is not UTF-8");
#else
    // Latin-1 "é": a name that is not UTF-8, made with the raw bytes; the fixture's folder cannot
    // remove it (its name has no QString form), so it goes first.
    const QByteArray latin1 = "./VX_project/gr\xE9s.ppm";
    struct Cleanup {
        QByteArray name;
        ~Cleanup() { std::remove(name.constData()); }
    };
    Fixture fx;
    const Cleanup cleanup{latin1};
    fx.writeDefaultProject();
    Fixture::writeGrains(QStringLiteral("VX_project/latin1.ppm"), 130, 90, 6, 7);
    QCOMPARE(std::rename("VX_project/latin1.ppm", latin1.constData()), 0);
    Fixture::writeText(QStringLiteral("VX_project/proj1.prj"), latin1 + "\n./VX_project/after.ppm\n");
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    QCOMPARE(win.picturePath(0), QStringLiteral("./VX_project/gr\\xE9s.ppm"));

    PictureViewer* viewer = f->openPreviewViewer(0);
    QVERIFY(viewer);
    // The picture itself, not its preview (whose size is the preview box's).
    QCOMPARE(viewer->pictureSize(), QSize(130, 90));
    QVERIFY(win.previewPixmap(0).size() != QSize(130, 90));
    QVERIFY(viewer->windowTitle().contains(QStringLiteral("gr\\xE9s.ppm")));
#endif
}

QTEST_MAIN(TestProjectChange)
#include "tst_project_change.moc"
