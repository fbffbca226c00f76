// SPDX-License-Identifier: GPL-3.0-or-later
// The detection settings: the dialog, their storage, the workers that run with them, the
// parameter file graniva-cli reads back, and what a change does to results already shown.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include "FakeDialogs.h"
#include "TiffWriter.h"
#include "Fixture.h"
#include "WindowHelpers.h"
#include "analysis/chain/ChainParamsLimits.h"
#include "analysis/results/ParamsFile.h"
#include "analysis/results/ReportText.h"
#include "analysis/results/ResultJson.h"
#include "ui/results/HistoPop.h"
#include "ui/settings/SettingSpinBox.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/settings/SettingsStore.h"
#include "ui/results/dialog.h"

// Follows the detection settings along their whole path: typed into the dialog, stored, given to
// the two workers, written to a parameter file and carried by the results. Some tests work on a
// dialog or the store alone; others open the window, where OK or applySettings() puts the settings
// in force and a later window loads them from the store. Whole settings objects are often compared
// at once, so a field lost on the way shows up without a check of its own. The round trip also
// runs graniva-cli on the same project and compares its output with the window's.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void defaultsAreTheTwoTables();
    void dialogEditsAreChecked_data();
    void dialogEditsAreChecked();
    void dialogOffersWhatTheChainAccepts();
    void elementIsKeptAsTyped_data();
    void elementIsKeptAsTyped();
    void sameSettingsMirrorPictureOne();
    void storedValuesFallBack_data();
    void storedValuesFallBack();
    void paramsFileFromTheDialog();
    void roundTripThroughCli();
    void samePictureTwice_data();
    void samePictureTwice();
    void changeAfterProcessing_data();
    void changeAfterProcessing();
    void geoTiffScaleIsOffered();
};

namespace {

// Returns standard output only. The "<timeout>" marker, which also stands for a program that could
// not start, makes the caller's comparison fail with something legible instead of an empty text.
QByteArray cli(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(GRANIVA_CLI), arguments);
    if (!p.waitForFinished(120000))
        return "<timeout>";
    return Fixture::lfText(p.readAllStandardOutput());
}

void copySample(const char* name)
{
    // The target is relative and its folder must exist, so the fixture has to be built first.
    // QFile::copy does not overwrite: a file already there under that name stays.
    QFile::copy(QStringLiteral(GRANIVA_SOURCE_DIR "/VX_project/") + QLatin1String(name),
                QStringLiteral("VX_project/") + QLatin1String(name));
}

// A region of interest as the viewer draws one, on picture 2 (512 x 512).
std::vector<morpho::PolygonPoint> drawnRoi()
{
    // The corners go round the outline without repeating the first at the end, and all lie inside
    // the picture: x from 20 to 470, y from 30 to 480.
    return {{40, 30}, {470, 60}, {430, 480}, {20, 400}};
}

// Settings that differ from the defaults in every field.
UiSettings changedSettings()
{
    UiSettings s;
    s.params.pictures[0].topHatThreshold = 40;
    s.params.pictures[0].element = 9;
    s.params.pictures[0].levelOffset = 3;
    // The two dilate switches are the reverse of the default tables, where picture 1 dilates and
    // picture 2 does not.
    s.params.pictures[0].dilate = false;
    s.params.pictures[1].topHatThreshold = 70;
    s.params.pictures[1].element = 15;
    s.params.pictures[1].levelOffset = -8;
    s.params.pictures[1].dilate = true;
    s.params.pictures[1].detector = analysis::chain::Detector::Photo;
    // These four fields have one widget for both pictures, and typeInto() reads them from picture
    // 1. Different values here could not come back from the dialog.
    for (auto& p : s.params.pictures) {
        p.minGrainPx = 30;
        p.grainMinPx = 8;
        p.grainMaxPx = 60;
        p.includeEdgeGrains = true;
    }
    s.params.scaleMmPerPx = 0.05;
    s.params.pictures[1].roi = drawnRoi();
    return s;
}

// Types the settings into the dialog's widgets, as a user would.
void typeInto(SettingsDialog& d, const UiSettings& s)
{
    // Set before the tables, because ticking it makes picture 2 follow picture 1 and would
    // overwrite what had been typed there. The regions of interest are not entered here and must
    // already be in the dialog.
    d.sameForBoth->setChecked(s.sameForBoth);
    for (std::size_t k = 0; k < 2; ++k) {
        const analysis::chain::ChainParams& p = s.params.pictures[k];
        d.pictures[k].threshold->setValue(static_cast<int>(p.topHatThreshold));
        d.pictures[k].element->setValue(p.element);
        d.pictures[k].levelOffset->setValue(p.levelOffset);
        d.pictures[k].dilate->setChecked(p.dilate);
        d.pictures[k].detector->setCurrentIndex(p.detector == analysis::chain::Detector::Photo ? 1 : 0);
    }
    d.minGrain->setValue(s.params.pictures[0].minGrainPx);
    d.grainMin->setValue(s.params.pictures[0].grainMinPx);
    d.grainMax->setValue(s.params.pictures[0].grainMaxPx);
    d.split->setChecked(s.params.pictures[0].split);
    d.edgeGrains->setChecked(s.params.pictures[0].includeEdgeGrains);
    // QString::number writes a point, so 0.05 is turned into "0,05", the comma form of a French
    // user; no scale leaves the field empty.
    d.scale->setText(s.params.scaleMmPerPx ? QString::number(*s.params.scaleMmPerPx).replace('.', ',') : QString());
}

void clickOk(SettingsDialog* d)
{
    QTest::mouseClick(d->buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// The window's figures as graniva-cli prints them.
QString windowText(Form1& form)
{
    // Joins the figures of both blocks as the command prints them, blank line and final newline
    // included, so that the two texts can be compared character for character.
    return blockFigures(probe(form).statistics()) + QStringLiteral("\n\n") +
           WindowProbe::asReportText(blockFigures(probe(form).evolutionReport())) + QStringLiteral("\n");
}

} // namespace

// Holds several views of the defaults against one another: the settings in force, the parameters
// of both workers and the widgets of a dialog opened on them. Changing a default means changing
// the numbers in this test as well.
void TestSettings::defaultsAreTheTwoTables()
{
    Fixture fixture;
    fixture.writeDefaultProject();
    FakeDialogs fake;
    auto form = makeWindow(fake);
    const WindowProbe win(*form);
    waitWorkers(*form);

    QCOMPARE(win.settings(), UiSettings{});
    QCOMPARE(win.workerParams(1), analysis::chain::firstWorker());
    QCOMPARE(win.workerParams(2), analysis::chain::secondWorker());

    SettingsDialog* d = form->traitementSettings();
    const struct {
        QSpinBox* box;
        int expected;
    } boxes[] = {{d->pictures[0].threshold, 50},  {d->pictures[0].element, 13}, {d->pictures[0].levelOffset, 0},
                 {d->pictures[1].threshold, 60},  {d->pictures[1].element, 13}, {d->pictures[1].levelOffset, -5},
                 {d->minGrain, 20}};
    for (const auto& b : boxes)
        QCOMPARE(b.box->value(), b.expected);
    QVERIFY(d->pictures[0].dilate->isChecked());
    QVERIFY(!d->pictures[1].dilate->isChecked());
    QVERIFY(!d->sameForBoth->isChecked());
    QVERIFY(!d->split->isChecked());
    QVERIFY(!d->edgeGrains->isChecked());
    QVERIFY(d->scale->text().isEmpty());
    QVERIFY(d->defaultsNote->text().contains(QStringLiteral("diffèrent volontairement")));
    // A dialog opened and left alone gives back the settings it was given, so pressing OK without
    // an edit changes nothing.
    QCOMPARE(d->settings(), UiSettings{});
}

void TestSettings::dialogEditsAreChecked_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<int>("expectedElement");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<double>("expectedScale"); // 0: pixels

    QTest::newRow("odd element, no scale") << 11 << QString() << 11 << true << 0.0;
    // 12 stays in the box as typed: it is neither moved to 11 or 13 nor accepted, and OK goes off
    // instead.
    QTest::newRow("even element kept and refused") << 12 << QString() << 12 << false << 0.0;
    QTest::newRow("comma decimal mark") << 13 << QStringLiteral("0,25") << 13 << true << 0.25;
    QTest::newRow("point decimal mark") << 13 << QStringLiteral("1.5") << 13 << true << 1.5;
    QTest::newRow("zero scale refused") << 13 << QStringLiteral("0") << 13 << false << 0.0;
    QTest::newRow("lone comma refused") << 13 << QStringLiteral(",") << 13 << false << 0.0;
}

void TestSettings::dialogEditsAreChecked()
{
    QFETCH(int, element);
    QFETCH(QString, scale);
    QFETCH(int, expectedElement);
    QFETCH(bool, okEnabled);
    QFETCH(double, expectedScale);

    FakeDialogs fake;
    SettingsDialog d(UiSettings{}, fake);
    d.pictures[0].element->setValue(element);
    d.scale->setText(scale);
    QCOMPARE(d.pictures[0].element->value(), expectedElement);
    QCOMPARE(d.buttons->button(QDialogButtonBox::Ok)->isEnabled(), okEnabled);
    QCOMPARE(d.scaleValid() && d.elementsValid(), okEnabled);
    if (okEnabled) {
        const UiSettings s = d.settings();
        QCOMPARE(s.params.pictures[0].element, expectedElement);
        QCOMPARE(s.params.scaleMmPerPx.value_or(0.0), expectedScale);
    }
    // Letters cannot be typed into the scale.
    d.scale->clear();
    // Sent as key presses because setText() does not go through the field's input filter. Of
    // "ab0.5x" the letters are dropped one by one and "0.5" is left.
    QTest::keyClicks(d.scale, QStringLiteral("ab0.5x"));
    QCOMPARE(d.scale->text(), QStringLiteral("0.5"));
}

// Each box's ends are the ends of the rule every reader applies: both accepted, one step past
// either refused, so the dialog can neither offer a value a parameter file cannot hold nor
// hide one that it can.
void TestSettings::dialogOffersWhatTheChainAccepts()
{
    FakeDialogs fake;
    SettingsDialog d(UiSettings{}, fake);
    const std::pair<QSpinBox*, analysis::chain::IntSetting> boxes[] = {
        {d.pictures[0].threshold, analysis::chain::kTopHatThreshold},
        {d.pictures[1].element, analysis::chain::kElement},
        {d.pictures[0].levelOffset, analysis::chain::kLevelOffset},
        {d.minGrain, analysis::chain::kMinGrainPx},
        {d.grainMin, analysis::chain::kGrainMinPx},
    };
    for (const auto& [box, setting] : boxes) {
        const QByteArray key(setting.key);
        // An odd-only setting is probed two steps out: past 255 that is 257, refused for its size,
        // whereas 256 would be refused merely for being even. With long long the sum cannot
        // overflow an int.
        const long long step = setting.oddOnly ? 2 : 1;
        QVERIFY2(analysis::chain::invalidValue(setting, box->minimum()).empty(), key.constData());
        QVERIFY2(analysis::chain::invalidValue(setting, box->maximum()).empty(), key.constData());
        QVERIFY2(!analysis::chain::invalidValue(setting, box->minimum() - step).empty(), key.constData());
        QVERIFY2(!analysis::chain::invalidValue(setting, box->maximum() + step).empty(), key.constData());
    }
    // Every box at its top: the chain takes the whole table.
    for (QSpinBox* box : std::initializer_list<QSpinBox*>{d.pictures[0].threshold, d.pictures[0].element,
                                                          d.pictures[0].levelOffset, d.pictures[1].threshold,
                                                          d.pictures[1].element, d.pictures[1].levelOffset, d.minGrain})
        box->setValue(box->maximum());
    // Limits checked one by one are not enough: values could still be refused in combination, so
    // the complete table is put to the chain.
    for (const analysis::chain::ChainParams& p : d.settings().params.pictures)
        QCOMPARE(QString::fromStdString(analysis::chain::invalidChainParams(p)), QString());
}

void TestSettings::elementIsKeptAsTyped_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value"); // what settings() takes: the last accepted size
    QTest::addColumn<QString>("note"); // a word of the refusal, empty: none

    // Each of these passes an even number on the way (2, 4, 50, 10, 25 then 254).
    QTest::newRow("21") << "21" << "21" << 21 << QString();
    QTest::newRow("41") << "41" << "41" << 41 << QString();
    // 5 is accepted, 50 is even and 501 is above 255, so settings() still gives the 5 while the
    // box shows 501.
    QTest::newRow("501 above the range") << "501" << "501" << 5 << "501";
    QTest::newRow("101") << "101" << "101" << 101 << QString();
    QTest::newRow("255, the top") << "255" << "255" << 255 << QString();
    // 2 and 22 are both even, so no accepted size takes the place of the default 13.
    QTest::newRow("22 even") << "22" << "22" << 13 << "22";
    QTest::newRow("0 below the range") << "0" << "0" << 13 << "0";
    QTest::newRow("letters refused") << "1x7" << "17" << 17 << QString();
}

// Typed digit by digit, as the user does: nothing steps or clamps the number on the way, and a
// size the chain refuses stays in the box, told about, with OK disabled until it is mended.
void TestSettings::elementIsKeptAsTyped()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(int, value);
    QFETCH(QString, note);

    FakeDialogs fake;
    SettingsDialog d(UiSettings{}, fake);
    // The dialog has to be on screen: isVisible() on the note is false under a hidden parent
    // whatever its own state, and the box needs the keyboard focus.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    SettingSpinBox* box = d.pictures[0].element;
    box->setFocus();
    // Selecting the number makes the first key replace the default 13; otherwise the digits would
    // be added to it.
    box->selectAll();
    QTest::keyClicks(box, keys);
    QCOMPARE(box->text(), shown);
    QCOMPARE(d.settings().params.pictures[0].element, value);
    QLabel* refusal = d.pictures[0].elementNote;
    QCOMPARE(refusal->isVisible(), !note.isEmpty());
    QCOMPARE(d.buttons->button(QDialogButtonBox::Ok)->isEnabled(), note.isEmpty());
    if (note.isEmpty())
        return;
    QVERIFY2(refusal->text().contains(note), qPrintable(refusal->text()));
    // Neither leaving the box nor Enter puts another number in its place, and Enter does not
    // accept the dialog.
    d.pictures[0].threshold->setFocus();
    QCOMPARE(box->text(), shown);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), shown);
    QVERIFY(d.isVisible());
    // A rejected dialog has the result 0 too, so this rules out acceptance only; the visibility
    // check before it shows that the dialog is still open.
    QCOMPARE(d.result(), 0);
    // Mended, the note goes and OK comes back.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("15"));
    QVERIFY(!refusal->isVisible());
    QVERIFY(d.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    QCOMPARE(d.settings().params.pictures[0].element, 15);
}

void TestSettings::sameSettingsMirrorPictureOne()
{
    FakeDialogs fake;
    // Each picture's region of interest is drawn on that picture: neither copied nor reset here.
    UiSettings drawn;
    drawn.params.pictures[0].roi = {{1, 2}, {30, 2}, {30, 40}};
    drawn.params.pictures[1].roi = drawnRoi();
    SettingsDialog d(drawn, fake);
    // Ticking the box greys out picture 2's group and copies picture 1's table; later edits on
    // picture 1 pass over as they are made, without waiting for OK.
    d.sameForBoth->setChecked(true);
    QVERIFY(!d.pictures[1].group->isEnabled());
    d.pictures[0].threshold->setValue(77);
    d.pictures[0].levelOffset->setValue(-2);
    QCOMPARE(d.pictures[1].threshold->value(), 77);
    QCOMPARE(d.pictures[1].levelOffset->value(), -2);
    QCOMPARE(d.pictures[1].dilate->isChecked(), true);
    // The photo method has no use for the top-hat's settings.
    d.pictures[0].detector->setCurrentIndex(1);
    QCOMPARE(d.pictures[1].detector->currentIndex(), 1);
    QVERIFY(!d.pictures[0].threshold->isEnabled());
    QVERIFY(!d.pictures[0].dilate->isEnabled());
    QCOMPARE(d.settings().params.pictures[1].detector, analysis::chain::Detector::Photo);
    d.pictures[0].detector->setCurrentIndex(0);
    QVERIFY(d.pictures[0].threshold->isEnabled());

    d.edgeGrains->setChecked(true);
    const UiSettings s = d.settings();
    QVERIFY(s.sameForBoth);
    // The worker number says which picture a table belongs to, so it is not mirrored; nor are the
    // regions.
    QCOMPARE(s.params.pictures[1].worker, 2);
    QVERIFY(s.params.pictures[1].includeEdgeGrains);
    QCOMPARE(s.params.pictures[0].roi, drawn.params.pictures[0].roi);
    QCOMPARE(s.params.pictures[1].roi, drawnRoi());
    QCOMPARE(normalised(s), s);
    analysis::chain::ChainParams second = s.params.pictures[1];
    // The two fields that may differ are levelled, then the whole tables are compared: any other
    // compared field that is not mirrored fails here.
    second.worker = 1;
    second.roi = s.params.pictures[0].roi;
    QCOMPARE(second, s.params.pictures[0]);

    // Unchecked again, picture 2 can differ; the defaults bring both tables back.
    d.sameForBoth->setChecked(false);
    QVERIFY(d.pictures[1].group->isEnabled());
    d.pictures[1].threshold->setValue(90);
    QCOMPARE(d.settings().params.pictures[1].topHatThreshold, 90u);
    QCOMPARE(d.settings().params.pictures[0].topHatThreshold, 77u);
    QTest::mouseClick(d.restoreDefaults, Qt::LeftButton);
    // Compared with drawn and not with plain defaults: the button brings back both tables but
    // keeps the regions.
    QCOMPARE(d.settings(), drawn);
}

void TestSettings::storedValuesFallBack_data()
{
    QTest::addColumn<QString>("key"); // in picture 2's group
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("edgeGrains");
    QTest::addColumn<QString>("roi");     // picture 2's region afterwards, x,y corners
    QTest::addColumn<bool>("defaults");   // picture 2's whole table back to the defaults

    const QString none;
    QTest::newRow("edge grains included") << "edge_grains" << QVariant("include") << true << none << false;
    // An unknown word costs only this one setting: it reads as not included, and the last column
    // says that the rest of picture 2's table is kept.
    QTest::newRow("edge grains: unknown word") << "edge_grains" << QVariant("maybe") << false << none << false;
    QTest::newRow("edge grains: a bare true") << "edge_grains" << QVariant(true) << false << none << false;
    // Corners may have fractions, as in 70.5. The row that follows holds the pieces QSettings
    // makes of an unquoted INI value with commas; they have to be joined again before they can be
    // read as corners.
    QTest::newRow("region") << "roi" << QVariant("[[10,20],[90,20],[90,70.5]]") << false << "10,20 90,20 90,70.5" << false;
    QTest::newRow("region typed unquoted (a list)")
        << "roi" << QVariant(QStringList{"[[10", "20]", "[90", "20]", "[90", "70]]"}) << false << "10,20 90,20 90,70" << false;
    QTest::newRow("region: not JSON") << "roi" << QVariant("10,20,30,40") << false << none << false;
    QTest::newRow("region: a corner of three numbers") << "roi" << QVariant("[[1,2,3],[4,5],[6,7]]") << false << none << false;
    // This text is readable, unlike the two before it, but two corners enclose no area. A region
    // that cannot be read is dropped alone; one that is read and then refused sends the whole
    // table back to the defaults.
    QTest::newRow("region: two corners, the chain refuses it") << "roi" << QVariant("[[1,2],[3,4]]") << false << none << true;
    // Numbers the dialog cannot show: the same ranges as the parameter file's, not a wrap.
    QTest::newRow("element at the dialog's top") << "element" << QVariant(255) << false << none << false;
    QTest::newRow("element of 17 GB") << "element" << QVariant(65537) << false << none << true;
    QTest::newRow("offset that overflows") << "level_offset" << QVariant(2147483647) << false << none << true;
    // Stored as text because the number does not fit an int; it must be refused, not cut down to
    // its low bits.
    QTest::newRow("offset beyond an int") << "level_offset" << QVariant("99999999999") << false << none << true;
    QTest::newRow("offset at the dialog's bottom") << "level_offset" << QVariant(-255) << false << none << false;
    QTest::newRow("offset: not a number") << "level_offset" << QVariant("abc") << false << none << true;
    QTest::newRow("threshold past 255") << "tophat_threshold" << QVariant(256) << false << none << true;
    QTest::newRow("threshold negative") << "tophat_threshold" << QVariant(-5) << false << none << true;
}

void TestSettings::storedValuesFallBack()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(bool, edgeGrains);
    QFETCH(QString, roi);
    QFETCH(bool, defaults);
    Fixture fixture;
    UiSettings s;
    s.params.pictures[1].topHatThreshold = 40; // shows whether the table fell back
    // A complete, valid set goes in first and one key of picture 2 is then overwritten, so a
    // fallback can only be due to that key.
    storeSettings(s);
    {
        // The format, scope and names have to be those of the settings store, or the key would
        // land elsewhere. The block ends before loadSettings() because the QSettings destructor
        // writes out pending changes.
        QSettings raw(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("graniva"), QStringLiteral("graniva"));
        raw.setValue(QStringLiteral("picture2/") + key, stored);
    }
    const analysis::chain::ChainParams read = loadSettings().params.pictures[1];
    QCOMPARE(read.includeEdgeGrains, edgeGrains);
    QStringList corners;
    for (const morpho::PolygonPoint& c : read.roi)
        corners << QStringLiteral("%1,%2").arg(c.x).arg(c.y);
    QCOMPARE(corners.join(QLatin1Char(' ')), roi);
    // 40 is what was stored and 60 is picture 2's own default, so this value tells whether one
    // setting or the whole table was given up.
    QCOMPARE(read.topHatThreshold, defaults ? 60u : 40u);
}

void TestSettings::paramsFileFromTheDialog()
{
    Fixture fixture;
    FakeDialogs fake;
    SettingsDialog d(changedSettings(), fake);
    fake.saveFileAnswer = fixture.path(QStringLiteral("chosen.json"));
    QTest::mouseClick(d.saveParamsFile, Qt::LeftButton);
    QCOMPARE(fake.saveFileCalls, 1);
    analysis::results::AnalysisParams read;
    std::string error;
    // The dialog was given the full path and the reader a relative one; both name the same file
    // because the current folder is the fixture's.
    QVERIFY2(analysis::results::readParamsFile("chosen.json", read, error), error.c_str());
    QCOMPARE(read, changedSettings().params);
    QCOMPARE(fake.warningCalls, 0);

    // A folder that does not exist: the box names the file.
    fake.saveFileAnswer = fixture.path(QStringLiteral("missing/chosen.json"));
    QTest::mouseClick(d.saveParamsFile, Qt::LeftButton);
    QCOMPARE(fake.warningCalls, 1);
    QVERIFY2(fake.lastText.contains(QStringLiteral("missing/chosen.json")), qPrintable(fake.lastText));
}

void TestSettings::roundTripThroughCli()
{
    Fixture fixture;
    // The large sample pictures are needed here, not the fixture's small ones: picture 2's region
    // reaches 480 pixels down and would lie mostly outside 160 x 120.
    copySample("avant.ppm");
    copySample("apres.ppm");
    Fixture::writeText(QStringLiteral("VX_project/proj1.prj"), "./VX_project/avant.ppm\n./VX_project/apres.ppm\n");
    const UiSettings wanted = changedSettings();
    {
        // The first window lives in a block of its own: it is gone before the next one is made,
        // which then has to take the settings from the store.
        FakeDialogs fake;
        auto form = makeWindow(fake);
        const WindowProbe win(*form);
        // The region of picture 2 as the viewer gives it; the dialog keeps it.
        UiSettings drawn;
        drawn.params.pictures[1].roi = wanted.params.pictures[1].roi;
        form->applySettings(drawn);
        SettingsDialog* d = form->traitementSettings();
        typeInto(*d, wanted);
        clickOk(d);
        QCOMPARE(win.settings(), wanted);
        QCOMPARE(loadSettings(), wanted);
    }

    // A new window starts with what was stored, and its workers run with it.
    FakeDialogs fake;
    auto form = makeWindow(fake);
    const WindowProbe win(*form);
    QCOMPARE(win.settings(), wanted);
    QCOMPARE(win.workerParams(1), wanted.params.pictures[0]);
    QCOMPARE(win.workerParams(2), wanted.params.pictures[1]);
    form->traitementProcederAction_activated();
    QVERIFY(win.lastResults().has_value());
    QCOMPARE(win.lastResults()->pictures[0].params, wanted.params.pictures[0]);
    QCOMPARE(win.lastResults()->pictures[1].params, wanted.params.pictures[1]);
    QCOMPARE(win.lastResults()->scaleMmPerPx, wanted.params.scaleMmPerPx);

    fake.folderAnswer = fixture.path(QStringLiteral("out"));
    form->fileSaveAs();
    // The command is given the file the window has just saved, so equal output shows that
    // params.json carries the settings these figures depend on.
    const QStringList params{QStringLiteral("--params"), QStringLiteral("out/params.json")};
    const QByteArray json = cli(QStringList{QStringLiteral("analyse"), QStringLiteral("--json")} + params +
                                QStringList{QStringLiteral("VX_project/proj1.prj")});
    QCOMPARE(Fixture::readText(QStringLiteral("out/result.json")), json);
    QCOMPARE(QByteArray::fromStdString(analysis::results::resultJson(*win.lastResults())), json);
    QVERIFY(json.contains("\"scale_mm_per_px\":0.05"));
    const QByteArray text = cli(QStringList{QStringLiteral("analyse")} + params + QStringList{QStringLiteral("VX_project/proj1.prj")});
    QCOMPARE(windowText(*form), QString::fromUtf8(text));
    // The block names the settings it was found with.
    QCOMPARE(win.statistics(), shownBlock(blockFigures(win.statistics()), QStringLiteral("./VX_project/proj1.prj"),
                                          wanted.params));
    // Other settings, other figures: the defaults find 1002 grains before rain.
    QVERIFY(!text.contains("grains détéctés: 1002\n"));
}

void TestSettings::samePictureTwice_data()
{
    QTest::addColumn<bool>("same");
    QTest::newRow("defaults differ") << false;
    QTest::newRow("same settings") << true;
}

// Compares one picture with itself. The default tables differ (threshold 50 against 60, level
// offset 0 against -5, dilation on against off), so even this shows an evolution; with the same
// settings the three figures must be 100.
void TestSettings::samePictureTwice()
{
    QFETCH(bool, same);
    Fixture fixture;
    copySample("avant.ppm");
    Fixture::writeText(QStringLiteral("VX_project/proj1.prj"), "./VX_project/avant.ppm\n./VX_project/avant.ppm\n");
    FakeDialogs fake;
    auto form = makeWindow(fake);
    const WindowProbe win(*form);
    UiSettings s;
    // Only the flag is set: picture 2's table still holds its own defaults, and the window has to
    // level the two when it takes the settings.
    s.sameForBoth = same;
    form->applySettings(s);
    form->traitementProcederAction_activated();
    QVERIFY(win.lastResults().has_value());
    const analysis::results::Evolution& e = win.lastResults()->evolution;
    // 100 means unchanged. An absent percentage compares unequal to 100, so it counts as a
    // difference and not as a match.
    const bool allHundred = e.population.percent == 100 && e.biggest.percent == 100 && e.mean.percent == 100;
    QCOMPARE(allHundred, same);
    if (same) {
        const QString evolution = win.evolutionReport();
        for (const char* line : {"Evolution de la population de grains: 100", "Evolution du plus gros grain: 100",
                                 "Evolution de la moyenne du volume (en pixels) des grains: 100"})
            QVERIFY2(evolution.contains(QString::fromUtf8(line)), qPrintable(evolution));
    }
}

void TestSettings::changeAfterProcessing_data()
{
    QTest::addColumn<bool>("change");
    QTest::newRow("same settings again") << false;
    QTest::newRow("other settings") << true;
}

void TestSettings::changeAfterProcessing()
{
    QFETCH(bool, change);
    Fixture fixture;
    fixture.writeDefaultProject();
    FakeDialogs fake;
    auto form = makeWindow(fake);
    const WindowProbe win(*form);
    form->traitementProcederAction_activated();
    QVERIFY(win.processed());
    const QString before = win.statistics();

    UiSettings s;
    if (change)
        s.params.pictures[0].topHatThreshold = 30;
    // In the first row s equals the settings already in force, and applying them must not throw
    // the results away.
    form->applySettings(s);

    QCOMPARE(win.processed(), !change);
    QCOMPARE(win.lastResults().has_value(), !change);
    QCOMPARE(win.resultsShown(), !change);
    if (!change) {
        QCOMPARE(win.statistics(), before);
        return;
    }
    // The old figures stay on screen with a notice after them, but they no longer count as
    // results: the save below finds nothing and does not ask for a folder.
    QVERIFY(win.statistics().startsWith(before));
    QVERIFY(win.statisticsArea()->document()->lastBlock().text().startsWith(QStringLiteral("Paramètres modifiés")));
    form->fileSave();
    QVERIFY(form->statusBar()->currentMessage().startsWith(QStringLiteral("Rien à enregistrer")));
    QCOMPARE(fake.folderCalls, 0);

    form->traitementProcederAction_activated();
    QVERIFY(win.lastResults().has_value());
    QCOMPARE(win.lastResults()->pictures[0].params.topHatThreshold, 30u);
    // Only picture 1 was changed, so picture 2 keeps the second table; the 30 just checked shows
    // that the new run used the new settings.
    QCOMPARE(win.lastResults()->pictures[1].params, analysis::chain::secondWorker());
}

// The slot defined below this macro still belongs to the test: QtTest finds slots through the
// class declaration and its generated .moc, not through the order of the definitions.
QTEST_MAIN(TestSettings)
void TestSettings::geoTiffScaleIsOffered()
{
    Fixture fixture;
    {
        // A project without a GeoTIFF: no note, no button.
        fixture.writeDefaultProject();
        FakeDialogs fake;
        auto form = makeWindow(fake);
        SettingsDialog* d = form->traitementSettings();
        // isHidden() tells the widget's own state, whether or not the dialog around it is on
        // screen; isVisible() would depend on both.
        QVERIFY(d->geoTiffNote->isHidden());
        QVERIFY(d->useGeoTiffScale->isHidden());
        d->reject();
    }
    copySample("avant.ppm");
    // The 0.0012 written for each pixel becomes 1.2 mm in the note, so the unit is taken as the
    // metre: 0.0012 x 1000 = 1.2.
    QVERIFY(fixture::writeGeoTiff("VX_project/ortho.tif", 120, 100, {{0.0012, 0.0012, 0}, {{1024, 1}, {3076, 9001}}}));
    Fixture::writeText(QStringLiteral("VX_project/proj1.prj"), "./VX_project/avant.ppm\n./VX_project/ortho.tif\n");
    FakeDialogs fake;
    auto form = makeWindow(fake);
    const WindowProbe win(*form);
    SettingsDialog* d = form->traitementSettings();
    QVERIFY(!d->geoTiffNote->isHidden());
    QCOMPARE(d->geoTiffNote->text(), QStringLiteral("Le GeoTIFF ortho.tif indique 1.2 mm par pixel."));
    QVERIFY2(d->scale->text().isEmpty(), "offered, not applied");
    QTest::mouseClick(d->useGeoTiffScale, Qt::LeftButton);
    QCOMPARE(d->scale->text(), QStringLiteral("1.2"));
    QCOMPARE(d->settings().params.scaleMmPerPx.value_or(0.0), 1.2);
    // Leaving by reject() keeps the typed scale out of the settings. The 1.2 found in the results
    // below therefore comes from the picture file itself.
    d->reject();

    // The TIFF itself is analysed like any picture, and its result carries the offered size.
    form->traitementProcederAction_activated();
    QVERIFY(win.lastResults().has_value());
    const analysis::results::PictureResult& tiff = win.lastResults()->pictures[1];
    QVERIFY2(tiff.ok(), tiff.problem ? tiff.problem->detail.c_str() : "");
    // The count depends on the picture that writeGeoTiff draws and on picture 2's default
    // settings; a change to either can move the 15.
    QCOMPARE(tiff.report.regions, 15);
    QCOMPARE(tiff.geotiffMmPerPx.value_or(0.0), 1.2);
}

#include "tst_settings.moc"
