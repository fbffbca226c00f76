// SPDX-License-Identifier: GPL-3.0-or-later
// The whole interface in English and back: every visible text of every window, the statistics,
// the user guide and the about box.
#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>

#include "WindowHelpers.h"
#include "analysis/chain/ChainParams.h"
#include "ui/help/AboutBox.h"
#include "ui/charts/ChartWidget.h"
#include "ui/results/DistributionPage.h"
#include "ui/help/HelpWindow.h"
#include "ui/results/HistoPop.h"
#include "ui/viewer/PictureViewer.h"
#include "ui/results/dialog.h"

namespace {

// Words that only French uses, and the accented letters English does not. The language entry
// "Français" keeps its name in both languages and is taken out before the check.
const QStringList kFrenchWords = {
    "avant", "après", "pluie", "pluies", "nombre", "résultat", "résultats", "région", "régions", "niveau",
    "niveaux", "moyenne", "traitement", "fichier", "aide", "langue", "ouvrir", "enregistrer", "imprimer",
    "quitter", "contenu", "propos", "proceder", "lancer", "abandonner", "impression", "statistiques", "aucun",
    "classement", "comptés", "écartés", "histogramme", "ajuster", "contours", "opacité", "fond", "cliquer",
    "terminé", "attente", "lecture", "filtrage", "mesure", "écriture", "guide d'utilisation", "sommaire",
    "réglage", "réglages", "bibliothèques", "sur", "des", "du", "les", "le", "la", "et", "pas", "une", "un",
    "de", "dans", "par", "pour", "avec", "sans", "chaque", "grains détectés", "axe"};

// Returns the first sign of French found in the text, or an empty string when there is none.
// Accented letters are looked for first, then the listed words, each as a whole word: "Population"
// passes although it contains "la", while "la pluie" is caught. The caller prints the returned
// letter or word, so a failure names what was found.
QString frenchIn(QString text)
{
    text.remove(QString::fromUtf8("Français"));
    static const QRegularExpression accent(QString::fromUtf8("[éèêëàâçùûôîïœ]"),
                                           QRegularExpression::CaseInsensitiveOption);
    // This test has to come before the word loop. Once it has passed, the text holds none of these
    // accented letters, so the ASCII meaning that \w has by default is enough to find where a word
    // begins and ends.
    if (const auto m = accent.match(text); m.hasMatch())
        return m.captured();
    for (const QString& w : kFrenchWords) {
        // The apostrophe counts as part of a word, so a listed word right beside one is not
        // matched: "l'axe" does not count as "axe". The start and end of the text are accepted as
        // word edges too.
        const QRegularExpression word(QStringLiteral("(^|[^\\w'])") + QRegularExpression::escape(w) +
                                          QStringLiteral("($|[^\\w'])"),
                                      QRegularExpression::CaseInsensitiveOption);
        if (word.match(text).hasMatch())
            return w;
    }
    return {};
}

// Collects the chart's texts from its data, since they are painted and no child label holds them.
// The message for an empty chart is taken even when the chart has curves. The ": " that ends each
// prefix is where noFrenchLeftInEnglish cuts, so a new prefix must end the same way and hold no
// other ": ".
void addChartTexts(const chart::Chart& c, const QString& where, QStringList& out)
{
    QStringList texts{c.title, c.x.title, c.y.title, c.emptyText};
    texts += c.notes;
    for (const chart::Series& s : c.series)
        texts << s.name;
    for (const QString& t : texts)
        if (!t.isEmpty())
            out << where + QStringLiteral(" chart: ") + t;
}

// Reads the bar's menus and their direct entries; the entries of a nested submenu are not entered,
// only its own text is listed. The icon text is added because it defaults to the text without its
// mnemonic "&": "O&uvrir" would hide the word "ouvrir" from frenchIn, "Ouvrir" does not.
void addMenuTexts(const QMenuBar* bar, QStringList& out)
{
    for (const QAction* item : bar->actions()) {
        out << QStringLiteral("menu: ") + item->text();
        if (const QMenu* menu = item->menu())
            for (const QAction* a : menu->actions())
                if (!a->isSeparator())
                    out << QStringLiteral("entry: ") + a->text() << QStringLiteral("entry text: ") + a->iconText();
    }
}

// Headers and cells that were never set are null and are skipped. A cell that exists but is empty
// still adds an entry, so it counts in the size comparison of frenchComesBackExactly.
void addTableTexts(const QTableWidget* t, const QString& where, QStringList& out)
{
    for (int c = 0; c < t->columnCount(); ++c)
        if (const QTableWidgetItem* h = t->horizontalHeaderItem(c))
            out << where + QStringLiteral(" column: ") + h->text();
    for (int r = 0; r < t->rowCount(); ++r) {
        if (const QTableWidgetItem* h = t->verticalHeaderItem(r))
            out << where + QStringLiteral(" row: ") + h->text();
        for (int c = 0; c < t->columnCount(); ++c)
            if (const QTableWidgetItem* i = t->item(r, c))
                out << where + QStringLiteral(" cell: ") + i->text();
    }
}

// What one widget shows as text.
void addWidgetTexts(const QWidget* w, QStringList& out)
{
    // Class and object name lead each text, so a failure shows which widget to look at. They are
    // identifiers, not visible text, and are cut off before the search for French.
    const QString where = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName();
    const auto add = [&](const char* what, const QString& text) {
        // Empty texts add no entry. A text that is filled in one language and empty in the other
        // therefore changes the length of the list, which frenchComesBackExactly compares.
        if (!text.isEmpty())
            out << where + QLatin1Char(' ') + QLatin1String(what) + QStringLiteral(": ") + text;
    };
    // Any widget can carry a window title, but only a window displays it.
    if (w->isWindow())
        add("title", w->windowTitle());
    add("tip", w->toolTip());
    // The first matching type decides, so a widget is read in one way only. Tabs and combo boxes
    // give all their entries, not just the current one. The guide's QTextBrowser is a QTextEdit
    // and is read by that branch. A new kind of widget needs a branch here, or only its tip is
    // checked.
    if (auto* l = qobject_cast<const QLabel*>(w))
        add("text", l->text());
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        add("text", b->text());
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        add("title", g->title());
    else if (auto* tabs = qobject_cast<const QTabWidget*>(w))
        for (int i = 0; i < tabs->count(); ++i)
            add("tab", tabs->tabText(i));
    else if (auto* combo = qobject_cast<const QComboBox*>(w))
        for (int i = 0; i < combo->count(); ++i)
            add("item", combo->itemText(i));
    else if (auto* edit = qobject_cast<const QTextEdit*>(w))
        add("text", edit->toPlainText());
    else if (auto* table = qobject_cast<const QTableWidget*>(w))
        addTableTexts(table, where, out);
    else if (auto* bar = qobject_cast<const QProgressBar*>(w))
        add("progress", bar->text());
    else if (auto* chartWidget = qobject_cast<const ChartWidget*>(w))
        addChartTexts(chartWidget->chart(), where, out);
    else if (auto* menuBar = qobject_cast<const QMenuBar*>(w))
        addMenuTexts(menuBar, out);
    else if (auto* status = qobject_cast<const QStatusBar*>(w))
        add("message", status->currentMessage());
}

// Every text a window shows: the window and each of its widgets that would be visible with it
// (the other windows it owns are walked on their own).
QStringList windowTexts(const QWidget* window)
{
    QStringList out;
    addWidgetTexts(window, out);
    // isVisibleTo asks whether the widget would show if the window did, so the window itself may
    // be hidden. Pages behind the current tab are hidden explicitly and are left out, which is why
    // textsOf selects a tab before it calls this.
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisibleTo(window))
            addWidgetTexts(w, out);
    return out;
}

} // namespace

// One main window serves all the tests: initTestCase builds it with its dialogs, viewers, guide
// and about box, and the slots then run in the order they are declared. What a test does to the
// window stays for the next one, such as the processings in the statistics text. A failed check
// returns from its test at once, perhaps with the window still in English, so each test that
// depends on the language sets it first.
class TestEnglish : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noFrenchLeftInEnglish_data();
    void noFrenchLeftInEnglish();
    void frenchComesBackExactly();
    void statisticsFollowTheLanguage();
    void chartReadoutFollowsTheLanguage();
    void guideOpensAtTopOrIndex_data();
    void guideOpensAtTopOrIndex();
    void guideKeepsItsPlaceAcrossLanguages();
    void guideStatesTheDefaults_data();
    void guideStatesTheDefaults();
    void aboutNamesVersionLicenceAndLibraries();

private:
    // The window and its other windows; the result dialog once per page.
    QStringList everyText();
    // Takes one of the names listed in everyText, for example "main" or "result 2".
    QStringList textsOf(const QString& window);
    void process(const QByteArray& first, const QByteArray& second);

    // The order of these three members matters. They are destroyed from last to first, so the
    // window goes before the dialogs it was given and before the fixture that holds its project.
    std::unique_ptr<Fixture> fx_;
    FakeDialogs fake_;
    std::unique_ptr<Form1> f_;
};

// Runs a processing on results with known numbers instead of the workers' own. Each argument holds
// one picture's four values, one per line, in the order the statistics show them:
// "8\n100\n5\n40\n" is read as 8 grains, a largest volume of 100, a radius of 5 and a mean volume
// of 40. The first argument is the picture before rain, the second the one after.
void TestEnglish::process(const QByteArray& first, const QByteArray& second)
{
    clearResults();
    writeWorkerResults(1, first);
    writeWorkerResults(2, second);
    probe(*f_).forgetProcessed();
    f_->traitementProcederAction_activated();
}

// The project is written before the window is made, and the workers have finished before the
// processing gathers their results. Both viewers, the guide and the about box are opened here
// because textsOf uses their pointers without a null check.
void TestEnglish::initTestCase()
{
    fx_ = std::make_unique<Fixture>();
    fx_->writeDefaultProject();
    f_ = makeWindow(fake_);
    waitWorkers(*f_);
    f_->show();
    // Real grains for the Distribution page: the workers' own run, gathered as the window does.
    f_->traitementProcederAction_activated();
    QVERIFY(probe(*f_).processed());
    QVERIFY(probe(*f_).resultDialog()->openEvolutionViewer(0));
    QVERIFY(f_->openPreviewViewer(1));
    f_->helpContents();
    f_->helpAbout();
    QVERIFY(f_->helpWindow() && f_->aboutBox());
}

// The language is put back first, since a test that failed halfway may have left English on. The
// window is then destroyed while the fixture still exists.
void TestEnglish::cleanupTestCase()
{
    f_->french();
    f_.reset();
    fx_.reset();
}

// Gives the texts of one window by its name, in the language now set. Asking for a result page
// also switches the dialog to that page and leaves it there. An unknown name gives an empty list,
// which noFrenchLeftInEnglish reports as a failure.
QStringList TestEnglish::textsOf(const QString& window)
{
    dialog* d = probe(*f_).resultDialog();
    if (window == QLatin1String("main"))
        return windowTexts(f_.get());
    // This exact name must be tested before the "result " prefix below, which it also matches: its
    // last character is no digit, so digitValue() would give -1 as the tab index.
    if (window == QLatin1String("result viewer"))
        return windowTexts(d->viewer());
    if (window.startsWith(QLatin1String("result "))) {
        // The last character is the tab index, so "result 2" selects tab 2. This form allows a
        // single digit.
        d->tabs->setCurrentIndex(window.back().digitValue());
        return windowTexts(d);
    }
    if (window == QLatin1String("preview viewer"))
        return windowTexts(f_->previewViewer());
    if (window == QLatin1String("help"))
        return windowTexts(f_->helpWindow());
    if (window == QLatin1String("about"))
        return windowTexts(f_->aboutBox());
    return {};
}

// The windows are read in a fixed order, so two lists taken in different languages can be compared
// entry by entry.
QStringList TestEnglish::everyText()
{
    QStringList all;
    for (const char* w : {"main", "result 0", "result 1", "result 2", "result viewer", "preview viewer", "help", "about"})
        all += textsOf(QString::fromLatin1(w));
    return all;
}

void TestEnglish::noFrenchLeftInEnglish_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("englishText"); // one text that shows the window was translated
    // The second value only has to occur somewhere within one of the window's texts; it need not
    // be a whole text.
    QTest::newRow("main window") << "main" << "Statistics - Evolution";
    QTest::newRow("result: Evolution") << "result 0" << "Before rain: detected regions";
    QTest::newRow("result: Histogram") << "result 1" << "Population after rain";
    QTest::newRow("result: Distribution") << "result 2" << "Number of grains per size class (b-axis)";
    QTest::newRow("viewer of a result") << "result viewer" << "Grain outlines";
    QTest::newRow("viewer of a preview") << "preview viewer" << "Picture after rain";
    QTest::newRow("user guide") << "help" << "What each figure means";
    QTest::newRow("about box") << "about" << "About graniva";
}

void TestEnglish::noFrenchLeftInEnglish()
{
    QFETCH(QString, window);
    QFETCH(QString, englishText);
    // The language is changed through the window's action here, while most other tests call
    // english() and french() directly.
    probe(*f_).trigger(WindowAction::English);
    const QStringList texts = textsOf(window);
    // Without this check, a window that gave no texts at all would pass the loop below.
    QVERIFY2(texts.filter(englishText).size() > 0, qPrintable(texts.join(QLatin1Char('\n'))));
    for (const QString& text : texts) {
        // Keeps what follows the first ": " and leaves later ones alone: "QLabel/x text: Before
        // rain: detected regions" becomes "Before rain: detected regions".
        const QString found = frenchIn(text.section(QStringLiteral(": "), 1));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("\"%1\" in: %2").arg(found, text)));
    }
    probe(*f_).trigger(WindowAction::French);
}

// Takes all texts in French, goes to English and back, and expects the very same list. A text that
// is built only once, or put together differently when the language changes, shows up as a
// difference.
void TestEnglish::frenchComesBackExactly()
{
    f_->french();
    const QStringList french = everyText();
    // The HTML is kept as well because everyText reads plain text only and would miss a lost bold
    // title or another change of format.
    const QString statistics = probe(*f_).statisticsArea()->toHtml();
    // Today's texts: the window's and the result dialog's French words.
    for (const char* expected : {"Statistiques - Evolution", "Image avant pluies", "Résultat", "Histogramme",
                                 "Avant erosion par la pluie: ", "Nombre de grains par classe de taille (axe b)"})
        QVERIFY2(french.filter(QString::fromUtf8(expected)).size() > 0, expected);

    f_->english();
    const QStringList english = everyText();
    // Both languages must fill the same places. The two checks after this one make sure that the
    // switch changed something, since the return to French would otherwise prove nothing.
    QCOMPARE(english.size(), french.size());
    QVERIFY(english != french);
    QVERIFY(probe(*f_).statisticsArea()->toHtml() != statistics);

    f_->french();
    QCOMPARE(everyText(), french);
    QCOMPARE(probe(*f_).statisticsArea()->toHtml(), statistics);
}

// Checks the text written for known numbers in English, then expects the text already there to be
// rewritten in French without a new processing.
void TestEnglish::statisticsFollowTheLanguage()
{
    f_->english();
    // Adds a second block to the statistics, after the one from initTestCase. The count of 2 at
    // the end of this test relies on exactly these two processings.
    process("8\n100\n5\n40\n", "6\n90\n5\n30\n");
    // Each block ends with its settings: a blank line, the title and three lines.
    constexpr qsizetype kSettingsLines = 5;
    const auto lastLines = [](const QTextEdit* edit, qsizetype n) {
        const QStringList lines = edit->toPlainText().split(QLatin1Char('\n'));
        return lines.mid(lines.size() - n - kSettingsLines, n);
    };
    const auto settingsTitle = [](const QTextEdit* edit) {
        const QStringList lines = edit->toPlainText().split(QLatin1Char('\n'));
        return lines.at(lines.size() - kSettingsLines + 1);
    };
    // Reads the page anew at each call, so the same lambda serves before and after the change of
    // language.
    const auto evolutionLines = [&] { return lastLines(probe(*f_).resultDialog()->histogramPage->getTxtZone(), 5); };
    const QStringList english = {"Before erosion by rain: ",
                                 "Total number of grains detected: 8",
                                 "Largest grain volume detected (in pixels): 100",
                                 "Radius of the largest region (in pixels): 5",
                                 "Mean volume of the regions (in pixels): 40",
                                 "",
                                 "---------------------------------",
                                 "",
                                 "After erosion by rain: ",
                                 "Total number of grains detected: 6",
                                 "Largest grain volume detected (in pixels): 90",
                                 "Radius of the largest region (in pixels): 5",
                                 "Mean volume of the regions (in pixels): 30"};
    QCOMPARE(lastLines(probe(*f_).statisticsArea(), english.size()), english);
    // The percentages are the second picture's value over the first one's: 6 of 8 grains is 75%, a
    // volume of 90 against 100 is 90%, and a mean of 30 against 40 is 75%.
    QCOMPARE(evolutionLines(), QStringList({"Findings on the evolution of the grain populations:",
                                            "Evolution of the grain population: 75% (all detected regions)",
                                            "Evolution of the largest grain: 90%",
                                            "Evolution of the mean grain volume (in pixels): 75%",
                                            "(after / before rain; 100% = unchanged)"}));
    // Titles stay bold when the text is written again.
    QCOMPARE(settingsTitle(probe(*f_).statisticsArea()), QStringLiteral("Settings:"));
    QCOMPARE(settingsTitle(probe(*f_).resultDialog()->histogramPage->getTxtZone()), QStringLiteral("Settings:"));
    // Formatting needs the text block, not the plain line. One line is one block here, so with 40
    // blocks this is 40 - 13 - 5 = 22, the same first line that lastLines returns.
    const QTextBlock title = probe(*f_).statisticsArea()->document()->findBlockByNumber(
        probe(*f_).statisticsArea()->document()->blockCount() - 13 - kSettingsLines);
    QCOMPARE(title.text(), english.first());
    QCOMPARE(title.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));

    f_->french();
    // The same 13 lines with the same numbers: only the words may change with the language.
    QCOMPARE(lastLines(probe(*f_).statisticsArea(), 13), QStringList({QString::fromUtf8("Avant erosion par la pluie: "),
                                         QString::fromUtf8("Nombre total de grains détéctés: 8"),
                                         QString::fromUtf8("Plus gros volume de grains détécté (en pixel): 100"),
                                         QString::fromUtf8("Diamètre de la plus grosse region (en pixels): 5"),
                                         QString::fromUtf8("Moyenne des volumes des régions (en pixels): 40"), "",
                                         "---------------------------------", "",
                                         QString::fromUtf8("Après erosion par la pluie: "),
                                         QString::fromUtf8("Nombre total de grains détectés: 6"),
                                         QString::fromUtf8("Plus gros volume de grains détécté (en pixel): 90"),
                                         QString::fromUtf8("Diamètre de la plus grosse region (en pixels): 5"),
                                         QString::fromUtf8("Moyenne des volumes des régions (en pixels): 30")}));
    QCOMPARE(evolutionLines().first(), QString::fromUtf8("Constats sur évolution des populations de grains:"));
    QCOMPARE(settingsTitle(probe(*f_).statisticsArea()), QString::fromUtf8("Paramètres:"));
    QCOMPARE(evolutionLines().at(1), QString::fromUtf8("Evolution de la population de grains: 75 % (toutes les régions détectées)"));
    QCOMPARE(evolutionLines().last(), QString::fromUtf8("(après / avant pluies ; 100 % = inchangé)"));
    // Both processings are still there, each in French.
    QCOMPARE(probe(*f_).statistics().count(QString::fromUtf8("Avant erosion par la pluie: ")), 2);
    // The second block was first written in English, so this shows that the old text is replaced
    // and not just followed by a French copy.
    QCOMPARE(probe(*f_).statistics().count(QStringLiteral("Before erosion")), 0);
}

// Checks the lines that chart::valuesAt gives for a position on the curves, in French and then in
// English.
void TestEnglish::chartReadoutFollowsTheLanguage()
{
    for (bool english : {false, true}) {
        english ? f_->english() : f_->french();
        // Fetched again in each pass, after the change of language, so that the names and titles
        // are those of the language under test.
        const chart::Chart& curves = probe(*f_).resultDialog()->distributionPage->cumulative->chart();
        QVERIFY(!curves.empty());
        const std::vector<QPointF>& points = curves.series.front().points;
        QVERIFY(!points.empty());
        // The x of the middle point is sure to lie on the curve: with 5 points it is that of point
        // 2, counted from 0.
        const QStringList lines = chart::valuesAt(curves, points[points.size() / 2].x());
        QVERIFY(lines.size() >= 2); // the size, then the share of each picture that reaches it
        const QString before = english ? QStringLiteral("Before rain: ") : QStringLiteral("Avant pluies\u00a0: ");
        QVERIFY2(lines.at(1).startsWith(before), qPrintable(lines.join(QLatin1Char('|'))));
        // French puts a non-breaking space before the colon and English does not, so the size line
        // must contain that pair in French only.
        QCOMPARE(lines.at(0).contains(QStringLiteral("\u00a0: ")), !english);
    }
    f_->french();
}

void TestEnglish::guideOpensAtTopOrIndex_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("index");
    QTest::addColumn<QString>("file");
    QTest::newRow("fr contents") << false << false << "guide_fr.html";
    QTest::newRow("fr index") << false << true << "guide_fr.html";
    QTest::newRow("en contents") << true << false << "guide_en.html";
    QTest::newRow("en index") << true << true << "guide_en.html";
}

// Checks where the guide lands in each language: the page's address first, then the place that is
// really in view, because a correct address alone does not show that the page has scrolled.
void TestEnglish::guideOpensAtTopOrIndex()
{
    QFETCH(bool, english);
    QFETCH(bool, index);
    QFETCH(QString, file);
    english ? f_->english() : f_->french();
    // From the other place, so that the slot under test really moves the page.
    index ? f_->helpContents() : f_->helpIndex();
    probe(*f_).trigger(index ? WindowAction::HelpIndex : WindowAction::HelpContents);
    HelpWindow* help = f_->helpWindow();
    QVERIFY(help->isVisible());
    QTextBrowser* b = help->browser();
    QCOMPARE(b->source().fileName(), file);
    QCOMPARE(b->source().fragment(), index ? QStringLiteral("index") : QString());
    QVERIFY(b->document()->toPlainText().contains(english ? "What each figure means" : "Sens de chaque chiffre"));

    // The heading "Index" is at the top of the view, or below it when the guide opens at its top.
    QTextBlock heading;
    // The loop does not stop at the first match, so the last block whose whole text is "Index" is
    // kept. An earlier line with the same text, as a list of contents may have, does not count.
    for (QTextBlock bl = b->document()->begin(); bl.isValid(); bl = bl.next())
        if (bl.text() == QLatin1String("Index"))
            heading = bl;
    QVERIFY(heading.isValid());
    // The heading's place in the document less the scrolled distance gives its place in the view,
    // where 0 is the upper edge: a heading at 5000 with the bar at 4990 is at 10.
    const qreal top = b->document()->documentLayout()->blockBoundingRect(heading).top() - b->verticalScrollBar()->value();
    if (index) {
        QVERIFY(b->verticalScrollBar()->value() > 0);
        // At the top, unless the page ends before the heading can get there.
        const bool atTop = top < b->viewport()->height() / 4 ||
                           b->verticalScrollBar()->value() == b->verticalScrollBar()->maximum();
        QVERIFY2(top >= 0 && top < b->viewport()->height() && atTop, qPrintable(QString::number(top)));
    } else {
        QCOMPARE(b->verticalScrollBar()->value(), 0);
        // At the top of the guide the heading must be out of sight. This also shows that the page
        // is long enough for the index case to need scrolling.
        QVERIFY(top > b->viewport()->height());
    }
    f_->french();
}

// A change of language loads the other guide file but keeps the anchor, so the reader stays in the
// same section. The browser pointer is taken once and used after both changes: the open window
// must be updated, not replaced.
void TestEnglish::guideKeepsItsPlaceAcrossLanguages()
{
    f_->french();
    f_->helpIndex();
    QTextBrowser* b = f_->helpWindow()->browser();
    f_->english();
    QCOMPARE(b->source().fileName(), QString("guide_en.html"));
    QCOMPARE(b->source().fragment(), QString("index"));
    QCOMPARE(f_->helpWindow()->windowTitle(), QString("graniva - user guide"));
    f_->french();
    QCOMPARE(b->source().fileName(), QString("guide_fr.html"));
    QCOMPARE(b->source().fragment(), QString("index"));
    QCOMPARE(f_->helpWindow()->windowTitle(), QString::fromUtf8("graniva - guide d'utilisation"));
}

// Builds one row per setting and language. The expected values come from the parameters of the two
// workers, not from numbers written here, so changing a default without changing both guides makes
// a row fail.
void TestEnglish::guideStatesTheDefaults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const analysis::chain::ChainParams& b = analysis::chain::firstWorker();
    const analysis::chain::ChainParams& a = analysis::chain::secondWorker();
    // Writes the offset as the guide does: 0 gives "s" and -2 gives "s - 2". The form is meant for
    // offsets of zero or below.
    const auto level = [](int offset) {
        return offset == 0 ? QStringLiteral("s") : QStringLiteral("s - %1").arg(-offset);
    };
    const auto yes = [](bool on, bool english) {
        return QString::fromLatin1(on ? (english ? "yes" : "oui") : (english ? "no" : "non"));
    };
    for (bool english : {false, true}) {
        const QString file = english ? "guide_en.html" : "guide_fr.html";
        const QByteArray tag = english ? "en " : "fr ";
        QTest::newRow(tag + "threshold") << file << (english ? "Top-hat threshold" : "Seuil du chapeau haut de forme")
                                         << QString::number(b.topHatThreshold) << QString::number(a.topHatThreshold);
        QTest::newRow(tag + "element") << file << (english ? "Structuring element size" : "Taille de l'élément structurant")
                                       << QString::number(b.element) << QString::number(a.element);
        QTest::newRow(tag + "level") << file << (english ? "Threshold level t" : "Niveau de seuil t")
                                     << level(b.levelOffset) << level(a.levelOffset);
        QTest::newRow(tag + "shrink") << file << (english ? "Shrink the level mask" : "Amincir le masque de niveau")
                                        << yes(b.dilate, english) << yes(a.dilate, english);
        QTest::newRow(tag + "smallest grain") << file
                                              << (english ? "Smallest grain counted" : "Plus petit grain compté")
                                              << QStringLiteral("%1 pixels").arg(b.minGrainPx)
                                              << QStringLiteral("%1 pixels").arg(a.minGrainPx);
        QTest::newRow(tag + "separation") << file << (english ? "Separate touching grains" : "Séparation des grains")
                                          << yes(b.split, english) << yes(a.split, english);
        QTest::newRow(tag + "edge grains") << file
                                           << (english ? "Count grains cut by the edge" : "Compter les grains coupés par le bord")
                                           << yes(b.includeEdgeGrains, english) << yes(a.includeEdgeGrains, english);
    }
}

// Looks up the setting's row in the guide's HTML source and compares its two value cells exactly,
// the first worker's before the second's.
void TestEnglish::guideStatesTheDefaults()
{
    QFETCH(QString, file);
    QFETCH(QString, setting);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFile guide(QStringLiteral(":/graniva/help/") + file);
    QVERIFY(guide.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(guide.readAll());
    // The name must start the row's first cell, and more text without tags may follow it there.
    // The row has to be written without spaces between its tags, and accents as plain characters,
    // since the source is matched as it stands.
    const QRegularExpression row(QStringLiteral("<tr><td>") + QRegularExpression::escape(setting) +
                                 QStringLiteral("[^<]*</td><td>([^<]*)</td><td>([^<]*)</td></tr>"));
    const QRegularExpressionMatch m = row.match(html);
    QVERIFY2(m.hasMatch(), qPrintable(setting));
    QCOMPARE(m.captured(1), before);
    QCOMPARE(m.captured(2), after);
}

// Opens the box in both languages. Names and versions must be there each time, while the title and
// the "Libraries" heading follow the language.
void TestEnglish::aboutNamesVersionLicenceAndLibraries()
{
    for (bool english : {false, true}) {
        english ? f_->english() : f_->french();
        probe(*f_).trigger(WindowAction::About);
        AboutBox* about = f_->aboutBox();
        QVERIFY(about->isVisible());
        QVERIFY(!about->isModal());
        const QString text = about->text();
        QVERIFY2(text.contains(QStringLiteral("graniva " GRANIVA_EXPECTED_VERSION)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("GPL-3.0-or-later")));
        // qVersion() is the version of the Qt library loaded at run time, so the box must name
        // that one and not the one it was compiled with.
        QVERIFY(text.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
        QVERIFY(QRegularExpression(QStringLiteral("nlohmann-json \\d+\\.\\d+\\.\\d+")).match(text).hasMatch());
        QCOMPARE(about->windowTitle(), english ? QString("About graniva") : QString("\u00c0 propos de graniva"));
        QCOMPARE(text.contains(QStringLiteral("Libraries")), english);
    }
    f_->french();
}

// The class is declared in a .cpp file, so its generated meta-object code has to be included
// below; without it the test would not link.
QTEST_MAIN(TestEnglish)
#include "tst_english.moc"
