// SPDX-License-Identifier: GPL-3.0-or-later
// "Enregistrer", "Enregistrer sous..." and "Intermedaire": the files they write, that each is
// whole and readable, and what a failure leaves and says.
#include <QDirIterator>
#include <QMap>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include "FakeDialogs.h"
#include "Fixture.h"
#include "WindowHelpers.h"
#include "analysis/io/TextOut.h"
#include "analysis/results/GrainsCsv.h"
#include "analysis/results/ReportText.h"
#include "analysis/results/ResultBundle.h"
#include "analysis/results/ResultJson.h"
#include "analysis/results/StageFiles.h"
#include "ui/results/dialog.h"

// Drives the main window through its save actions, then checks the files on disk, the status bar
// and the number of questions asked. A test builds the fixture, then the fake dialogs, then the
// window; answers go into the fake before the action that needs them, and its counters are read
// afterwards. Files are reached both through fixture.path() and through relative names such as
// "out/report.txt", so the tests rely on the current folder being the fixture's. The failure and
// cancel cases compare a snapshot of the folder's bytes taken before with one taken after.
class TestSave : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls the slot with the _data suffix first, then runs the plain one once for each
    // row. The two names must stay in step, or the test loses its rows.
    void nothingToSaveBeforeProcessing_data();
    void nothingToSaveBeforeProcessing();
    void saveAsWritesTheBundle();
    void saveAsksOnceThenReusesTheFolder();
    void bundleFollowsTheLanguage();
    void failureNamesTheFile_data();
    void failureNamesTheFile();
    void replacingABundleAsks_data();
    void replacingABundleAsks();
    void intermediatePictures_data();
    void intermediatePictures();
};

namespace {

// Pages of a PDF: its page objects (not the page tree).
int pdfPages(const QByteArray& pdf)
{
    // Matches "/Type /Page" and "/Type/Page" but not "/Type /Pages", which the lookahead turns
    // away. It reads the raw bytes, so the page objects must stand uncompressed in the file to be
    // counted.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    int n = 0;
    // Latin-1 gives one character for each byte, so the PDF's binary streams cannot upset the
    // decoding. The next() in the loop's step discards the match; without it the loop would not
    // end.
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++n;
    return n;
}

QString pdfText(const QString& path)
{
    QProcess p;
    // -layout keeps the columns of a table side by side, so a label is followed by its figures as
    // the patterns of saveAsWritesTheBundle expect; the last "-" sends the text to standard
    // output. Callers look for the program first, since one that cannot start gives an empty text.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList temporaryFiles(const QString& dir)
{
    QStringList found;
    // Without a subdirectory flag the iterator stays in this one folder. Hidden files are asked
    // for too: a leftover whose name starts with a dot would otherwise go unseen.
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden); it.hasNext();) {
        const QString f = it.next();
        if (f.endsWith(QStringLiteral(".tmp")))
            found << f;
    }
    return found;
}

WindowProbe win(Form1& form)
{
    return WindowProbe(form);
}

// The project must be on disk before the window is made. Callers use the results straight after
// the return, without waiting, and declare the fixture and the fake first, so that the window is
// destroyed before both.
std::unique_ptr<Form1> processedWindow(Fixture& fixture, FakeDialogs& fake)
{
    fixture.writeDefaultProject();
    auto form = makeWindow(fake);
    form->traitementProcederAction_activated();
    return form;
}

} // namespace

void TestSave::nothingToSaveBeforeProcessing_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("Enregistrer") << false;
    QTest::newRow("Enregistrer sous") << true;
}

void TestSave::nothingToSaveBeforeProcessing()
{
    QFETCH(bool, saveAs);
    Fixture fixture;
    fixture.writeDefaultProject();
    FakeDialogs fake;
    // An answer is ready although no question is expected: if the window asked all the same, it
    // would get a usable folder and the checks at the end would show it.
    fake.folderAnswer = fixture.path(QStringLiteral("out"));
    auto form = makeWindow(fake);
    saveAs ? form->fileSaveAs() : form->fileSave();
    QVERIFY2(form->statusBar()->currentMessage().startsWith(QStringLiteral("Rien à enregistrer")),
             qPrintable(form->statusBar()->currentMessage()));
    QCOMPARE(fake.folderCalls, 0);
    QVERIFY(!QFileInfo::exists(QStringLiteral("out")));
}

void TestSave::saveAsWritesTheBundle()
{
    Fixture fixture;
    FakeDialogs fake;
    auto form = processedWindow(fixture, fake);
    const WindowProbe win(*form);
    QVERIFY(win.lastResults().has_value());
    const analysis::results::PairResult& pair = *win.lastResults();
    fake.folderAnswer = fixture.path(QStringLiteral("out"));
    form->fileSaveAs();
    QCOMPARE(fake.folderCalls, 1);
    QCOMPARE(fake.warningCalls, 0);
    QVERIFY(form->statusBar()->currentMessage().startsWith(QStringLiteral("Résultats enregistrés")));

    QDir out(QStringLiteral("out"));
    QStringList expected;
    for (const std::string& name : analysis::results::bundleFileNames())
        expected << QString::fromStdString(name);
    expected.sort();
    // The whole listing is compared, hidden files included, so a leftover temporary file fails the
    // test just as a missing file does. The expected names are sorted because the listing comes
    // ordered by name.
    QCOMPARE(out.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);

    // Text files: the report as the window shows it, then the settings; the CLI's JSON.
    const QByteArray report = Fixture::readText(QStringLiteral("out/report.txt"));
    QVERIFY(report.startsWith(QByteArray::fromStdString(analysis::results::reportText(pair, analysis::results::Language::French))));
    QVERIFY(report.contains("Image après pluies: seuil du chapeau haut de forme 60, élément 13, décalage du niveau -5"));
    const QByteArray json = Fixture::readText(QStringLiteral("out/result.json"));
    // Compared byte for byte with the serialiser's output; the parse that follows adds that this
    // output is valid JSON, which equality alone would not tell.
    QCOMPARE(json, QByteArray::fromStdString(analysis::results::resultJson(pair)));
    QJsonParseError parsed{};
    QJsonDocument::fromJson(json, &parsed);
    QCOMPARE(parsed.error, QJsonParseError::NoError);
    QJsonDocument::fromJson(Fixture::readText(QStringLiteral("out/params.json")), &parsed);
    QCOMPARE(parsed.error, QJsonParseError::NoError);
    for (int k = 0; k < 2; ++k) {
        const QByteArray csv = Fixture::readText(QStringLiteral("out/grains%1.csv").arg(k + 1));
        QVERIFY(csv.startsWith(QByteArray::fromStdString(analysis::results::grainsCsvHeader(false))));
        // One header line plus one line for each grain, the last ended by a newline too: 15 grains
        // make 16 newlines. The next check keeps a picture without grains from passing on its
        // header alone.
        QCOMPARE(csv.count('\n'), static_cast<qsizetype>(pair.pictures[static_cast<std::size_t>(k)].grains.size() + 1));
        QVERIFY(!pair.pictures[static_cast<std::size_t>(k)].grains.empty());
    }

    // Pictures at full size, charts as drawn.
    for (int k = 0; k < 2; ++k) {
        for (const QString& name : {QStringLiteral("grey%1.png"), QStringLiteral("regions%1.png")}) {
            const QImage png(QStringLiteral("out/") + name.arg(k + 1));
            QCOMPARE(png.size(), QSize(160, 120));
        }
    }
    // One sampled pixel ties the file to the picture on screen. The dialog counts pictures from 0
    // and the file names from 1.
    QCOMPARE(QImage(QStringLiteral("out/regions1.png")).pixel(5, 5), win.resultDialog()->resultRegions(0).pixel(5, 5));
    for (const char* name : {"out/histogram.png", "out/distribution.png"})
        QCOMPARE(QImage(QString::fromLatin1(name)).size(), QSize(1200, 800));
    for (const char* name : {"out/histogram.pdf", "out/distribution.pdf"}) {
        const QByteArray pdf = Fixture::readText(QString::fromLatin1(name));
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdfPages(pdf), 1);
    }
    const QByteArray pdf = Fixture::readText(QStringLiteral("out/report.pdf"));
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pdfPages(pdf), 3);
    // QSKIP leaves the test here, after all that needs no outside program. Checks added below run
    // only where pdftotext is installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) missing: the report's text is not checked");
    const QString text = pdfText(QStringLiteral("out/report.pdf"));
    QVERIFY2(text.contains(QStringLiteral("VX_project/proj1.prj")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("./VX_project/after.ppm")));
    // The label's brackets are escaped because the text becomes a regular expression, and the
    // whitespace classes take up the padding between columns. The percentage is dereferenced
    // untested, so the pair must have one.
    const QString regions = QStringLiteral("Grains détectés \\(toutes les régions\\)\\s+%1\\s+%2\\s+%3 %")
                                .arg(pair.pictures[0].report.regions)
                                .arg(pair.pictures[1].report.regions)
                                .arg(*pair.evolution.population.percent);
    QVERIFY2(text.contains(QRegularExpression(regions)), qPrintable(text));
    const QString biggest = QStringLiteral("Plus gros grain \\(pixels\\)\\s+%1\\s+%2")
                                .arg(pair.pictures[0].report.biggest)
                                .arg(pair.pictures[1].report.biggest);
    QVERIFY2(text.contains(QRegularExpression(biggest)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("seuil du chapeau haut de forme 50")));
    // The bootstrap interval of each b-axis percentile, before and after rain.
    for (std::size_t k = 0; k < analysis::measure::kIntervalPercentiles.size(); ++k) {
        // Builds the pattern for a whole row: the label, then the low and high bounds of both
        // pictures in turn. kIntervalPercentiles and bAxis share the index k, so their orders must
        // agree.
        QString interval = QStringLiteral("D%1 axe b, intervalle à 95 % \\(px\\)").arg(analysis::measure::kIntervalPercentiles[k]);
        for (const analysis::results::PictureResult& p : pair.pictures)
            interval += QStringLiteral("\\s+%1 \u2013 %2")
                            .arg(QString::fromStdString(analysis::io::fixed3(p.intervals->bAxis[k].low)),
                                 QString::fromStdString(analysis::io::fixed3(p.intervals->bAxis[k].high)));
        QVERIFY2(text.contains(QRegularExpression(interval)), qPrintable(interval + "\n" + text));
    }
}

void TestSave::saveAsksOnceThenReusesTheFolder()
{
    Fixture fixture;
    FakeDialogs fake;
    auto form = processedWindow(fixture, fake);
    fake.folderAnswer = fixture.path(QStringLiteral("first"));
    form->fileSave(); // asks the first time
    QCOMPARE(fake.folderCalls, 1);
    QVERIFY(QFileInfo::exists(QStringLiteral("first/report.pdf")));

    // With this file gone, its return after the next save proves that the bundle was written
    // again. The new answer set below would betray a second question by creating "second".
    QVERIFY(QFile::remove(QStringLiteral("first/result.json")));
    fake.folderAnswer = fixture.path(QStringLiteral("second"));
    form->fileSave(); // then writes to the same folder without asking
    QCOMPARE(fake.folderCalls, 1);
    QVERIFY(QFileInfo::exists(QStringLiteral("first/result.json")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("second")));

    fake.folderAnswer.clear(); // "Enregistrer sous" cancelled: the folder stays the first
    form->fileSaveAs();
    QCOMPARE(fake.folderCalls, 2);
    QCOMPARE(form->saveFolder(), fixture.path(QStringLiteral("first")));
}

// The bundle is written in the interface's language, and French again after French is chosen.
void TestSave::bundleFollowsTheLanguage()
{
    Fixture fixture;
    FakeDialogs fake;
    auto form = processedWindow(fixture, fake);
    // English comes first, so the French turn shows the way back from another language and not
    // just the starting state.
    const struct {
        void (Form1::*choose)();
        const char* folder;
        const char* reportStart;
        const char* pdfTitle;
    } cases[] = {
        {&Form1::english, "en", "Before erosion by rain", "Grain analysis report"},
        {&Form1::french, "français", "Avant erosion par la pluie", "Rapport d'analyse des grains"}, // a name outside ASCII
    };
    for (const auto& c : cases) {
        (form.get()->*c.choose)();
        fake.folderAnswer = fixture.path(QString::fromUtf8(c.folder));
        form->fileSaveAs();
        const QByteArray report = Fixture::readText(QString::fromUtf8(c.folder) + "/report.txt");
        QVERIFY2(report.startsWith(c.reportStart), report.left(80).constData());
        // An if and not a QSKIP: skipping would leave the loop during the English turn, and the
        // French one would not run.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QVERIFY(pdfText(QString::fromUtf8(c.folder) + "/report.pdf").contains(QString::fromUtf8(c.pdfTitle)));
    }
}

namespace {

// The files of a folder and their bytes, and what lies beside it.
QMap<QString, QByteArray> folderContent(const QString& dir)
{
    // Keyed by name, so two snapshots are equal when the same files hold the same bytes. For a
    // missing path or a plain file the listing is empty, and so is the map; subfolders are not
    // looked into.
    QMap<QString, QByteArray> content;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        content[name] = Fixture::readText(dir + QStringLiteral("/") + name);
    return content;
}

// What lies in `parent` besides "out" and the other entries of a fixture.
QStringList besideOut(const QString& parent = QStringLiteral("."))
{
    // The pattern asks for at least one character after "out": a sibling such as "out.old" is
    // reported, "out" itself is not.
    return QDir(parent).entryList({QStringLiteral("out?*")}, QDir::AllEntries | QDir::Hidden);
}

// Results gathered again, with picture 1's of the given size and picture 2 unreadable: a
// bundle without grains2.csv, grey2.png and regions2.png.
void gatherSecondPictureUnreadable(Form1& form, int width, int height)
{
    UiSettings other;
    // 30 instead of the default 50 makes these settings differ from the ones in use, so the window
    // drops its earlier results.
    other.params.pictures[0].topHatThreshold = 30;
    form.applySettings(other);
    // The workers must be done before their files are cleared: one still running could write over
    // those placed by hand below.
    waitWorkers(form);
    clearResults();
    writeWorkerResults(1, "3\n40\n4\n20\n", width, height);
    Fixture::writeText(QStringLiteral("res/erreur2"), "cannot decode the file\n");
    form.traitementProcederAction_activated();
}

} // namespace

void TestSave::failureNamesTheFile_data()
{
    QTest::addColumn<QString>("blocked"); // what the message names
    QTest::addColumn<bool>("readOnly");   // the folder's parent cannot be written into
    // libpng writes no row wider than a million pixels: the picture cannot be encoded.
    QTest::newRow("a picture that cannot be encoded") << QStringLiteral("grey1.png") << false;
    QTest::newRow("a file where the folder goes") << QStringLiteral("out") << false;
    QTest::newRow("read-only parent folder") << QStringLiteral("out") << true;
}

// A failure leaves the folder as it was, whole older bundle included, and nothing beside it.
void TestSave::failureNamesTheFile()
{
    QFETCH(QString, blocked);
    QFETCH(bool, readOnly);
#ifdef Q_OS_WIN
    if (readOnly)
        QSKIP("Windows does not stop writes into a folder marked read-only");
#else
    // Root is not held back by permission bits, so the save would succeed and the row would test
    // nothing.
    if (readOnly && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");
#endif
    Fixture fixture;
    FakeDialogs fake;
    auto form = processedWindow(fixture, fake);
    const QString parent = fixture.path(QStringLiteral("parent"));
    QVERIFY(QDir().mkpath(parent));
    const QString out = parent + QStringLiteral("/out");
    if (blocked == QLatin1String("grey1.png")) {
        fake.folderAnswer = out;
        form->fileSaveAs(); // an older bundle, whole
        QCOMPARE(fake.warningCalls, 0);
        // 1000001 is one pixel past the million, so the save breaks down at grey1.png, after the
        // question about the older bundle has been answered.
        gatherSecondPictureUnreadable(*form, 1000001, 2);
        fake.warningAnswer = 0; // replace it
    } else if (readOnly) {
        // Read and execute still let the folder be listed and entered; without the write bit no
        // entry can be created in it.
        QVERIFY(QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        Fixture::writeText(out, "a file");
    }
    // Holds the whole older bundle in the first row and is empty in the other two, where "out" is
    // a plain file or does not exist.
    const QMap<QString, QByteArray> before = folderContent(out);
    const int questions = fake.warningCalls;

    fake.folderAnswer = out;
    form->fileSaveAs();
    // Write access comes back before the first check: a failing QCOMPARE returns at once and would
    // leave a folder that cannot be emptied.
    QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Two boxes for grey1.png, the question about replacing and then the failure; one box, the
    // failure, for the other rows. Subtracting the earlier count leaves out what was shown while
    // setting the scene.
    QCOMPARE(fake.warningCalls, questions + (blocked == QLatin1String("grey1.png") ? 2 : 1));
    QVERIFY2(fake.lastText.contains(blocked), qPrintable(fake.lastText));
    QVERIFY2(form->statusBar()->currentMessage().contains(blocked), qPrintable(form->statusBar()->currentMessage()));
    QCOMPARE(folderContent(out), before);
    QCOMPARE(besideOut(parent), QStringList());
    // folderContent() gives an empty map for a plain file, before and after alike, so its bytes
    // are checked on their own.
    if (blocked == QLatin1String("out") && !readOnly)
        QCOMPARE(Fixture::readText(out), QByteArray("a file"));
    // Nothing was saved by this call, so the folder of "Enregistrer" is not the one asked for
    // (or, after the older bundle, still that one).
    QCOMPARE(form->saveFolder(), blocked == QLatin1String("grey1.png") ? out : QString());
}

void TestSave::replacingABundleAsks_data()
{
    QTest::addColumn<int>("answer");
    // The answers are button positions: 0 is "Remplacer" and 1 is "Annuler", in the order that
    // lastButtons confirms.
    QTest::newRow("replace") << 0;
    QTest::newRow("cancel") << 1;
}

// An older bundle of more files than the new one: replaced whole after the question, so none of
// its files is left beside the new ones; the folder's other files stay. Cancelled, nothing moves.
void TestSave::replacingABundleAsks()
{
    QFETCH(int, answer);
    Fixture fixture;
    FakeDialogs fake;
    auto form = processedWindow(fixture, fake);
    const QString out = fixture.path(QStringLiteral("out"));
    fake.folderAnswer = out;
    form->fileSaveAs();
    QCOMPARE(fake.warningCalls, 0); // a new folder: no question
    QVERIFY(QFileInfo::exists(QStringLiteral("out/grains2.csv")));
    Fixture::writeText(QStringLiteral("out/notes.txt"), "mine");
    const QMap<QString, QByteArray> older = folderContent(QStringLiteral("out"));

    // 40 x 30 differs from the first bundle's 160 x 120, so the size of grey1.png at the end tells
    // the new picture from the old.
    gatherSecondPictureUnreadable(*form, 40, 30);
    QVERIFY(!win(*form).lastResults()->pictures[1].ok());
    fake.warningAnswer = answer;
    form->fileSaveAs();

    QCOMPARE(fake.warningCalls, 1);
    QVERIFY2(fake.lastText.contains(out), qPrintable(fake.lastText));
    QCOMPARE(fake.lastButtons, QStringList({QStringLiteral("Remplacer"), QStringLiteral("Annuler")}));
    QCOMPARE(fake.lastEscape, 1);
    QCOMPARE(besideOut(), QStringList());
    if (answer == 1) {
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Enregistrement abandonné"));
        QCOMPARE(folderContent(QStringLiteral("out")), older);
        return;
    }
    QVERIFY(form->statusBar()->currentMessage().startsWith(QStringLiteral("Résultats enregistrés")));
    QStringList expected;
    // Leaves out the three files of picture 2: were the new bundle merely written over the old
    // one, they would still be there.
    for (const std::string& name : analysis::results::bundleFileNames())
        if (name != "grains2.csv" && name != "grey2.png" && name != "regions2.png")
            expected << QString::fromStdString(name);
    expected << QStringLiteral("notes.txt");
    expected.sort();
    QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QCOMPARE(Fixture::readText(QStringLiteral("out/result.json")),
             QByteArray::fromStdString(analysis::results::resultJson(*win(*form).lastResults())));
    QCOMPARE(Fixture::readText(QStringLiteral("out/notes.txt")), QByteArray("mine"));
    QCOMPARE(QImage(QStringLiteral("out/grey1.png")).size(), QSize(40, 30));
}

void TestSave::intermediatePictures_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    // The folder answer is filled in although there is no project: a question asked all the same
    // could then create "stages" and fail the row.
    QTest::newRow("no project") << false << QStringLiteral("stages") << QStringLiteral("Aucun projet ouvert");
    QTest::newRow("folder dialog cancelled") << true << QString() << QStringLiteral("Enregistrement abandonné");
    QTest::newRow("saved") << true << QStringLiteral("stages") << QStringLiteral("Images intermédiaires enregistrées");
    // The core opens UTF-8 names on every system (through the wide API on Windows).
    QTest::newRow("saved, folder name outside ASCII")
        << true << QStringLiteral("étapes") << QStringLiteral("Images intermédiaires enregistrées");
}

void TestSave::intermediatePictures()
{
    QFETCH(bool, project);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    Fixture fixture;
    if (project)
        fixture.writeDefaultProject();
    FakeDialogs fake;
    fake.folderAnswer = answer.isEmpty() ? QString() : fixture.path(answer);
    auto form = makeWindow(fake);
    const WindowProbe win(*form);
    win.trigger(WindowAction::Intermediate);
    // The pictures are written off the interface thread: the message comes when they are.
    QTRY_VERIFY2_WITH_TIMEOUT(form->statusBar()->currentMessage().startsWith(message),
                              qPrintable(form->statusBar()->currentMessage()), 30000);
    const bool saved = project && !answer.isEmpty();
    QCOMPARE(QFileInfo::exists(answer.isEmpty() ? QStringLiteral("stages") : answer), saved);
    if (!saved)
        return;
    for (int k = 1; k <= 2; ++k)
        for (const std::string& name : analysis::results::stageFileNames(k)) {
            const QString path = answer + QStringLiteral("/") + QString::fromStdString(name);
            // QImage is null for a missing file as well as for one it cannot decode, so one check
            // covers both.
            const QImage picture(path);
            QVERIFY2(!picture.isNull(), qPrintable(path));
            QCOMPARE(picture.size(), QSize(160, 120));
        }
    QVERIFY(temporaryFiles(answer).isEmpty());
}

// Supplies main() and the application object that widgets need. The .moc include after it is there
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestSave)
#include "tst_save.moc"
