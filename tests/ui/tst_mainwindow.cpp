// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, the processing action and opening a project (its outcomes one by
// one are in tst_open). These tests run the two worker threads.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <QAbstractTextDocumentLayout>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScrollBar>

#include <algorithm>

#include "WindowHelpers.h"
#include "analysis/chain/DetectionChain.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/DistributionCharts.h"
#include "ui/results/DistributionPage.h"
#include "ui/results/HistoPop.h"
#include "ui/results/MyDialog.h"
#include "ui/viewer/PictureViewer.h"
#include "ui/window/StageProgress.h"
#include "ui/viewer/TiledPictureItem.h"
#include "ui/window/Texts.h"
#include "ui/results/dialog.h"

// Runs the real window on small projects written to disk, with scripted answers in place of the
// file dialogs. Creating the window or opening a project starts two workers, which leave their
// figures and pictures in res/; the processing action waits for them, shows the figures, fills the
// result dialog and deletes the files. Tests that plant their own result files must first wait for
// the workers and clear res/, or a worker could overwrite them. Expected texts are either spelled
// out by the helpers below or computed by running the same analysis chain in the test. A worker's
// token is free, with a count of 1, once its run is over.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startUp();
    void inertEntries();
    void procederGathersAndDeletes();
    void procederSecondCallOnlyShows();
    void procederOnRealResults_data();
    void procederOnRealResults();
    void reportCases_data();
    void reportCases();
    void openThreeLineProjectAndGatherAgain();
    void openWhileWorkersRun();
    void missingRunDirectory();
    void closingWindowEndsLoopWithDialogOpen();
    void layoutGrowsWithTheWindow();
    void picturesKeepTheirAspect_data();
    void picturesKeepTheirAspect();
    void procederDuringARunKeepsServing();
    void statisticsShowTheNewestBlock();
    void viewersFromTheWindowAndTheResults();
};

namespace {

// The rule between the two blocks, with its line breaks; another test counts this run of 33
// dashes, so both must change together.
const QString kSeparator = QStringLiteral("\n") + QString(33, QLatin1Char('-')) + QStringLiteral("\n");

// The four numbers follow the order of the lines in a report file: region count, biggest volume,
// its diameter, mean volume. The text ends without a newline, so callers add their own.
QString blockText(const QString& title, const QString& firstLabel, int n, int b, int r, int m)
{
    return title + "\n" + firstLabel + QString::number(n) + "\n" +
           QStringLiteral("Plus gros volume de grains détécté (en pixel): ") + QString::number(b) +
           "\n" + QStringLiteral("Diamètre de la plus grosse region (en pixels): ") +
           QString::number(r) + "\n" +
           QStringLiteral("Moyenne des volumes des régions (en pixels): ") + QString::number(m);
}

// The count label differs by an accent between the two blocks, so it is passed in rather than
// shared.
QString firstBlock(int n, int b, int r, int m)
{
    return blockText(QStringLiteral("Avant erosion par la pluie: "),
                     QStringLiteral("Nombre total de grains détéctés: "), n, b, r, m);
}

QString secondBlock(int n, int b, int r, int m)
{
    return blockText(QStringLiteral("Après erosion par la pluie: "),
                     QStringLiteral("Nombre total de grains détectés: "), n, b, r, m);
}

// The evolution block as the window shows it: a figure in percent, a gap in words, the
// population line saying what it counts and the line on how to read it.
QString evolutionText(const QString& population, const QString& biggest, const QString& mean)
{
    // A ratio such as "75" gets its percent sign here; a gap that starts with "non " is a sentence
    // and stays bare.
    const auto shown = [](const QString& v) { return v.startsWith(QStringLiteral("non ")) ? v : v + QStringLiteral(" %"); };
    return QStringLiteral("Constats sur évolution des populations de grains:\n"
                          "Evolution de la population de grains: ") +
           shown(population) + QStringLiteral(" (toutes les régions détectées)\nEvolution du plus gros grain: ") +
           shown(biggest) + QStringLiteral("\nEvolution de la moyenne du volume (en pixels) des grains: ") + shown(mean) +
           QStringLiteral("\n(après / avant pluies ; 100 % = inchangé)");
}

// Lines of a text area whose paragraphs are bold.
QStringList boldLines(QTextEdit* edit)
{
    // Judges a line by its first run of characters. An empty paragraph has no run, so that is
    // checked before the fragment is read.
    QStringList out;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty() && b.begin() != b.end() &&
            b.begin().fragment().charFormat().fontWeight() == QFont::Bold)
            out << b.text();
    return out;
}

QString status(Form1& f)
{
    return f.statusBar()->currentMessage();
}

} // namespace

// Pins down the state right after construction, before the workers are waited for: names, menus,
// icons, pictures, the project file and the hidden result dialog.
void TestMainWindow::startUp()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    std::string printed;
    auto f = makeWindow(fake, &printed);
    const WindowProbe win(*f);

    QCOMPARE(QString::fromStdString(printed), QString("avial 0=1\n"));
    // A lower bound, because the layout may ask for more room than the designed 532 x 522.
    QVERIFY(f->width() >= 532 && f->height() >= 522);
    QCOMPARE(f->objectName(), QString("Form1"));
    QCOMPARE(f->windowTitle(), QString("Projet de traitement d'image: chapeau haut de forme"));
    QCOMPARE(f->centralWidget()->objectName(), QString("qt_central_widget"));

    // The parent column matters as much as the name: the text area must sit inside the statistics
    // box, the others directly in the central widget.
    struct W { const char* name; QWidget* widget; QWidget* parent; };
    const W widgets[] = {
        {"pix2", win.preview(1), f->centralWidget()},
        {"stats", win.statisticsBox(), f->centralWidget()},
        {"statText", win.statisticsArea(), win.statisticsBox()},
        {"pix1", win.preview(0), f->centralWidget()},
    };
    for (const W& w : widgets) {
        QCOMPARE(w.widget->objectName(), QString(w.name));
        QCOMPARE(w.widget->parentWidget(), w.parent);
    }
    QCOMPARE(win.caption(0)->text(), QString("Image avant pluies"));
    QCOMPARE(win.caption(1)->text(), QStringLiteral("Image après pluies"));
    QVERIFY(win.statisticsArea()->isReadOnly());
    QCOMPARE(win.statisticsArea()->frameShape(), QFrame::NoFrame);
    QCOMPARE(win.statisticsArea()->frameShadow(), QFrame::Plain);
    QCOMPARE(win.menuBar()->objectName(), QString("MenuBar"));
    QCOMPARE(f->menuBar(), win.menuBar());

    // A few cells of the statistics palette where the three groups differ.
    const QPalette pal = win.statisticsArea()->palette();
    QCOMPARE(pal.color(QPalette::Disabled, QPalette::Text), QColor(118, 116, 108));
    // The inactive highlight has the same colour as the active window background, unlike the blue
    // of the active one, so the groups cannot be filled from a single set of colours.
    QCOMPARE(pal.color(QPalette::Inactive, QPalette::Highlight), QColor(236, 233, 216));
    QCOMPARE(pal.color(QPalette::Active, QPalette::Highlight), QColor(49, 106, 197));
    QCOMPARE(pal.color(QPalette::Inactive, QPalette::HighlightedText), QColor(0, 0, 0));
    QCOMPARE(pal.color(QPalette::Disabled, QPalette::Midlight), QColor(245, 244, 235));
    QCOMPARE(pal.color(QPalette::Disabled, QPalette::Shadow), QColor(0, 0, 0));
    // The base is one step of blue away from the window colour, 215 against 216, so the two roles
    // must not be merged.
    QCOMPARE(pal.color(QPalette::Active, QPalette::Base), QColor(236, 233, 215));
    QCOMPARE(pal.color(QPalette::Active, QPalette::Window), QColor(236, 233, 216));

    // Menus: identifiers 1-4, entries in order ("-" a separator), French titles.
    struct M { int id; QMenu* menu; const char* title; QStringList entries; };
    // The entries are compared by object name, which does not change with the interface language;
    // the titles are the French ones.
    const M menus[] = {
        {1, win.menu(1), "Fichier",
         {"fileOpenAction", "fileSaveAction", "fileSaveAsAction", "fileExportAction", "fileExportIdsAction", "-", "filePrintAction", "-",
          "fileExitAction"}},
        {2, win.menu(2), "Traitement", {"traitementProcederAction", "traitementIntermdiairesAction", "traitementCancelAction", "-", "traitementSettingsAction"}},
        {3, win.menu(3), "Aide", {"helpContentsAction", "helpIndexAction", "-", "helpAboutAction"}},
        {4, win.menu(4), "Langue", {"frenchAction", "englishAction"}},
    };
    QCOMPARE(win.menuBar()->actions().size(), 4);
    for (const M& m : menus) {
        QAction* item = f->findMenuItem(m.id);
        QVERIFY(item);
        QCOMPARE(item->menu(), m.menu);
        // Identifiers start at 1 and positions at 0, so menu 3 is found at position 2.
        QCOMPARE(win.menuBar()->actions().at(m.id - 1), item);
        QCOMPARE(item->text(), QString(m.title));
        QStringList entries;
        for (QAction* a : m.menu->actions())
            entries << (a->isSeparator() ? QString("-") : a->objectName());
        QCOMPARE(entries, m.entries);
    }
    // Identifiers just outside 1 to 4 must give null rather than a neighbouring menu.
    QVERIFY(f->findMenuItem(0) == nullptr && f->findMenuItem(5) == nullptr);

    // Icons from the embedded collection: open, save, save-as (the save picture) and print only.
    const auto iconImage = [](QAction* a) { return a->icon().pixmap(22, 22).toImage(); };
    using enum WindowAction;
    for (QAction* a : {win.action(Open), win.action(Save), win.action(SaveAs), win.action(Print)})
        QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
    QCOMPARE(iconImage(win.action(SaveAs)), iconImage(win.action(Save)));
    QVERIFY(iconImage(win.action(Open)) != iconImage(win.action(Save)));
    QVERIFY(iconImage(win.action(Print)) != iconImage(win.action(Save)));
    for (WindowAction plain : {Exit, French, English, HelpContents, HelpIndex, About, Proceed, Intermediate, Settings})
        QVERIFY2(win.action(plain)->icon().isNull(), qPrintable(win.action(plain)->objectName()));

    QVERIFY(!win.previewPixmap(0).isNull());
    QVERIFY(!win.previewPixmap(1).isNull());
    QCOMPARE(win.picturePath(0), QString("./VX_project/before.ppm"));
    QCOMPARE(win.picturePath(1), QString("./VX_project/after.ppm"));
    // The current project file is written at start-up, before the processing action runs.
    QCOMPARE(Fixture::readText("res/cur_proj"),
             Fixture::platformText("./VX_project/before.ppm\n./VX_project/after.ppm\n"));
    QVERIFY(!win.processed());
    // The result dialog is created together with the window and stays hidden until a gathering, so
    // a null check alone does not tell whether results are shown.
    QVERIFY(win.resultDialog());
    QVERIFY(!win.resultsShown());
    QCOMPARE(win.resultDialog()->parentWidget(), static_cast<QWidget*>(f.get()));
    QCOMPARE(win.resultDialog()->objectName(), QString::fromUtf8("Résultat"));
    QVERIFY(status(*f).isEmpty());

    // Reports can be looked for only after this wait; before it, a worker may still be writing.
    waitWorkers(*f);
    QCOMPARE(win.tokensFree(1), 1);
    QCOMPARE(win.tokensFree(2), 1);
    // Reports stay in res/ after the workers end, because it is the processing action that removes
    // them.
    QVERIFY(Fixture::runFiles().contains("rapport1"));
    QVERIFY(Fixture::runFiles().contains("rapport2"));
}

void TestMainWindow::inertEntries()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    // The workers must be done before the snapshot, or a file they write later would look like the
    // effect of a menu entry.
    waitWorkers(*f);
    const QStringList files = Fixture::runFiles();
    const QString text = win.statistics();
    // Saving and "Intermedaire" have tests of their own (tst_save).
    for (QAction* a : {win.action(WindowAction::HelpIndex), win.action(WindowAction::HelpContents), win.action(WindowAction::About)})
        a->trigger();
    QCOMPARE(Fixture::runFiles(), files);
    QCOMPARE(win.statistics(), text);
    QVERIFY(!win.processed());
    QVERIFY(!win.resultsShown());
    QVERIFY(status(*f).isEmpty());
    // The sum is zero when no file, warning or print dialog was asked for.
    QCOMPARE(fake.fileCalls + fake.warningCalls + fake.printCalls, 0);
}

// Replaces the workers' output by known figures, so that texts, ratios, pictures and deletion can
// be checked against constants.
void TestMainWindow::procederGathersAndDeletes()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    waitWorkers(*f);
    // Clearing comes after the wait and before the planting; in another order, real results would
    // mix with the planted ones.
    clearResults();
    // The last two numbers are the size of the pictures written: 60 x 40 here, shown later at 30 x
    // 20.
    writeWorkerResults(1, "40\n5120\n40\n812\n", 60, 40);
    writeWorkerResults(2, "30\n4096\n36\n700\n", 50, 30);

    win.trigger(WindowAction::Proceed);

    QVERIFY(win.processed());
    QVERIFY(win.resultsShown());
    QCOMPARE(win.statistics(),
             shownBlock(firstBlock(40, 5120, 40, 812) + "\n" + kSeparator + "\n" + secondBlock(30, 4096, 36, 700)));
    // Block text keeps the non-breaking space before the colon, which toPlainText() would turn
    // into an ordinary space.
    QCOMPARE(boldLines(win.statisticsArea()),
             QStringList({"Projet\u00a0: ./VX_project/proj1.prj", "Avant erosion par la pluie: ",
                          QStringLiteral("Après erosion par la pluie: "), QStringLiteral("Paramètres:")}));
    HistoPop* histo = win.resultDialog()->histogramPage;
    // 30/40 = 75, 4096/5120 = 80, 700/812 = 86.2 truncated.
    QCOMPARE(histo->getTxtZone()->toPlainText(), shownBlock(evolutionText("75", "80", "86")));
    QCOMPARE(boldLines(histo->getTxtZone()),
             QStringList({"Projet\u00a0: ./VX_project/proj1.prj", QStringLiteral("Constats sur évolution des populations de grains:"),
                          QStringLiteral("Paramètres:")}));

    MyDialog* evo = win.resultDialog()->evolutionPage;
    // Half of the planted sizes: slots 0 and 2 belong to the first worker, 60 x 40, and slots 1
    // and 3 to the second, 50 x 30.
    const QSize sizes[4] = {QSize(30, 20), QSize(25, 15), QSize(30, 20), QSize(25, 15)};
    for (int i = 0; i < 4; ++i) {
        QVERIFY(evo->getPixmap(i));
        QCOMPARE(evo->getPixmap(i)->size(), sizes[i]);
    }
    // Slot 2 holds the first worker's (red) regions, slot 3 the second's (blue).
    QCOMPARE(evo->getPixmap(2)->toImage().pixel(5, 5), qRgb(255, 0, 0));
    // Together with the red check above, this catches swapped slots, which the sizes of slots 2
    // and 3 alone could not tell from swapped pictures.
    QCOMPARE(evo->getPixmap(3)->toImage().pixel(5, 5), qRgb(0, 0, 255));
    // The population histograms are drawn from the figures; their picture files are gone.
    QVERIFY(!histo->chart(0)->chart().empty());
    QVERIFY(!histo->chart(1)->chart().empty());

    // Gathering removes reports and pictures but must leave the current project file.
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
    QCOMPARE(win.tokensFree(1), 1);
    QCOMPARE(win.tokensFree(2), 1);
}

void TestMainWindow::procederSecondCallOnlyShows()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    // No wait is needed before this call: the action itself waits for the running workers.
    f->traitementProcederAction_activated();
    QVERIFY(win.processed());
    const QString text = win.statistics();
    const QString report = win.evolutionReport();
    // Hidden on purpose, so that finding the dialog visible later proves the second call showed
    // it.
    win.resultDialog()->hide();

    // New files in the run directory are neither read nor deleted by a second call.
    writeWorkerResults(1, "1\n2\n3\n4\n");
    // Listed after the planting, so an unchanged list means that the planted files were left
    // alone.
    const QStringList files = Fixture::runFiles();
    f->traitementProcederAction_activated();
    QVERIFY(win.resultsShown());
    QCOMPARE(Fixture::runFiles(), files);
    QCOMPARE(win.statistics(), text);
    QCOMPARE(win.evolutionReport(), report);
}

void TestMainWindow::procederOnRealResults_data()
{
    QTest::addColumn<bool>("repositorySample");
    QTest::newRow("fixture grains") << false;
    QTest::newRow("repository sample project") << true;
}

// Compares the window with an independent run of the chain, so the expected figures follow the
// analysis when it changes.
void TestMainWindow::procederOnRealResults()
{
    QFETCH(bool, repositorySample);
    Fixture fx;
    if (repositorySample) {
        // The repository's default project, its paths relative to the repository root.
        const QDir source(QStringLiteral(GRANIVA_SOURCE_DIR "/VX_project"));
        // A source tree without the sample project skips this row instead of failing it.
        if (!source.exists(QStringLiteral("proj1.prj")))
            QSKIP("the repository has no default project yet");
        // The project names its pictures by relative paths, so the files must be copied under the
        // fixture's own VX_project directory.
        for (const QString& name : source.entryList(QDir::Files))
            QVERIFY(QFile::copy(source.filePath(name), QStringLiteral("VX_project/") + name));
    } else {
        fx.writeDefaultProject();
    }
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    // The same chain, run here on the same pictures, gives the figures the window must show.
    const analysis::chain::ChainResult r1 =
        analysis::chain::runFile(win.picturePath(0).toStdString(), analysis::chain::firstWorker());
    const analysis::chain::ChainResult r2 =
        analysis::chain::runFile(win.picturePath(1).toStdString(), analysis::chain::secondWorker());
    QVERIFY2(r1.ok && r2.ok, (r1.error + r2.error).c_str());
    const analysis::rundir::Report a = r1.report(), b = r2.report();
    // With no region before rain, the ratios below would divide by zero and the window would show
    // a sentence instead of a number.
    QVERIFY(a.regions > 0 && b.regions > 0);

    f->traitementProcederAction_activated();
    QCOMPARE(win.statistics(),
             shownBlock(firstBlock(a.regions, a.biggest, a.radius, a.mean) + "\n" + kSeparator + "\n" +
                        secondBlock(b.regions, b.biggest, b.radius, b.mean)));
    // Cuts the fraction off instead of rounding: 2 after 3 gives 66, not 67. The wide integer
    // holds ratios that exceed an int.
    const auto pct = [](int after, int before) {
        return QString::number(static_cast<long long>(static_cast<double>(after) / before * 100.0));
    };
    QCOMPARE(win.evolutionReport(),
             shownBlock(evolutionText(pct(b.regions, a.regions), pct(b.biggest, a.biggest), pct(b.mean, a.mean))));
    const QImage picture(win.picturePath(0));
    // Results are shown at half size, rounded: a 160 x 120 picture gives 80 x 60, and an odd side
    // such as 161 gives 81.
    QCOMPARE(win.resultPicture(0)->size(),
             QSize(qRound(picture.width() * 0.5), qRound(picture.height() * 0.5)));
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
}

// Each row plants report and error files and gives both texts the window must then show. Null and
// empty arrays are different here: null means that the file does not exist.
void TestMainWindow::reportCases_data()
{
    QTest::addColumn<QByteArray>("report1"); // null: no file
    QTest::addColumn<QByteArray>("error1");  // null: no file
    QTest::addColumn<QByteArray>("report2");
    QTest::addColumn<QString>("expectedStats");
    QTest::addColumn<QString>("expectedEvolution");

    // One sentence for each reason a ratio is missing. A missing result before rain and a zero
    // before rain are told apart.
    const QString noBefore = QStringLiteral("non calculable (pas de résultat pour l'image avant pluies)");
    const QString noAfter = QStringLiteral("non calculable (pas de résultat pour l'image après pluies)");
    const QString zero = QStringLiteral("non calculable (valeur nulle avant pluies)");
    const QByteArray none;

    // The worker's English error is shown in French with the file name kept; the second picture's
    // block is unaffected.
    QTest::newRow("picture 1 unreadable")
        << none << QByteArray("cannot open 'gone.ppm': No such file or directory\n")
        << QByteArray("3\n50\n3\n20\n")
        << QStringLiteral("Avant erosion par la pluie: \n"
                          "Image illisible : impossible d'ouvrir « gone.ppm » : fichier ou dossier introuvable\n") +
               kSeparator + "\n" + secondBlock(3, 50, 3, 20)
        << evolutionText(noBefore, noBefore, noBefore);
    // Both files exist for picture 1. The error must win, so none of the 9s may appear and no
    // ratio is worked out.
    QTest::newRow("error file wins over a stale report")
        << QByteArray("9\n9\n9\n9\n") << QByteArray("'x.ppm' is empty\n")
        << QByteArray("3\n50\n3\n20\n")
        << QStringLiteral("Avant erosion par la pluie: \nImage illisible : « x.ppm » est vide\n") +
               kSeparator + "\n" + secondBlock(3, 50, 3, 20)
        << evolutionText(noBefore, noBefore, noBefore);
    // Zero regions is a valid result: the block shows its figures, and the ratios give way to a
    // sentence because the divisor is zero.
    QTest::newRow("no region before rain")
        << QByteArray("0\n0\n1\n0\n") << none << QByteArray("3\n50\n3\n20\n")
        << firstBlock(0, 0, 1, 0) + "\n" + kSeparator + "\n" + secondBlock(3, 50, 3, 20)
        << evolutionText(zero, zero, zero);
    // The reverse case can be worked out: 0 / 4, 0 / 60 and 0 / 30 give a plain 0 %.
    QTest::newRow("no region after rain")
        << QByteArray("4\n60\n4\n30\n") << none << QByteArray("0\n0\n1\n0\n")
        << firstBlock(4, 60, 4, 30) + "\n" + kSeparator + "\n" + secondBlock(0, 0, 1, 0)
        << evolutionText("0", "0", "0");
    // With neither a report nor an error file, the block names the expected path and the first
    // picture's figures still show.
    QTest::newRow("report 2 missing")
        << QByteArray("21\n5\n1\n10\n") << none << none
        << firstBlock(21, 5, 1, 10) + "\n" + kSeparator + "\n" +
               QStringLiteral("Après erosion par la pluie: \nRésultats absents : ./res/rapport2 "
                              "introuvable (analyse non faite ou dossier ./res/ absent)")
        << evolutionText(noAfter, noAfter, noAfter);
    // The file exists but its second line is not a number; this message differs from that of a
    // missing report.
    QTest::newRow("report 1 unreadable")
        << QByteArray("12\nabc\n") << none << QByteArray("105\n5\n1\n10\n")
        << QStringLiteral("Avant erosion par la pluie: \nRésultats illisibles : ./res/rapport1 ne "
                          "contient pas quatre nombres\n") +
               kSeparator + "\n" + secondBlock(105, 5, 1, 10)
        << evolutionText(noBefore, noBefore, noBefore);
    // 21 / 5, 1 / 3 and 45 / 30 give 420, 33 and 150; dividing as integers first would give 400, 0
    // and 100.
    QTest::newRow("ratios in double precision")
        << QByteArray("5\n3\n1\n30\n") << none << QByteArray("21\n1\n1\n45\n")
        << firstBlock(5, 3, 1, 30) + "\n" + kSeparator + "\n" + secondBlock(21, 1, 1, 45)
        << evolutionText("420", "33", "150");
    // The inputs fit in an int, but 2000000000 / 1 times 100 is 200000000000, far beyond it.
    QTest::newRow("ratios beyond the int range")
        << QByteArray("1\n1\n1\n1\n") << none << QByteArray("2000000000\n2000000000\n1\n3\n")
        << firstBlock(1, 1, 1, 1) + "\n" + kSeparator + "\n" + secondBlock(2000000000, 2000000000, 1, 3)
        << evolutionText("200000000000", "200000000000", "300");
}

void TestMainWindow::reportCases()
{
    QFETCH(QByteArray, report1);
    QFETCH(QByteArray, error1);
    QFETCH(QByteArray, report2);
    QFETCH(QString, expectedStats);
    QFETCH(QString, expectedEvolution);

    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    // The workers have real results for the default project by now; they must end and be cleared
    // before the row's files are written.
    waitWorkers(*f);
    clearResults();
    writeWorkerResults(1, report1);
    // Tests for null rather than empty, in line with the table, where null means that no file is
    // written.
    if (!error1.isNull())
        Fixture::writeText("res/erreur1", error1);
    writeWorkerResults(2, report2);

    f->traitementProcederAction_activated();
    QCOMPARE(win.statistics(), shownBlock(expectedStats));
    QCOMPARE(win.evolutionReport(), shownBlock(expectedEvolution));
    // The error file has to go as well, or it would still be there for the next gathering.
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
    QVERIFY(win.resultsShown());
}

// Opens a second project after a gathering and checks that the new results are added below the old
// ones instead of replacing them.
void TestMainWindow::openThreeLineProjectAndGatherAgain()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    f->traitementProcederAction_activated();

    // The grain counts differ, 9 and 5, so the figures of the two new pictures can be told apart.
    Fixture::writeGrains("VX_project/b1.ppm", 120, 100, 9, 7);
    Fixture::writeGrains("VX_project/b2.ppm", 120, 100, 5, 7);
    Fixture::writeText("VX_project/three.prj",
                       "./VX_project/b1.ppm\n./VX_project/b2.ppm\n./VX_project/ignored.ppm\n");
    // The answer ends with a newline that must not reach the status line.
    fake.fileAnswer = fx.path("VX_project/three.prj") + "\n";
    f->fileOpen();
    QCOMPARE(status(*f), shownStatus(fx.path("VX_project/three.prj") + " loaded "));
    QCOMPARE(win.picturePath(0), QString("./VX_project/b1.ppm"));
    QCOMPARE(win.picturePath(1), QString("./VX_project/b2.ppm"));
    // Two lines only: the third path of the project is dropped, and no file of that name was
    // written here.
    QCOMPARE(Fixture::readText("res/cur_proj"), Fixture::platformText("./VX_project/b1.ppm\n./VX_project/b2.ppm\n"));
    // Opening resets this flag; otherwise the next call would show the old results without
    // gathering.
    QVERIFY(!win.processed());

    // The restarted workers analyse the new pictures; a second gathering appends below the first.
    f->traitementProcederAction_activated();
    const QString stats = win.statistics();
    QCOMPARE(stats.count(QStringLiteral("Avant erosion par la pluie: ")), 2);
    QCOMPARE(stats.count(QStringLiteral("Après erosion par la pluie: ")), 2);
    // QString::count() counts overlapping matches, so a rule longer than 33 dashes would raise
    // this number too.
    QCOMPARE(stats.count(QString(33, QLatin1Char('-'))), 2);
    QCOMPARE(win.evolutionReport().count(
                 QStringLiteral("Constats sur évolution")),
             2);
    const analysis::rundir::Report expected =
        analysis::chain::runFile("./VX_project/b2.ppm", analysis::chain::secondWorker()).report();
    // The second block's figures come last, before its settings.
    const QString lastMean = QStringLiteral("Moyenne des volumes des régions (en pixels): ");
    // The last mean line is the one of the second gathering. The blank line expected after the
    // number also rejects a longer number that starts with the same digits.
    QVERIFY(stats.mid(stats.lastIndexOf(lastMean)).startsWith(lastMean + QString::number(expected.mean) + "\n\n"));
    // One mark for two blocks: the older block carries it and the newest does not.
    QCOMPARE(stats.count(kPreviousProjectMark), 1);
    QVERIFY(stats.contains(QStringLiteral("Nombre total de grains détectés: ") +
                           QString::number(expected.regions) + "\n"));
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
}

void TestMainWindow::openWhileWorkersRun()
{
    // Big pictures keep the workers busy while a small project is opened: the window waits for
    // them, restarts them, and the next gathering shows the small project's figures only.
    Fixture fx;
    Fixture::writeGrains("VX_project/big1.ppm", 1600, 1200, 400, 12);
    Fixture::writeGrains("VX_project/big2.ppm", 1600, 1200, 300, 12);
    Fixture::writeText("VX_project/proj1.prj", "./VX_project/big1.ppm\n./VX_project/big2.ppm\n");
    Fixture::writeGrains("VX_project/s1.ppm", 140, 100, 10, 8);
    Fixture::writeGrains("VX_project/s2.ppm", 140, 100, 3, 8);
    Fixture::writeText("VX_project/small.prj", "./VX_project/s1.ppm\n./VX_project/s2.ppm\n");

    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    // Read before the open, which waits for the workers; afterwards the answer would say nothing
    // about this case.
    const bool wasRunning = win.workersRunning();
    fake.fileAnswer = fx.path("VX_project/small.prj");
    f->fileOpen();
    // If the workers had already finished, the test would pass without trying what it is for, so
    // it fails with a hint instead.
    QVERIFY2(wasRunning, "the big pictures were analysed before the open: make them bigger");
    f->traitementProcederAction_activated();

    const analysis::rundir::Report a = analysis::chain::runFile("./VX_project/s1.ppm", analysis::chain::firstWorker()).report();
    const analysis::rundir::Report b = analysis::chain::runFile("./VX_project/s2.ppm", analysis::chain::secondWorker()).report();
    // The whole text is compared, so a leftover block from the big pictures would show up as a
    // difference.
    QCOMPARE(win.statistics(), shownBlock(firstBlock(a.regions, a.biggest, a.radius, a.mean) + "\n" +
                                              kSeparator + "\n" +
                                              secondBlock(b.regions, b.biggest, b.radius, b.mean),
                                          fx.path("VX_project/small.prj")));
    // Half of 140 x 100; a picture left over from the big project would be 800 x 600.
    QCOMPARE(win.resultPicture(0)->size(), QSize(70, 50));
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
    QCOMPARE(win.tokensFree(1), 1);
    QCOMPARE(win.tokensFree(2), 1);
}

void TestMainWindow::missingRunDirectory()
{
    Fixture fx;
    fx.writeDefaultProject();
    // rmdir() removes empty directories only, so this has to come before the window writes its
    // project file there.
    QVERIFY(QDir().rmdir("res"));
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    QCOMPARE(status(*f), texts::runDirMissing());
    waitWorkers(*f);
    // Neither the window nor the workers may create the directory on their own.
    QVERIFY(!QDir("res").exists());
    // A worker that cannot write its results still has to give its token back, or the processing
    // action would wait forever.
    QCOMPARE(win.tokensFree(1), 1);

    f->traitementProcederAction_activated();
    // The action still completes, and both blocks say which report is absent.
    QVERIFY(win.statistics().contains(QStringLiteral("Résultats absents : ./res/rapport1")));
    QVERIFY(win.statistics().contains(QStringLiteral("Résultats absents : ./res/rapport2")));

    fake.fileAnswer = fx.path("VX_project/proj1.prj");
    f->fileOpen();
    // The pictures are readable, yet the warning takes the place of the usual "loaded" message.
    QCOMPARE(status(*f), texts::runDirMissing());
    waitWorkers(*f);
    QVERIFY(!QDir("res").exists());
}

// Closing the main window must end the program even though the result dialog is still visible.
void TestMainWindow::closingWindowEndsLoopWithDialogOpen()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    f->traitementProcederAction_activated();
    QVERIFY(win.resultsShown());

    // Kept so that it can be cut below; left in place, it would quit the application whenever a
    // later test closed its last window.
    const QMetaObject::Connection quitOnClose =
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, &QCoreApplication::quit);
    bool timedOut = false;
    // A zero delay runs the close from inside the event loop; closed before exec(), the window
    // would send its signal too early and the loop would not end.
    QTimer::singleShot(0, f.get(), [&] { f->close(); });
    // A timer of this test's own: one left to qApp would fire in a later test, on this
    // frame's variables.
    QTimer guard;
    guard.setSingleShot(true);
    // Without this guard a failure would hang the whole test program; the flag tells its quit from
    // the expected one.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    guard.start(10000);
    QApplication::exec();
    QObject::disconnect(quitOnClose);
    QVERIFY2(!timedOut, "closing the main window did not end the event loop");
}

void TestMainWindow::layoutGrowsWithTheWindow()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    // The designed window size is where it starts: the previews and the statistics share it,
    // in their order, at about their designed sizes.
    QCOMPARE(f->size(), QSize(532, 522));
    QCOMPARE(win.preview(0)->width(), 491);
    QCOMPARE(win.preview(1)->width(), 491);
    QVERIFY(win.preview(0)->height() >= 111 && win.preview(0)->height() < 160);
    QVERIFY(win.statisticsBox()->height() >= 121 && win.statisticsArea()->height() >= 91);
    // A function rather than a value, since the geometry must be read again after the resize.
    const auto order = [&] {
        return win.caption(0)->geometry().bottom() < win.preview(0)->geometry().top() &&
               win.preview(0)->geometry().bottom() < win.caption(1)->geometry().top() &&
               win.caption(1)->geometry().bottom() < win.preview(1)->geometry().top() &&
               win.preview(1)->geometry().bottom() < win.statisticsBox()->geometry().top();
    };
    QVERIFY(order());
    // Copies of the sizes, taken before the resize, because the widgets change in place.
    const QSize before[3] = {win.preview(0)->size(), win.preview(1)->size(), win.statisticsArea()->size()};
    f->resize(1000, 900);
    // Lets the layout place the widgets at the new size before they are measured.
    QCoreApplication::processEvents();
    QVERIFY(order());
    const QSize after[3] = {win.preview(0)->size(), win.preview(1)->size(), win.statisticsArea()->size()};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(after[i].width() > before[i].width() && after[i].height() > before[i].height(), qPrintable(QString::number(i)));
    waitWorkers(*f);
}

void TestMainWindow::picturesKeepTheirAspect_data()
{
    // One square and one wide picture: in a 491 x 111 box they become 111 x 111 and 444 x 111.
    QTest::addColumn<QSize>("picture");
    QTest::newRow("512 x 512") << QSize(512, 512);
    QTest::newRow("4000 x 1000") << QSize(4000, 1000);
}

// Every picture slot of the window and of the result dialog shows a picture whole, centred,
// with its own width-to-height ratio (within a pixel), at the designed sizes and larger.
void TestMainWindow::picturesKeepTheirAspect()
{
    QFETCH(QSize, picture);
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    // Waits before the slots are filled by hand, so a run that is still going on cannot interfere
    // with them.
    waitWorkers(*f);
    f->show();
    dialog* d = win.resultDialog();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()) && QTest::qWaitForWindowExposed(d));
    // A single strong colour lets the painted area be found by looking at the pixels.
    QPixmap red(picture);
    red.fill(Qt::red);
    win.preview(0)->setPixmap(red);
    win.preview(1)->setPixmap(red);
    for (int i = 0; i < 4; ++i)
        d->evolutionPage->setImage(red, i);
    // Tab -1 marks labels of the main window; 0 is the dialog's tab that must be in front for its
    // four labels to be laid out.
    const struct { PictureLabel* label; int tab; } places[] = {
        {win.preview(0), -1}, {win.preview(1), -1}, {d->evolutionPage->pix21, 0}, {d->evolutionPage->pix22, 0},
        {d->evolutionPage->pix23, 0}, {d->evolutionPage->pix24, 0}};
    for (const QSize windowSize : {QSize(532, 522), QSize(1300, 700)}) {
        f->resize(windowSize);
        // The dialog is given its own size: 640 x 500 beside the designed window and 1408 x 678
        // beside the larger one.
        d->resize(windowSize + QSize(108, -22));
        for (const auto& slot : places) {
            if (slot.tab >= 0)
                d->tabs->setCurrentIndex(slot.tab);
            // Both the resize and the tab change take effect through events, so they are served
            // before the label is grabbed.
            QCoreApplication::processEvents();
            const QString where = slot.label->objectName() + QStringLiteral(" at ") +
                                  QString::number(windowSize.width());
            // What was painted: the box of the red pixels.
            const QImage shown = slot.label->grab().toImage();
            QRect painted;
            // Builds the bounding box pixel by pixel; a united empty rectangle simply takes the
            // first red pixel.
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) == qRgb(255, 0, 0))
                        painted |= QRect(x, y, 1, 1);
            QVERIFY2(!painted.isEmpty(), qPrintable(where));
            // The label's own idea of where its picture lies must match what was painted, since
            // other tests use that rectangle to aim their clicks.
            QCOMPARE(painted, slot.label->displayRect());
            const double ratio = double(picture.width()) / picture.height();
            // One pixel of rounding in the height moves the width by the ratio, so a 4 to 1
            // picture may be 4 pixels off in width but 1 in height.
            QVERIFY2(qAbs(painted.width() - painted.height() * ratio) <= ratio && qAbs(painted.height() - painted.width() / ratio) <= 1.0,
                     qPrintable(where + QStringLiteral(": %1 x %2").arg(painted.width()).arg(painted.height())));
            // Fits, touches two opposite sides, centred.
            const QRect room = slot.label->contentsRect();
            QVERIFY2(room.contains(painted), qPrintable(where));
            QVERIFY2(painted.width() == room.width() || painted.height() == room.height(), qPrintable(where));
            // Opposite margins may differ by one pixel, which happens when the space left over is
            // odd.
            QVERIFY2(qAbs((painted.left() - room.left()) - (room.right() - painted.right())) <= 1 &&
                         qAbs((painted.top() - room.top()) - (room.bottom() - painted.bottom())) <= 1,
                     qPrintable(where));
        }
    }
}

void TestMainWindow::procederDuringARunKeepsServing()
{
    // Big pictures keep the workers busy: "Proceder" shows a progress dialog while it waits,
    // the event loop goes on serving, and it ends with the run's own results.
    Fixture fx;
    Fixture::writeGrains("VX_project/big1.ppm", 2400, 1800, 700, 12);
    Fixture::writeGrains("VX_project/big2.ppm", 2400, 1800, 500, 12);
    Fixture::writeText("VX_project/proj1.prj", "./VX_project/big1.ppm\n./VX_project/big2.ppm\n");
    FakeDialogs fake;
    // Declared before the window, so it is still there for as long as the window's connection can
    // write to it.
    std::vector<std::pair<int, int>> seen; // (worker, steps) as the status bar got them
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    // Must follow makeWindow() directly: the check at the end expects step 1 of each worker, so no
    // change may be reported before this is connected.
    QObject::connect(win.stages(), &StageProgress::changed, f.get(),
                     [&](int w) { seen.emplace_back(w, win.stages()->steps(w)); });
    // At least one worker must still hold its token, or the action would have nothing to wait for.
    QVERIFY2(win.tokensFree(1) == 0 || win.tokensFree(2) == 0,
             "the workers were done before Proceder: make the pictures bigger");

    int ticks = 0;
    bool progressShown = false;
    QTimer timer;
    // Runs on the test's own thread, so it can tick only if the action serves events while it
    // waits. The flag is kept once set, because the dialog is gone by the time it is checked.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        auto* progress = f->findChild<QProgressDialog*>(QStringLiteral("procederProgress"));
        progressShown = progressShown || (progress && progress->isVisible());
    });
    timer.start(5);
    // Returns when the gathering is over; whatever happens in between is seen by the timer alone.
    win.trigger(WindowAction::Proceed);
    timer.stop();

    QVERIFY2(ticks > 0, "the event loop did not serve while Proceder waited");
    QVERIFY(progressShown);
    // The dialog must be destroyed, not just hidden, or each run would leave one more child on the
    // window.
    QVERIFY(f->findChild<QProgressDialog*>(QStringLiteral("procederProgress")) == nullptr);
    QVERIFY(win.resultsShown());
    const analysis::rundir::Report a = analysis::chain::runFile("./VX_project/big1.ppm", analysis::chain::firstWorker()).report();
    const analysis::rundir::Report b = analysis::chain::runFile("./VX_project/big2.ppm", analysis::chain::secondWorker()).report();
    QCOMPARE(win.statistics(), shownBlock(firstBlock(a.regions, a.biggest, a.radius, a.mean) + "\n" +
                                              kSeparator + "\n" +
                                              secondBlock(b.regions, b.biggest, b.radius, b.mean)));
    // Compares the stored report as well as the text, so the results kept for the viewers are
    // those of this run.
    QCOMPARE(win.lastResults()->pictures[0].report, a);
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
    QCOMPARE(win.tokensFree(1), 1);
    QCOMPARE(win.tokensFree(2), 1);

    // The status bar went through every stage of each worker, in order, to the end.
    QCoreApplication::processEvents();
    // The two workers' steps arrive interleaved, so they are sorted out by worker before the order
    // is checked.
    for (int w = 1; w <= 2; ++w) {
        std::vector<int> steps;
        for (const auto& [worker, step] : seen)
            if (worker == w)
                steps.push_back(step);
        std::vector<int> expected;
        for (int k = 1; k <= StageProgress::kSteps; ++k)
            expected.push_back(k);
        // An exact match: a step that is skipped, repeated or out of order fails.
        QCOMPARE(steps, expected);
        QCOMPARE(win.stages()->bar(w)->value(), StageProgress::kSteps);
    }
}

// Checks that the statistics area scrolls to the start of the block just added, not merely to the
// end of the text.
void TestMainWindow::statisticsShowTheNewestBlock()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    // Three gatherings: the text is far taller than the area; the last one's first line shows
    // at the top.
    for (int round = 0; round < 3; ++round) {
        fake.fileAnswer = fx.path("VX_project/proj1.prj");
        // The first round uses the project loaded at start-up. Later rounds must open it again,
        // since the action gathers once per opened project.
        if (round > 0)
            f->fileOpen();
        f->traitementProcederAction_activated();
    }
    QCoreApplication::processEvents();
    QTextDocument* doc = win.statisticsArea()->document();
    QTextBlock newest;
    // Blocks are appended, so the last match is the newest.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.text() == QStringLiteral("Avant erosion par la pluie: "))
            newest = b;
    QVERIFY(newest.isValid() && newest.blockNumber() > 0);
    QScrollBar* bar = win.statisticsArea()->verticalScrollBar();
    // Without a scroll range everything would be in view and the position check would prove
    // nothing.
    QVERIFY(bar->maximum() > 0);
    const QRectF box = doc->documentLayout()->blockBoundingRect(newest);
    // Turns a position in the document into one in the view: a line at 900 with the bar at 880 is
    // 20 pixels from the top.
    const int top = static_cast<int>(box.top()) - bar->value();
    // Near the top of the view (below the block's project line), or as near as the end of the text
    // lets it come; wholly in view either way.
    const int shown = win.statisticsArea()->viewport()->height();
    // The line may lie up to two lines and two pixels down; if the bar is at its end, the text
    // cannot scroll any further and that is accepted.
    const bool nearTop = top < 2 * box.height() + 2 || bar->value() == bar->maximum();
    QVERIFY2(top >= 0 && nearTop && top + box.height() <= shown,
             qPrintable(QStringLiteral("top %1, line %2, view %3").arg(top).arg(box.height()).arg(shown)));
}

// Follows a double-click from a preview and from two result slots to the viewer each one opens.
void TestMainWindow::viewersFromTheWindowAndTheResults()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));

    // A preview opens the project's picture at its own size, not the preview's.
    QTest::mouseDClick(win.preview(1), Qt::LeftButton, {}, win.preview(1)->rect().center());
    PictureViewer* preview = f->previewViewer();
    QVERIFY(preview && preview->isVisible());
    // The size of the fixture's picture file, against a preview label about 491 pixels wide.
    QCOMPARE(preview->pictureSize(), QSize(160, 120));
    QVERIFY(preview->windowTitle().contains(QStringLiteral("Image après pluies")));

    f->traitementProcederAction_activated();
    // The stored results give the viewer its grains, so they must exist before a slot is clicked.
    QVERIFY(win.lastResults());
    // A result picture opens at full size with the grains of that picture.
    MyDialog* page = win.resultDialog()->evolutionPage;
    page->show();
    // Aims at the centre of the picture and not of the label, so the click lands on the picture
    // whatever margins surround it.
    QTest::mouseDClick(page->pix23, Qt::LeftButton, {}, page->pix23->displayRect().center());
    PictureViewer* viewer = win.resultDialog()->viewer();
    QVERIFY(viewer && viewer->isVisible());
    // Full size again, although the slot itself holds a picture at half size.
    QCOMPARE(viewer->pictureSize(), QSize(160, 120));
    QVERIFY(viewer->outlineItem() && viewer->outlineItem()->isVisible());
    const analysis::measure::Grain& g = win.lastResults()->pictures[0].grains.front();
    // Aims at the middle of the grain's bounding box, which works as long as that point belongs to
    // the grain.
    const QPoint inside(static_cast<int>(g.bboxX + g.bboxW / 2), static_cast<int>(g.bboxY + g.bboxH / 2));
    // If no grain is hit, -1 makes the comparison fail with a readable message.
    QCOMPARE(viewer->selectGrainAt(inside).value_or(-1), g.id);
    // The same viewer shows the picture after rain when its slot is double-clicked.
    QTest::mouseDClick(page->pix22, Qt::LeftButton, {}, page->pix22->displayRect().center());
    // The viewer is reused: the same pointer, now with another picture and other grains.
    QCOMPARE(win.resultDialog()->viewer(), viewer);
    // Takes the last grain of the second picture, so a viewer that still held the first picture's
    // grains would be likely to answer differently.
    const analysis::measure::Grain& h = win.lastResults()->pictures[1].grains.back();
    QCOMPARE(viewer->selectGrainAt(QPoint(static_cast<int>(h.bboxX + h.bboxW / 2), static_cast<int>(h.bboxY + h.bboxH / 2)))
                 .value_or(-1),
             h.id);

    // The Distribution page holds the curves of these results.
    const chart::Chart curves = win.resultDialog()->distributionPage->cumulative->chart();
    QCOMPARE(curves.series.size(), std::size_t(2));
    const std::vector<double> bAxes = distcharts::countedBAxes(win.lastResults()->pictures[1], 1.0);
    // One point per counted grain of the picture after rain, which is the second curve.
    QCOMPARE(curves.series[1].points.size(), bAxes.size());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
