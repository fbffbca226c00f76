// SPDX-License-Identifier: GPL-3.0-or-later
// The French and English texts of the main window.
#include <QAction>
#include <QGroupBox>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

#include "EnglishWords.h"
#include "WindowHelpers.h"
#include "ui/i18n/FrenchCatalogue.h"
#include "ui/window/StageProgress.h"
#include "ui/window/StatusText.h"
#include "ui/results/HistoPop.h"
#include "ui/results/MyDialog.h"
#include "ui/results/dialog.h"

// Checks the texts of the main window in French and English by switching a real window between the
// two languages and reading back what its widgets show. Qt Test runs the private slots in the
// order declared, so initTestCase builds one window that most tests then share, and a language
// left by one test is what the next one finds. That is why the tests choose their language before
// reading anything, and why most go back to French at the end. A table of expected texts drives
// both the row-by-row test and the snapshots that are compared as a whole. Further tests cover
// dialogs, shortcuts, status texts, layout and the translation catalogue.
class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void table_data();
    void table();
    void frenchNameIsOneCharacter();
    void englishThenFrenchRestoresEverything();
    void dialogAndQuestionsFollowTheLanguage();
    void missingMenuItemIsSkipped();
    void ctrlCTriggersHelpContents();
    void qtDialogsSpeakTheLanguage_data();
    void qtDialogsSpeakTheLanguage();
    void statusTextsAreInOneLanguage_data();
    void statusTextsAreInOneLanguage();
    void progressTextsFitTheDefaultWindow();
    void englishTextsHaveEnglishTypography();

private:
    // Declared first, so it is destroyed last: the project files outlive the window even if
    // cleanupTestCase does not run.
    std::unique_ptr<Fixture> fx_;
    // The window asks its questions through this object; tests set the answers before a call and
    // read the last caption, text and buttons after it. It must outlive f_, hence its place above
    // it.
    FakeDialogs fake_;
    std::unique_ptr<Form1> f_;
};

namespace {

// What each row of the language table sets.
enum Kind { Caption, StatsTitle, Text, MenuText, Shortcut, MenuTitle };

// One expected text in both languages. The fr and en strings are UTF-8 bytes, while target is
// decoded as Latin-1 and so has to stay plain ASCII.
struct Expected {
    Kind kind;
    const char* target; // action object name, or the menu identifier as text
    const char* fr;
    const char* en;
};

// The caption must stay the first row, because the snapshot tests read it with first(). The name
// "Français" is split into two literals after its \xa7 escape: a hex escape takes as many hex
// digits as follow, so the "a" of "ais" would otherwise become part of it. An empty shortcut row
// demands that the action has no shortcut at all.
const Expected kTable[] = {
    {Caption, "", "Projet de traitement d'image: chapeau haut de forme", "Image Processing Project: Tophat Filter "},
    {StatsTitle, "", "Statistiques - Evolution", "Statistics - Evolution"},
    {Text, "fileOpenAction", "Ouvrir", "Open"},
    {MenuText, "fileOpenAction", "&Ouvrir...", "&Open..."},
    {Shortcut, "fileOpenAction", "Ctrl+O", "Ctrl+O"},
    {Text, "fileSaveAction", "Enregistrer", "Save"},
    {MenuText, "fileSaveAction", "Enregi&strer", "&Save"},
    {Shortcut, "fileSaveAction", "Ctrl+S", "Ctrl+S"},
    {Text, "fileSaveAsAction", "Enregistrer sous...", "Save As"},
    {MenuText, "fileSaveAsAction", "Enregistrer sous...", "Save As"},
    {Shortcut, "fileSaveAsAction", "", ""},
    {Text, "fileExportAction", "Exporter", "Export"},
    {MenuText, "fileExportAction", "E&xporter...", "E&xport..."},
    {Shortcut, "fileExportAction", "", ""},
    {Text, "fileExportIdsAction", "Numéros des grains à l'export", "Grain ids in exports"},
    {MenuText, "fileExportIdsAction", "Numéros des grains à l'export", "Grain ids in exports"},
    {Shortcut, "fileExportIdsAction", "", ""},
    {Text, "filePrintAction", "Imprimer", "Print"},
    {MenuText, "filePrintAction", "Im&primer...", "&Print..."},
    {Shortcut, "filePrintAction", "Ctrl+P", "Ctrl+P"},
    {Text, "fileExitAction", "Quitter", "Quit"},
    {MenuText, "fileExitAction", "Quitter", "Quit"},
    {Shortcut, "fileExitAction", "Ctrl+Q", "Ctrl+Q"},
    {Text, "helpContentsAction", "Contenu", "Contents"},
    {MenuText, "helpContentsAction", "&Contenu...", "&Contents..."},
    {Shortcut, "helpContentsAction", "Ctrl+C", "Ctrl+C"},
    {Text, "helpIndexAction", "Index", "Index"},
    {MenuText, "helpIndexAction", "&Index...", "&Index..."},
    {Shortcut, "helpIndexAction", "Ctrl+I", "Ctrl+I"},
    {Text, "helpAboutAction", "A Propos", "About"},
    {MenuText, "helpAboutAction", "&A Propos", "&About"},
    {Shortcut, "helpAboutAction", "Ctrl+A", "Ctrl+A"},
    {Text, "traitementProcederAction", "Proceder", "Execute"},
    {MenuText, "traitementProcederAction", "P&roceder", "Execute"},
    {Shortcut, "traitementProcederAction", "Ctrl+R", "Ctrl+R"},
    {Text, "traitementIntermdiairesAction", "Intermedaire", "Intermedaire"},
    {MenuText, "traitementIntermdiairesAction", "Intermedaire", "Intermedaire"},
    {MenuText, "traitementCancelAction", "&Annuler l'analyse", "&Cancel analysis"},
    {Text, "frenchAction", "Fran\xc3\xa7" "ais", "Fran\xc3\xa7" "ais"},
    {MenuText, "frenchAction", "&Fran\xc3\xa7" "ais", "&Fran\xc3\xa7" "ais"},
    {Text, "englishAction", "English", "English"},
    {MenuText, "englishAction", "&English", "&English"},
    {MenuTitle, "1", "Fichier", "File"},
    {MenuTitle, "2", "Traitement", "Processing"},
    {MenuTitle, "3", "Aide", "Help"},
    {MenuTitle, "4", "Langue", "Language"},
};

// Reads from the window the text that one table row describes. A missing action or menu gives a
// placeholder such as "<no action>" instead of a null access, so the comparison fails with a
// readable message.
QString actual(Form1& f, Kind kind, const QString& target)
{
    // Only these three kinds name an action object. For a menu title the target is a number, and
    // for the caption and the statistics title it is empty and unused.
    QAction* action = kind == Text || kind == MenuText || kind == Shortcut
                          ? f.findChild<QAction*>(target)
                          : nullptr;
    switch (kind) {
    case Caption: return f.windowTitle();
    case StatsTitle: return probe(f).statisticsBox()->title();
    // The icon text is a property apart from the menu text: for fileOpenAction it is "Ouvrir"
    // where the menu shows "&Ouvrir...".
    case Text: return action ? action->iconText() : QStringLiteral("<no action>");
    case MenuText: return action ? action->text() : QStringLiteral("<no action>");
    // The portable form is the same on each platform and in each language, so "Ctrl+O" can be
    // written literally in the table.
    case Shortcut: return action ? action->shortcut().toString(QKeySequence::PortableText) : QStringLiteral("<no action>");
    case MenuTitle: {
        // The identifier is stored as text: "3" becomes 3 and finds the help menu, whose title is
        // "Aide" or "Help".
        QAction* item = f.findMenuItem(target.toInt());
        return item ? item->text() : QStringLiteral("<no item>");
    }
    }
    return {};
}

// Every text the table writes, in table order.
QStringList snapshot(Form1& f)
{
    QStringList out;
    // Placeholders keep the list as long as the table, so two snapshots can be compared entry by
    // entry even when an item is absent.
    for (const Expected& e : kTable)
        out << actual(f, e.kind, QString::fromLatin1(e.target));
    return out;
}

} // namespace

void TestLanguage::initTestCase()
{
    // The project files are written before the window is made, and the workers are waited for so
    // that no test starts while they are still busy.
    fx_ = std::make_unique<Fixture>();
    fx_->writeDefaultProject();
    f_ = makeWindow(fake_);
    waitWorkers(*f_);
}

void TestLanguage::cleanupTestCase()
{
    // The window goes before the fixture it was working on.
    f_.reset();
    fx_.reset();
}

// Crosses the table with both languages, giving one test row for each pair. The kind travels as an
// int and table() casts it back to the enum.
void TestLanguage::table_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    for (bool english : {false, true}) {
        // The running number restarts for each language and keeps names unique, since one action
        // fills several rows: fileOpenAction gives "fr 3 fileOpenAction", "fr 4 fileOpenAction"
        // and "fr 5 fileOpenAction".
        int row = 1;
        for (const Expected& e : kTable) {
            const QByteArray name = QByteArray(english ? "en " : "fr ") + QByteArray::number(row++) +
                                    " " + e.target;
            QTest::newRow(name.constData()) << english << int(e.kind) << QString::fromLatin1(e.target)
                                            << QString::fromUtf8(english ? e.en : e.fr);
        }
    }
}

void TestLanguage::table()
{
    QFETCH(bool, english);
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    // Start from the other language so every row is really written by the slot under test.
    if (english) {
        f_->french();
        f_->english();
    } else {
        f_->english();
        f_->french();
    }
    QCOMPARE(actual(*f_, Kind(kind), target), expected);
}

// Guards against reading the UTF-8 bytes of the name as Latin-1. "Français" has 8 characters with
// U+00E7 at index 4; taken byte by byte it would have 9, with U+00C3 at that index. The name is
// the same in both languages, because a language is listed under its own name.
void TestLanguage::frenchNameIsOneCharacter()
{
    for (bool english : {false, true}) {
        english ? f_->english() : f_->french();
        const QString name = probe(*f_).action(WindowAction::French)->iconText();
        QCOMPARE(name.size(), 8);
        QCOMPARE(name.at(4), QChar(0xE7));
        QCOMPARE(probe(*f_).action(WindowAction::French)->text(), QStringLiteral("&") + name);
    }
    f_->french();
}

// Compares whole snapshots, so a text that one switch writes and the other forgets shows up as a
// difference.
void TestLanguage::englishThenFrenchRestoresEverything()
{
    f_->french();
    const QStringList french = snapshot(*f_);
    QCOMPARE(french.first(), QString("Projet de traitement d'image: chapeau haut de forme"));
    // Goes through the action instead of calling the slot, so the connection between the menu
    // entry and the slot is tested too.
    probe(*f_).trigger(WindowAction::English);
    const QStringList english = snapshot(*f_);
    QCOMPARE(english.first(), QString("Image Processing Project: Tophat Filter "));
    probe(*f_).trigger(WindowAction::French);
    QCOMPARE(snapshot(*f_), french);

    // languageChange is expected to write the French texts again even when English was in force
    // just before. It is called by name through the meta-object system.
    f_->english();
    QMetaObject::invokeMethod(f_.get(), "languageChange");
    QCOMPARE(snapshot(*f_), french);
}

// Opens the result dialog once and then switches the language under it, so the same dialog must be
// rewritten in place. The status text, the caption, the question and the buttons of the printing
// prompt are checked alongside.
void TestLanguage::dialogAndQuestionsFollowTheLanguage()
{
    f_->french();
    clearResults();
    // Results for both workers are in place before the processing slot is called, and the dialog
    // is fetched only after that call.
    writeWorkerResults(1, "8\n100\n5\n40\n");
    writeWorkerResults(2, "6\n90\n5\n30\n");
    probe(*f_).forgetProcessed();
    f_->traitementProcederAction_activated();
    dialog* d = probe(*f_).resultDialog();
    // Reads the texts afresh at each call. Of the findings only the first two lines are taken, the
    // project line and the heading, so the findings below them do not matter here.
    const auto dialogTexts = [&] {
        return QStringList{d->windowTitle(), d->tabs->tabText(0), d->tabs->tabText(1), d->tabs->tabText(2),
                           d->histogramPage->histp1->title(), d->histogramPage->histp1_2->title(),
                           d->histogramPage->getTxtZone()->toPlainText().section(QLatin1Char('\n'), 0, 1)};
    };
    const QStringList french = dialogTexts();
    QCOMPARE(french, QStringList({QString::fromUtf8("Résultat"), "Evolution", "Histogramme", "Distribution",
                                  "Population avant pluies", QString::fromUtf8("Population après pluies"),
                                  QString::fromUtf8("Projet : ./VX_project/proj1.prj\n"
                                                    "Constats sur évolution des populations de grains:")}));

    // The status texts are English in both languages; the printing question follows the language.
    const auto askToPrint = [&] {
        // An empty file name stands for a cancelled file dialog, which leaves "Loading aborted" or
        // "Chargement annulé" in the status bar.
        fake_.fileAnswer = QString();
        f_->fileOpen();
        // Read before printing is asked for, so that it is the message left by fileOpen.
        const QString status = f_->statusBar()->currentMessage();
        probe(*f_).forgetProcessed(); // so that printing asks its question
        fake_.warningAnswer = 1;
        f_->filePrint();
        return QStringList{status, fake_.lastCaption, fake_.lastText} + fake_.lastButtons;
    };
    f_->english();
    QCOMPARE(dialogTexts(), QStringList({"Result", "Evolution", "Histogram", "Distribution", "Population before rain",
                                         "Population after rain",
                                         "Project: ./VX_project/proj1.prj\n"
                                         "Findings on the evolution of the grain populations:"}));
    QCOMPARE(askToPrint(), QStringList({"Loading aborted", "Printing", "Process the project?", "Process", "Cancel"}));

    f_->french();
    // Equality with the first reading shows that going to English and back loses nothing in the
    // open dialog.
    QCOMPARE(dialogTexts(), french);
    QCOMPARE(askToPrint(), QStringList({"Chargement annulé", "Impression", "Lancer le traitement du projet\u00a0?", "Lancer",
                                        "Abandonner"}));
}

// Switching the language must cope with a menu that is no longer in the bar: the others are still
// translated, and the absent one keeps its old title.
void TestLanguage::missingMenuItemIsSkipped()
{
    f_->french();
    QAction* help = f_->findMenuItem(3);
    QVERIFY(help);
    // removeAction takes the action out of the bar without deleting it, so the pointer stays valid
    // and can be put back below.
    probe(*f_).menuBar()->removeAction(help);
    QVERIFY(f_->findMenuItem(3) == nullptr);
    f_->english();
    QCOMPARE(f_->findMenuItem(1)->text(), QString("File"));
    QCOMPARE(f_->findMenuItem(2)->text(), QString("Processing"));
    QCOMPARE(f_->findMenuItem(4)->text(), QString("Language"));
    // Still French after the switch to English, which proves the item was skipped and not reached
    // some other way.
    QCOMPARE(help->text(), QString("Aide"));
    QCOMPARE(f_->windowTitle(), QString("Image Processing Project: Tophat Filter "));
    // Inserting before the language menu restores the original order. The shared window needs
    // this, because later tests use it too.
    probe(*f_).menuBar()->insertAction(f_->findMenuItem(4), help);
    QCOMPARE(f_->findMenuItem(3), help);
    f_->french();
}

// Ctrl+C is also the usual copy key of a text edit, so the shortcut is tried with the focus on the
// window and then in the statistics text. Two key presses in each language take the count from 0
// to 4, and checking after each press shows which one failed.
void TestLanguage::ctrlCTriggersHelpContents()
{
    f_->show();
    // Shortcuts are only delivered in an active window, so the key presses have to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(f_.get()));
    f_->setFocus();
    QSignalSpy contents(probe(*f_).action(WindowAction::HelpContents), &QAction::triggered);
    int expected = 0;
    for (bool english : {false, true}) {
        english ? f_->english() : f_->french();
        QTest::keyClick(f_.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(contents.count(), ++expected);
        // Also while the statistics text has the focus.
        probe(*f_).statisticsArea()->setFocus();
        // Without this check the next key press could pass while not testing the text edit at all.
        QVERIFY(probe(*f_).statisticsArea()->hasFocus());
        QTest::keyClick(probe(*f_).statisticsArea(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(contents.count(), ++expected);
        // Takes the focus out of the text edit, so the next language starts from the window again.
        f_->setFocus();
    }
    QVERIFY(probe(*f_).action(WindowAction::SaveAs)->shortcut().isEmpty());
    f_->french();
}

namespace {

// Words of our French texts that English never uses.
const QStringList kFrenchWords = {QStringLiteral("Erreur"), QStringLiteral("chargement"), QStringLiteral("chargé"),
                                  QStringLiteral("annulé"), QStringLiteral("annulée"), QStringLiteral("Impression"),
                                  QStringLiteral("terminée"), QStringLiteral("projet"), QStringLiteral("dossier"),
                                  QStringLiteral("avant"), QStringLiteral("après"), QStringLiteral("pluies"),
                                  QStringLiteral("impossible"), QStringLiteral("fichier"), QStringLiteral("introuvable"),
                                  QStringLiteral("lecture"), QStringLiteral("filtrage"), QStringLiteral("terminé"),
                                  QStringLiteral("attente"), QStringLiteral("Aucun"), QStringLiteral("manque")};

// Looks for whole words without regard to case: "projet" is found in "Projet" but not in "project"
// or "projets". An opening guillemet or a no-break space also counts as French, since the English
// texts are meant to use neither.
bool holdsFrench(const QString& text)
{
    for (const QString& w : kFrenchWords)
        if (text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(w), QRegularExpression::CaseInsensitiveOption)))
            return true;
    return text.contains(QChar(0x00AB)) || text.contains(QChar(0x00A0));
}

} // namespace

void TestLanguage::qtDialogsSpeakTheLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("lookIn");
    // The French label needs a no-break space before its colon; a plain space would fail the
    // comparison.
    QTest::newRow("French") << false << "&Ouvrir" << "Annuler" << "Voir dans\u00a0:";
    QTest::newRow("English") << true << "&Open" << "Cancel" << "Look in:";
}

// Qt's own file dialog, as the window opens it, in the language of the window.
void TestLanguage::qtDialogsSpeakTheLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, open);
    QFETCH(QString, cancel);
    QFETCH(QString, lookIn);
    // The language is set before the dialog is constructed, so that its buttons and labels are
    // created with the translations in force.
    english ? f_->english() : f_->french();
    QFileDialog dialog(f_.get());
    // A native dialog has no Qt child widgets to search. With Qt's own dialog the button box and
    // the label named lookInLabel can be found and read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), open);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), cancel);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), lookIn);
    f_->french();
}

void TestLanguage::statusTextsAreInOneLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("French") << false;
    QTest::newRow("English") << true;
}

// Every status-bar text and the reasons they quote read in the language in force: no French
// word in English, no English word in French, French spacing in French only.
void TestLanguage::statusTextsAreInOneLanguage()
{
    QFETCH(bool, english);
    english ? f_->english() : f_->french();
    // Built after the switch, because these functions return text in the language in force at the
    // call. The last two entries pass English reasons, such as "cannot open 'terrain/p.prj': No
    // such file or directory", which must come out in French when the window is French.
    QStringList shown{texts::loadingAborted(), texts::loaded(QStringLiteral("terrain/p.prj")), texts::runDirMissing(),
                      texts::noProject(), texts::printing(), texts::printingAborted(), texts::printingCompleted(),
                      loadingErrorText("terrain/p.prj", "cannot open 'terrain/p.prj': No such file or directory"),
                      loadingErrorText("./a.ppm", "'./a.ppm' is truncated (it ends before its last pixel)")};
    const StageProgress* stages = f_->findChild<StageProgress*>();
    QVERIFY(stages);
    // The two workers are numbered from 1, and both the long and the short form of their stage
    // texts are checked.
    for (int w = 1; w <= 2; ++w)
        shown << stages->describe(w) << stages->shortDescription(w);
    for (const QString& text : shown) {
        if (english) {
            QVERIFY2(!holdsFrench(text), qPrintable(text));
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral(" [:;!?]"))), qPrintable(text));
        } else {
            // An empty result means that no English word was found; otherwise the failure message
            // names the word.
            QCOMPARE(QString::fromStdString(fixture::firstEnglishWord(text.toStdString())), QString());
            QVERIFY2(fixture::frenchSpacingKept(text.toStdString()), qPrintable(text));
        }
    }
    f_->french();
}

// At the window's starting size each bar of the status bar shows its whole text, in both
// languages, whatever stage it says.
void TestLanguage::progressTextsFitTheDefaultWindow()
{
    // Uses a window of its own, because the size of the shared one may no longer be the starting
    // size. The fixture and the fake dialogs are declared first and so outlive the window.
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    StageProgress* stages = f->findChild<StageProgress*>();
    for (const bool english : {false, true}) {
        english ? f->english() : f->french();
        for (const analysis::chain::Stage stage : {analysis::chain::Stage::Reading, analysis::chain::Stage::Filtering,
                                                   analysis::chain::Stage::Labelling, analysis::chain::Stage::Measuring,
                                                   analysis::chain::Stage::Writing}) {
            for (int w = 1; w <= 2; ++w)
                stages->stageReached(w, stage);
            // Lets the layout and the bars take in the new texts before anything is measured.
            QApplication::processEvents();
            for (int w = 1; w <= 2; ++w) {
                const QProgressBar* bar = stages->bar(w);
                const QString text = bar->text();
                // The text needs 8 pixels more than its own width: one of 150 pixels requires a
                // bar at least 158 wide.
                QVERIFY2(bar->isVisible() && bar->fontMetrics().horizontalAdvance(text) + 8 <= bar->width(),
                         qPrintable(QStringLiteral("%1 in %2 px").arg(text).arg(bar->width())));
                QVERIFY2(bar->geometry().right() < f->width(), qPrintable(text));
                // The tool tip must begin with the part of the text before the colon, less one
                // character. That character is the space French puts there: "ab : c" gives "ab".
                // In English "ab: c" gives "a", a weaker but still valid prefix.
                QVERIFY(bar->toolTip().startsWith(text.left(text.indexOf(QLatin1Char(':')) - 1)));
            }
        }
    }
    // The workers have to finish before the window and then the fixture are destroyed at the end
    // of the scope.
    waitWorkers(*f);
}

// The English catalogue writes no space before : ; ! ? nor between a number and %; French
// typography gives every French text its no-break spaces.
void TestLanguage::englishTextsHaveEnglishTypography()
{
    // Reads the catalogue from the source tree, so the texts are checked as written and without a
    // window.
    QFile ts(QStringLiteral(GRANIVA_SOURCE_DIR "/ui/i18n/translations/graniva_en.ts"));
    QVERIFY(ts.open(QIODevice::ReadOnly));
    const QString catalogue = QString::fromUtf8(ts.readAll());
    // The lazy captures stop at the nearest closing tag that fits, and the dot also matches line
    // breaks, so texts spread over several lines are found. A translation tag that carries
    // attributes does not match.
    const QRegularExpression entry(QStringLiteral("<source>(.*?)</source>\\s*<translation>(.*?)</translation>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    int entries = 0;
    for (auto m = entry.globalMatch(catalogue); m.hasNext();) {
        const auto e = m.next();
        // Undoes the XML escapes. The ampersand must come last: "&amp;lt;" then becomes the
        // literal "&lt;", whereas replacing it first would turn it into "<".
        const auto text = [](QString t) {
            return t.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'")).replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        };
        // The source texts are French with ordinary spaces, so they pass through frenchTypography
        // before being checked. In that check a percent sign followed by a digit is left alone,
        // because " %1" is a placeholder and not a percentage.
        const QString source = text(e.captured(1)), english = text(e.captured(2));
        ++entries;
        // The sign must be followed by white space or the end to count as punctuation: "Look in :"
        // fails, while "a :b" passes.
        QVERIFY2(!english.contains(QRegularExpression(QStringLiteral(" [:;!?](\\s|$)"))), qPrintable(english));
        // Catches a written number as well as a placeholder: "50 %" and "%1 %" fail, "50%" and
        // "%1%" pass.
        QVERIFY2(!english.contains(QRegularExpression(QStringLiteral("([0-9]|%[0-9]) %"))), qPrintable(english));
        // In French a space before : ; ! ? is a no-break one (signs glued to a word, as in a
        // time or a name, are no punctuation).
        QVERIFY2(!frenchTypography(source).contains(QRegularExpression(QStringLiteral(" [:;!?%](\\s|$|[^0-9])"))),
                 qPrintable(source));
    }
    // Without a minimum, a pattern that matched nothing would let the loop run zero times and the
    // test pass.
    QVERIFY(entries > 150);
}

// Creates the QApplication that widgets need and runs the slots. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
