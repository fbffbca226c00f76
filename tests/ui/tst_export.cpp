// SPDX-License-Identifier: GPL-3.0-or-later
// Fichier › Exporter: both pictures' grains, found with the settings in force, written for other
// tools into the chosen folder, as the core writes them; and what it says when there is nothing
// to export or the user cancels.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStatusBar>
#include <QtTest>

#include "FakeDialogs.h"
#include "Fixture.h"
#include "WindowHelpers.h"
#include "analysis/export/GrainsGeoJson.h"
#include "analysis/export/OverlayPicture.h"
#include "image/PictureDecoder.h"
#include "analysis/results/PairRun.h"

// Runs the window's export on a fixture project and compares the files it writes with what the
// core gives for the same pictures and settings. The expected side goes through runPair and the
// export functions directly, so the tests catch a window that passes on other settings, mixes up
// the two pictures or ignores the choice of ids. Each test builds its own fixture, dialogs and
// window, so none depends on another. The faked folder dialog supplies the target, and the status
// bar tells the outcome.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    void writesBothPicturesFilesFromTheSettingsInForce();
    void overlayCarriesTheGrainIdsWhenChosen();
    void saysWhyNothingWasExported_data();
    void saysWhyNothingWasExported();
};

namespace {

// A file that is missing, or that holds no JSON object, gives an empty object. The comparison of
// features then fails, as the expected list is checked not to be empty.
QJsonObject readJson(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

void TestExport::writesBothPicturesFilesFromTheSettingsInForce()
{
    Fixture fixture;
    fixture.writeDefaultProject();
    FakeDialogs fake;
    fake.folderAnswer = fixture.path(QStringLiteral("ex"));
    auto form = makeWindow(fake);
    form->fileExportAction->trigger();
    QVERIFY2(form->statusBar()->currentMessage().startsWith(QStringLiteral("Grains exportés dans")),
             qPrintable(form->statusBar()->currentMessage()));

    // The same pictures through the chain with the window's settings give the same outlines.
    analysis::rundir::ProjectPictures input;
    input.paths = {"VX_project/before.ppm", "VX_project/after.ppm"};
    analysis::results::PairOptions options;
    // The labels are needed afterwards to build the expected outlines, so the run is told to keep
    // them.
    options.keepLabels = true;
    const auto runs = analysis::results::runPair(input, form->settings.params, options);
    // File names count the pictures from 1 and the runs from 0: "2-grains.geojson" belongs to
    // runs[1].
    for (int k = 1; k <= 2; ++k) {
        const QString prefix = fake.folderAnswer + QStringLiteral("/%1-").arg(k);
        const auto& run = runs[static_cast<std::size_t>(k - 1)];
        QVERIFY(run.ok);
        const QJsonObject expected = QJsonDocument::fromJson(QByteArray::fromStdString(
            analysis::exports::grainsGeoJson(run.labels, run.grains, {run.path, form->settings.params.scaleMmPerPx, {}}))).object();
        const QJsonObject written = readJson(prefix + QStringLiteral("grains.geojson"));
        // Two empty lists would be equal, so the expected one must hold at least one grain.
        QVERIFY(!expected.value(QStringLiteral("features")).toArray().isEmpty());
        QCOMPARE(written.value(QStringLiteral("features")), expected.value(QStringLiteral("features")));
        QCOMPARE(QImage(prefix + QStringLiteral("overlay.png")).size(), QSize(160, 120));
        QVERIFY(QFileInfo(prefix + QStringLiteral("labels.tif")).size() > 0);
    }
}

// Fichier › Numéros des grains à l'export: the overlay is the core's with the ids written on it.
void TestExport::overlayCarriesTheGrainIdsWhenChosen()
{
    Fixture fixture;
    fixture.writeDefaultProject();
    FakeDialogs fake;
    auto form = makeWindow(fake);
    QVERIFY(form->fileExportIdsAction->isCheckable());
    QVERIFY(!form->fileExportIdsAction->isChecked());
    analysis::rundir::ProjectPictures input;
    input.paths = {"VX_project/before.ppm", "VX_project/after.ppm"};
    analysis::results::PairOptions options;
    options.keepLabels = true;
    const auto runs = analysis::results::runPair(input, form->settings.params, options);
    ImgCouleur photo;
    std::string error;
    QVERIFY(decodePicture("VX_project/before.ppm", photo, &error));
    for (const bool ids : {false, true}) {
        form->fileExportIdsAction->setChecked(ids);
        // Each pass exports to its own folder, so both overlays are still there for the last
        // comparison.
        fake.folderAnswer = fixture.path(ids ? QStringLiteral("with") : QStringLiteral("without"));
        form->fileExportAction->trigger();
        const ImgCouleur expected = analysis::exports::overlayPicture(photo, runs[0].labels, runs[0].grains, ids);
        const QImage written = QImage(fake.folderAnswer + QStringLiteral("/1-overlay.png")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(written.size(), QSize(expected.width, expected.height));
        // Counts all differing pixels instead of stopping at the first, so a failure tells how far
        // apart the pictures are. The mask removes the alpha byte, which the expected colours do
        // not carry, and the expected pixels lie row by row: in a picture 160 wide, x = 3, y = 2
        // is entry 323.
        int differing = 0;
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x)
                differing += (written.pixel(x, y) & 0xFFFFFFu) != expected.data[y * expected.width + x];
        QCOMPARE(differing, 0);
    }
    // The loop would also pass if the core drew nothing for the ids; this shows that they do
    // change the picture.
    QVERIFY(QImage(fixture.path(QStringLiteral("with/1-overlay.png"))) != QImage(fixture.path(QStringLiteral("without/1-overlay.png"))));
}

void TestExport::saysWhyNothingWasExported_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    // A folder is offered here, so only the absence of a project can stop the export.
    QTest::newRow("no project") << false << QStringLiteral("ex") << QStringLiteral("Aucun projet ouvert");
    QTest::newRow("cancelled") << true << QString() << QStringLiteral("Export abandonné");
}

void TestExport::saysWhyNothingWasExported()
{
    QFETCH(bool, project);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    Fixture fixture;
    if (project)
        fixture.writeDefaultProject();
    FakeDialogs fake;
    // An empty answer stands for a cancelled dialog and must stay empty: joined to the fixture's
    // path it would name a folder.
    fake.folderAnswer = answer.isEmpty() ? QString() : fixture.path(answer);
    auto form = makeWindow(fake);
    form->fileExportAction->trigger();
    QVERIFY2(form->statusBar()->currentMessage().startsWith(message), qPrintable(form->statusBar()->currentMessage()));
    // Neither case may leave the export folder behind, even an empty one.
    QVERIFY(!QFileInfo::exists(fixture.path(QStringLiteral("ex"))));
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
