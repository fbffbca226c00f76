// SPDX-License-Identifier: GPL-3.0-or-later
// The window and graniva-cli on the same pair give the same figures: the statistics text, the
// evolution text and the whole result as JSON.
#include <QProcess>
#include <QTextEdit>
#include <QtTest>

#include "FakeDialogs.h"
#include "Fixture.h"
#include "WindowHelpers.h"
#include "analysis/results/ResultJson.h"
#include "ui/results/HistoPop.h"
#include "ui/results/dialog.h"

// Runs the same two-picture project through the window and through graniva-cli, then compares the
// outputs as text and as JSON. The window's figures are gathered first, and the command line then
// reads the same project file from the same working folder.
class TestSameFigures : public QObject {
    Q_OBJECT
private slots:
    void windowAndCliAgree();
};

namespace {

QByteArray cli(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(GRANIVA_CLI), arguments);
    // False on a failed start as well as after 60 s; the marker returned then matches no expected
    // output, so the comparison fails.
    if (!p.waitForFinished(60000))
        return "<timeout>";
    return Fixture::lfText(p.readAllStandardOutput());
}

} // namespace

void TestSameFigures::windowAndCliAgree()
{
    Fixture fixture;
    QVERIFY(fixture.valid());
    // QFile::copy does not overwrite: a picture already there under that name fails the test.
    for (const char* name : {"avant.ppm", "apres.ppm"})
        QVERIFY(QFile::copy(QStringLiteral(GRANIVA_SOURCE_DIR "/VX_project/") + QLatin1String(name),
                            QStringLiteral("VX_project/") + QLatin1String(name)));
    Fixture::writeText(QStringLiteral("VX_project/proj1.prj"), "./VX_project/avant.ppm\n./VX_project/apres.ppm\n");

    FakeDialogs fake;
    auto form = makeWindow(fake);
    const WindowProbe win(*form);
    form->traitementProcederAction_activated();
    QVERIFY(win.lastResults().has_value());

    // The child process inherits the test's current folder, against which the project's
    // ./VX_project/ paths resolve.
    const QByteArray text = cli({QStringLiteral("analyse"), QStringLiteral("VX_project/proj1.prj")});
    // Each of the window's blocks names its project and its settings around the figures.
    const QString statistics = blockFigures(win.statistics());
    const QString evolution = blockFigures(win.evolutionReport());
    // Wrapping the extracted figures again must give back the full block, so the extraction cannot
    // drop text unnoticed.
    QCOMPARE(win.statistics(), shownBlock(statistics));
    QCOMPARE(win.evolutionReport(), shownBlock(evolution));
    const QString window = statistics + QStringLiteral("\n\n") + WindowProbe::asReportText(evolution) + QStringLiteral("\n");
    QCOMPARE(window, QString::fromUtf8(text));
    // A fixed count, as two outputs wrong in the same way would still agree.
    QVERIFY(text.contains("grains détéctés: 1002\n"));

    const QByteArray json = cli({QStringLiteral("analyse"), QStringLiteral("--json"), QStringLiteral("VX_project/proj1.prj")});
    QCOMPARE(QByteArray::fromStdString(analysis::results::resultJson(*win.lastResults())), json);
}

QTEST_MAIN(TestSameFigures)
#include "tst_same_figures.moc"
