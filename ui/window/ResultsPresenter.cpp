// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/ResultsPresenter.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QProgressDialog>
#include <QSemaphore>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <string>
#include <vector>

#include "analysis/edit/EditedRun.h"
#include "analysis/io/TextOut.h"
#include "analysis/rundir/RunFiles.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "ui/base/WaitCursor.h"
#include "ui/display/MyImage2QPixmap.h"
#include "ui/i18n/UiLanguage.h"
#include "ui/results/HistoPop.h"
#include "ui/results/MyDialog.h"
#include "ui/results/PictureEdits.h"
#include "ui/results/dialog.h"
#include "ui/window/Form1.h"
#include "ui/window/ProjectSession.h"
#include "ui/window/ResultBlocks.h"
#include "ui/window/StageProgress.h"
#include "ui/window/Texts.h"
#include "ui/window/WorkerRuns.h"
#include "ui/workers/RunFolder.h"
#include "ui/workers/ThreadImg1.h"
#include "ui/workers/ThreadImg2.h"
#include "ui/workers/Tokens.h"

namespace {

// What one worker left: the figures of its report file, with the grains and distribution it
// kept in memory, or why there are none. Reads and deletes the report and the error file.
analysis::results::PictureResult gatherFigures(const analysis::rundir::WorkerFiles& files, const WorkerSlot& slot,
                                               bool runFolderExists)
{
    using analysis::results::Problem;
    // The files that could not be written say nothing; the worker's own reason does. Without
    // a run folder the missing results already say why.
    if (!slot.writeError.empty() && runFolderExists) {
        for (const std::string* f : {&files.report, &files.error, &files.population, &files.grey, &files.regions})
            analysis::rundir::removeFile(*f);
        return analysis::results::failedPicture(slot.figures.path, {Problem::Kind::UnwritableResults, slot.writeError},
                                                slot.params);
    }
    analysis::rundir::Report report;
    const bool present = QFile::exists(QFile::decodeName(files.report.c_str()));
    const bool read = analysis::rundir::readReport(files.report, report);
    analysis::rundir::removeFile(files.report);

    std::string reason;
    const bool unreadPicture = analysis::rundir::readErrorFile(files.error, reason);
    analysis::rundir::removeFile(files.error);
    // An error file means this run could not read its picture; a report beside it is stale.
    if (unreadPicture)
        return analysis::results::failedPicture(slot.figures.path, {Problem::Kind::UnreadablePicture, reason},
                                                slot.params);
    if (!read)
        return analysis::results::failedPicture(
            slot.figures.path,
            {present ? Problem::Kind::UnreadableResults : Problem::Kind::MissingResults, files.report}, slot.params);

    analysis::results::PictureResult figures = slot.figures;
    figures.problem.reset();
    figures.report = report;
    return figures;
}

// A result picture as the page shows it and at full size for the viewer.
struct Taken {
    QPixmap shown;
    QImage full;
};

// A grey result picture: read, converted, deleted. A file that cannot be read gives no picture.
Taken takeGrey(const std::string& path, bool half)
{
    GreyImage grey;
    Taken taken;
    if (grey.load(path.c_str(), "PGM")) {
        taken.shown = half ? MyImage2QPixmap(&grey) : MyImage2QPixmap(grey);
        if (half)
            taken.full = toQImage(grey);
    }
    analysis::rundir::removeFile(path);
    return taken;
}

Taken takeColour(const std::string& path)
{
    ImgCouleur colour;
    Taken taken;
    if (colour.loadPPM(path.c_str())) {
        taken.full = toQImage(colour);
        taken.shown = MyImage2QPixmap(&colour);
    }
    analysis::rundir::removeFile(path);
    return taken;
}

} // namespace

bool ResultsPresenter::takeTokenServing(QSemaphore* token, int picture)
{
    const bool taken = (!window_.workerRuns().restartPending(picture) && token->tryAcquire()) ||
                       serveUntilFree(token, picture);
    if (taken)
        markTakeOver(token);
    return taken;
}

bool ResultsPresenter::takeBothTokens()
{
    if (!takeTokenServing(window_.semImg1, 1))
        return false;
    if (takeTokenServing(window_.semImg2, 2))
        return true;
    markHandOver(window_.semImg1);
    window_.semImg1->release();
    return false;
}

bool ResultsPresenter::serveUntilFree(QSemaphore* token, int picture)
{
    // The worker gives its token back before it says it has finished, so the token is free
    // once that news is delivered (unless a new run on the next project took it); the loop
    // serves events until then, or until the user cancels.
    StageProgress* stages = window_.stageProgress;
    WorkerRuns& runs = window_.workerRuns();
    QEventLoop loop;
    QObject::connect(stages, &StageProgress::finished, &loop, [&loop, picture](int w) {
        if (w == picture)
            loop.quit();
    });
    QProgressDialog progress(&window_);
    progress.setObjectName(QStringLiteral("procederProgress"));
    progress.setWindowTitle(tr("Traitement"));
    progress.setWindowModality(Qt::WindowModal);
    // The button, and Esc, cancel the analysis.
    progress.setCancelButtonText(tr("Annuler l'analyse"));
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setRange(0, StageProgress::kSteps);
    bool cancelled = false;
    const auto cancel = [&] {
        cancelled = true;
        loop.quit();
    };
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, cancel);
    QObject::connect(&progress, &QDialog::rejected, &loop, cancel);
    const auto update = [&] {
        progress.setLabelText(tr("En attente de la fin de l'analyse\n%1").arg(stages->describe(picture)));
        progress.setValue(stages->steps(picture));
    };
    update();
    QObject::connect(stages, &StageProgress::changed, &progress, [&](int w) {
        if (w == picture)
            update();
    });
    progress.show();
    while (!cancelled && (runs.restartPending(picture) || !token->tryAcquire()))
        loop.exec();
    if (cancelled)
        window_.traitementCancel();
    return !cancelled;
}

int ResultsPresenter::nextStatisticsBlock() const
{
    const QTextDocument* document = window_.statText->document();
    return document->isEmpty() ? 0 : document->blockCount();
}

void ResultsPresenter::scrollStatsTo(int firstBlock)
{
    // To the end first, then back to the block's start: the block then sits at the top.
    QTextEdit* statText = window_.statText;
    QTextCursor cursor(statText->document());
    cursor.movePosition(QTextCursor::End);
    statText->setTextCursor(cursor);
    statText->ensureCursorVisible();
    cursor.setPosition(statText->document()->findBlockByNumber(firstBlock).position());
    statText->setTextCursor(cursor);
    statText->ensureCursorVisible();
}

analysis::results::PictureResult ResultsPresenter::gatherPicture(int picture, analysis::results::Language language)
{
    const std::string& dir = window_.runFolder().dir();
    const analysis::rundir::WorkerFiles files = analysis::rundir::workerFiles(picture, dir);
    const bool first = picture == 1;
    const bool folderExists = QFileInfo(QFile::decodeName(dir.c_str())).isDir();
    analysis::results::PictureResult figures =
        gatherFigures(files, first ? window_.threadImg1->slot : window_.threadImg2->slot, folderExists);
    if (first)
        ResultBlockText::writeHeading(window_.statText, session_.projectFile());
    ResultBlockText::writePictureLines(window_.statText, figures, picture, language);
    if (first)
        ResultBlockText::writeSeparator(window_.statText);
    // The page draws its histogram from the figures; the picture file is only for other readers.
    analysis::rundir::removeFile(files.population);
    return figures;
}

void ResultsPresenter::showResultPictures(int picture)
{
    // Grey pictures go to slots 0 and 1 of the evolution page, regions to 2 and 3.
    const analysis::rundir::WorkerFiles files = analysis::rundir::workerFiles(picture, window_.runFolder().dir());
    const Taken grey = takeGrey(files.grey, true);
    const Taken regions = takeColour(files.regions);
    MyDialog* evolution = window_.resultDialog->evolutionPage;
    evolution->setImage(grey.shown, picture - 1);
    evolution->setImage(regions.shown, picture + 1);
    window_.resultDialog->setResultPictures(picture - 1, grey.full, regions.full);
}

void ResultsPresenter::keepResults(analysis::results::PictureResult before, analysis::results::PictureResult after,
                                   analysis::results::Language language)
{
    std::optional<analysis::results::PairResult>& results = window_.lastResults;
    results = analysis::results::pairResult({std::move(before), std::move(after)},
                                            window_.settings.params.scaleMmPerPx);
    reported_.push_back({*results, session_.projectFile(), BlockAge::Current});
    for (analysis::results::PictureResult& p : reported_.back().pair.pictures)
        p.grains = std::vector<analysis::measure::Grain>(); // the texts need none: release them
    ResultBlockText::writeSettings(window_.statText, *results, language);
    ResultBlockText::writeEvolutionBlock(window_.resultDialog->histogramPage->getTxtZone(), reported_.back(), language);
}

void ResultsPresenter::proceed()
{
    // Pressed again while this action waits for a worker: it goes on by itself.
    if (gathering_)
        return;
    // Whatever lies in ./res/ then belongs to no project on screen.
    if (!session_.projectLoaded()) {
        window_.statusBar()->showMessage(texts::noProject(), 5000);
        return;
    }
    WaitCursor wait;
    if (window_.processed) {
        window_.resultDialog->show();
        return;
    }
    // A cancelled analysis left nothing to gather: it runs again.
    if (window_.workerRuns().cancelledByUser())
        window_.workerRuns().start();
    window_.processed = true;
    gathering_ = true;
    if (!takeBothTokens()) {
        window_.processed = false;
        gathering_ = false;
        return;
    }
    const auto language = uilang::reportLanguage();
    const int firstBlock = nextStatisticsBlock();
    analysis::results::PictureResult before = gatherPicture(1, language);
    showResultPictures(1);
    analysis::results::PictureResult after = gatherPicture(2, language);
    keepResults(std::move(before), std::move(after), language);
    scrollStatsTo(firstBlock);
    showResultPictures(2);
    window_.resultDialog->setResults(*window_.lastResults); // the corrections of earlier results go

    window_.semImg1->release();
    window_.semImg2->release();
    gathering_ = false;
    // The language was switched, or blocks marked, while a worker was awaited.
    if (language != uilang::reportLanguage() || rewritePending_)
        rewriteStatistics();
    window_.resultDialog->show();
}

void ResultsPresenter::rewriteStatistics()
{
    if (gathering_) {
        rewritePending_ = true;
        return;
    }
    rewritePending_ = false;
    if (reported_.empty())
        return;
    const auto language = uilang::reportLanguage();
    QTextEdit* statText = window_.statText;
    QTextEdit* evolution = window_.resultDialog->histogramPage->getTxtZone();
    statText->clear();
    evolution->clear();
    int lastFirstBlock = 0;
    for (const ResultBlock& block : reported_) {
        lastFirstBlock = nextStatisticsBlock();
        ResultBlockText::writeStatistics(statText, block, language);
        ResultBlockText::writeEvolutionBlock(evolution, block, language);
    }
    scrollStatsTo(lastFirstBlock);
}

void ResultsPresenter::markShown(BlockAge age)
{
    bool changed = false;
    for (ResultBlock& block : reported_)
        if (block.age < age) {
            block.age = age;
            changed = true;
        }
    if (changed)
        rewriteStatistics();
}

void ResultsPresenter::closeProject()
{
    if (window_.resultDialog) // none yet while the window opens its first project
        window_.resultDialog->clearResults();
    markShown(BlockAge::PreviousProject);
}

void ResultsPresenter::connectEditing()
{
    dialog* results = window_.resultDialog;
    results->setModalDialogs([this] { return window_.modalDialogs; });
    results->setEditSource([this](int picture, std::string& why) { return editSource(picture, why); });
    QObject::connect(results, &dialog::grainsEdited, results, [this](int picture) { showEdited(picture); });
}

std::optional<analysis::chain::ChainResult> ResultsPresenter::editSource(int picture, std::string& why) const
{
    if (!window_.lastResults || (picture != 0 && picture != 1) ||
        !window_.lastResults->pictures[static_cast<std::size_t>(picture)].ok()) {
        why = "no result to correct";
        return std::nullopt;
    }
    const analysis::results::PictureResult& shown = window_.lastResults->pictures[static_cast<std::size_t>(picture)];
    analysis::chain::ChainOptions options;
    options.keepLabels = true;
    options.paintRegions = false;
    analysis::chain::ChainResult run = analysis::chain::runFile(shown.path, shown.params, options);
    if (!run.ok) {
        why = run.error;
        return std::nullopt;
    }
    const auto sameGrain = [](const analysis::measure::Grain& a, const analysis::measure::Grain& b) {
        return a.id == b.id && a.area == b.area && a.bboxX == b.bboxX && a.bboxY == b.bboxY;
    };
    if (!std::equal(run.grains.begin(), run.grains.end(), shown.grains.begin(), shown.grains.end(), sameGrain)) {
        why = "'" + shown.path + "' no longer gives the grains shown (was it changed?): press Proceder again";
        return std::nullopt;
    }
    return run;
}

void ResultsPresenter::showEdited(int picture)
{
    const PictureEdits* edits = window_.resultDialog->edits(picture);
    if (!edits || !window_.lastResults || reported_.empty())
        return;
    analysis::results::PairResult& pair = *window_.lastResults;
    analysis::edit::putEditedGrains(pair.pictures[static_cast<std::size_t>(picture)], edits->editor().grains(),
                                    edits->note());
    pair = analysis::results::pairResult(std::move(pair.pictures), pair.scaleMmPerPx);
    // The block of this processing, the last one shown, takes the corrected figures.
    ResultBlock& block = reported_.back();
    block.pair = pair;
    for (analysis::results::PictureResult& p : block.pair.pictures)
        p.grains = std::vector<analysis::measure::Grain>();
    rewriteStatistics();
    window_.resultDialog->showEditedFigures(pair);
}
