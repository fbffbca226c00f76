// SPDX-License-Identifier: GPL-3.0-or-later
// What the interface tests look at in the main window, named by what they check: the
// statistics, the result dialog, the previews, the current pictures, the results, the workers
// and their tokens, and the actions of its menus. The tests go through this rather than the
// window's members, so the window can change inside without them.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSemaphore>
#include <QString>
#include <QTextEdit>
#include <QThread>

#include <functional>
#include <optional>
#include <string>

#include "analysis/chain/ChainParams.h"
#include "analysis/results/Results.h"
#include "ui/base/ModalDialogs.h"
#include "ui/results/HistoPop.h"
#include "ui/results/MyDialog.h"
#include "ui/results/dialog.h"
#include "ui/window/Form1.h"
#include "ui/window/StageProgress.h"
#include "ui/workers/RunFolder.h"
#include "ui/workers/ThreadImg1.h"
#include "ui/workers/ThreadImg2.h"

// The window's actions, as the tests name them.
enum class WindowAction {
    Open, Save, SaveAs, Print, Exit, Proceed, Intermediate, Settings,
    French, English, HelpContents, HelpIndex, About, CancelAnalysis
};

class WindowProbe {
public:
    explicit WindowProbe(Form1& window) : w_(window) {}

    // The file, question and print dialogs answer from `dialogs` from now on.
    void answerDialogsWith(ModalDialogs& dialogs) const { w_.modalDialogs = &dialogs; }

    // The statistics area and its text.
    QTextEdit* statisticsArea() const { return w_.statText; }
    QString statistics() const { return w_.statText->toPlainText(); }
    QGroupBox* statisticsBox() const { return w_.stats; }

    // The result dialog, its comparison text and the pictures of its "Evolution" page.
    dialog* resultDialog() const { return w_.resultDialog; }
    bool resultsShown() const { return w_.resultDialog->isVisible(); }
    QString evolutionReport() const { return w_.resultDialog->histogramPage->getTxtZone()->toPlainText(); }
    // The same block as the text report writes it: without the percent signs, the words on the
    // population counted and the line on how to read it that the window adds.
    QString evolutionReportAsText() const { return asReportText(evolutionReport()); }
    static QString asReportText(const QString& shown)
    {
        QStringList lines = shown.split(QLatin1Char('\n'));
        QStringList out;
        for (QString line : lines) {
            if (line.startsWith(QLatin1Char('(')))
                continue;
            line.remove(QString::fromUtf8(" (toutes les régions détectées)")).remove(QStringLiteral(" (all detected regions)"));
            if (line.endsWith(QStringLiteral(" %")))
                line.chop(2);
            else if (line.endsWith(QLatin1Char('%')))
                line.chop(1);
            out << line;
        }
        return out.join(QLatin1Char('\n'));
    }
    const QPixmap* resultPicture(int slot) const { return w_.resultDialog->evolutionPage->getPixmap(slot); }

    // Picture 0 (before rain) or 1 (after): its preview, caption and path.
    PictureLabel* preview(int picture) const { return picture == 0 ? w_.pix1 : w_.pix2; }
    QPixmap previewPixmap(int picture) const { return preview(picture)->pixmap(); }
    QLabel* caption(int picture) const { return picture == 0 ? w_.pix1Caption : w_.pix2Caption; }
    QString picturePath(int picture) const { return w_.imagePath[picture]; }

    bool processed() const { return w_.processed; }
    // As if nothing had been gathered: "Proceder" gathers again, and printing asks first.
    void forgetProcessed() const { w_.processed = false; }
    const std::optional<analysis::results::PairResult>& lastResults() const { return w_.lastResults; }
    const UiSettings& settings() const { return w_.settings; }

    // Worker 1 or 2, its parameter table, and how many of its token are free.
    QThread* worker(int n) const
    {
        return n == 1 ? static_cast<QThread*>(w_.threadImg1) : static_cast<QThread*>(w_.threadImg2);
    }
    const analysis::chain::ChainParams& workerParams(int n) const
    {
        return n == 1 ? w_.threadImg1->slot.params : w_.threadImg2->slot.params;
    }
    int tokensFree(int n) const { return (n == 1 ? w_.semImg1 : w_.semImg2)->available(); }
    bool workersRunning() const { return worker(1)->isRunning() || worker(2)->isRunning(); }
    StageProgress* stages() const { return w_.stageProgress; }
    // Calls `before` on worker n's thread as each stage of its coming runs begins, ahead of the
    // window's own progress. Only while the worker is idle.
    void onWorkerStage(int n, std::function<void(analysis::chain::Stage)> before) const
    {
        WorkerSlot& slot = n == 1 ? w_.threadImg1->slot : w_.threadImg2->slot;
        slot.onStage = [before, window = slot.onStage](analysis::chain::Stage stage) {
            before(stage);
            window(stage);
        };
    }
    // Where the workers leave their files.
    const std::string& runDir() const { return w_.runFolder().dir(); }
    bool usesWorkingFolder() const { return w_.runFolder().usesWorkingFolder(); }

    // The menu bar, a menu (1-4: file, processing, help, language) and an action.
    QMenuBar* menuBar() const { return w_.MenuBar; }
    QMenu* menu(int id) const
    {
        QMenu* const menus[] = {w_.fileMenu, w_.traitementMenu, w_.helpMenu, w_.languageMenu};
        return id >= 1 && id <= 4 ? menus[id - 1] : nullptr;
    }
    QAction* action(WindowAction a) const
    {
        switch (a) {
        case WindowAction::Open: return w_.fileOpenAction;
        case WindowAction::Save: return w_.fileSaveAction;
        case WindowAction::SaveAs: return w_.fileSaveAsAction;
        case WindowAction::Print: return w_.filePrintAction;
        case WindowAction::Exit: return w_.fileExitAction;
        case WindowAction::Proceed: return w_.traitementProcederAction;
        case WindowAction::Intermediate: return w_.traitementIntermdiairesAction;
        case WindowAction::Settings: return w_.traitementSettingsAction;
        case WindowAction::French: return w_.frenchAction;
        case WindowAction::English: return w_.englishAction;
        case WindowAction::HelpContents: return w_.helpContentsAction;
        case WindowAction::HelpIndex: return w_.helpIndexAction;
        case WindowAction::About: return w_.helpAboutAction;
        case WindowAction::CancelAnalysis: return w_.traitementCancelAction;
        }
        return nullptr;
    }
    // As the user would: through the action of the menu.
    void trigger(WindowAction a) const { action(a)->trigger(); }

private:
    Form1& w_;
};

inline WindowProbe probe(Form1& window)
{
    return WindowProbe(window);
}
