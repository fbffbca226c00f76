// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots of the result dialog and the printed page for docs/, on the offscreen platform
// (no X server needed): run from the repository root as
//   QT_QPA_PLATFORM=offscreen graniva_result_screenshots docs /tmp/printed
// Processes the default project, then, in French and in English, grabs every page of the
// result dialog at its default size (640 x 500) and at 1400 x 1000, and prints the page to
// PREFIX-fr.pdf and PREFIX-en.pdf (pdftoppm turns them into pictures); grabs the settings
// dialog at its own size and larger (with an even element size typed, to show its refusal) and
// the main window at its starting size with both progress bars in the status bar.
#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <utility>

#include "ui/base/ModalDialogs.h"
#include "ui/charts/ChartWidget.h"
#include "ui/results/DistributionPage.h"
#include "ui/results/dialog.h"
#include "ui/settings/SettingSpinBox.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/window/Form1.h"
#include "ui/window/StageProgress.h"

namespace {

class PdfDialogs : public ModalDialogs {
public:
    QString pdf;
    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString getExistingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    int warning(QWidget*, const QString&, const QString&, const QStringList&, int, int) override { return 0; }
    bool setupPrinter(QPrinter& printer, QWidget*) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }
};

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(30);
    }
}

bool shootDialog(dialog* results, const QString& out, const char* language)
{
    const char* pages[] = {"evolution", "histogram", "distribution"};
    const std::pair<QSize, const char*> sizes[] = {{QSize(640, 500), "default"}, {QSize(1400, 1000), "large"}};
    bool ok = true;
    for (const auto& [size, sizeName] : sizes) {
        results->resize(size);
        for (int tab = 0; tab < 3; ++tab) {
            results->tabs->setCurrentIndex(tab);
            settle();
            const QString path = QStringLiteral("%1/result-%2-%3-%4.png").arg(out, pages[tab], language, sizeName);
            const bool saved = results->grab().save(path, "PNG");
            std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
            ok &= saved;
        }
    }
    results->resize(640, 500);
    return ok;
}

bool save(QWidget* widget, const QString& path)
{
    settle();
    const bool saved = widget->grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

bool shootSettings(Form1* window, ModalDialogs& dialogs, const QString& out, const char* language)
{
    SettingsDialog settings(window->settings, dialogs, window);
    settings.show();
    settings.resize(settings.sizeHint());
    bool ok = save(&settings, QStringLiteral("%1/settings-%2-default.png").arg(out, language));
    settings.resize(1200, 900);
    SettingSpinBox* element = settings.pictures[0].element;
    element->setFocus();
    element->selectAll();
    QTest::keyClicks(element, QStringLiteral("22"));
    ok &= save(&settings, QStringLiteral("%1/settings-%2-large.png").arg(out, language));
    return ok;
}

// The window at its starting size, both pictures in their longest stage's words.
bool shootStatusBar(Form1* window, const QString& out, const char* language)
{
    StageProgress* stages = window->findChild<StageProgress*>();
    for (int w = 1; w <= 2; ++w)
        stages->stageReached(w, analysis::chain::Stage::Labelling);
    return save(window, QStringLiteral("%1/status-bar-%2.png").arg(out, language));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: graniva_result_screenshots OUTDIR PDF-PREFIX\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    PdfDialogs dialogs;
    auto* w = new Form1(nullptr, nullptr, Qt::Window);
    w->modalDialogs = &dialogs;
    w->show();
    settle();
    w->traitementProcederAction_activated();
    settle();
    bool ok = true;
    for (const bool english : {false, true}) {
        english ? w->english() : w->french();
        w->resultDialog->show();
        settle();
        const char* language = english ? "en" : "fr";
        ok &= shootDialog(w->resultDialog, out, language);
        ok &= shootSettings(w, dialogs, out, language);
        dialogs.pdf = QStringLiteral("%1-%2.pdf").arg(prefix, language);
        w->filePrint();
        settle();
        std::printf("%s: %s\n", qPrintable(dialogs.pdf), qPrintable(w->statusBar()->currentMessage()));
        w->resultDialog->hide();
        ok &= shootStatusBar(w, out, language);
    }
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}
