// SPDX-License-Identifier: GPL-3.0-or-later
// The processing action and what it shows: gathers both workers' results from the run
// directory, writes their figures into the statistics area and the comparison into the
// histogram page, hands the pictures and results to the result dialog's pages, and writes every
// processing shown again when the language changes. Waiting for a worker keeps the window alive
// (a progress dialog shows its stage).
#pragma once

#include <QCoreApplication>

#include <optional>
#include <string>
#include <vector>

#include "analysis/results/ReportText.h"
#include "analysis/results/Results.h"
#include "ui/window/ResultBlocks.h"

class Form1;
class ProjectSession;
class QSemaphore;

class ResultsPresenter {
    Q_DECLARE_TR_FUNCTIONS(Form1)
public:
    ResultsPresenter(Form1& window, const ProjectSession& session) : window_(window), session_(session) {}

    // "Proceder": shows the results, gathered the first time after the workers are done.
    void proceed();
    // Writes the statistics of every processing again, in the language in force (once the
    // processing under way has gathered its figures, when it is called meanwhile).
    void rewriteStatistics();
    // The blocks shown so far come from older settings or another project: each says so.
    void markShown(BlockAge age);
    // Another project was opened: the result dialog and its viewer are closed and emptied, and
    // the blocks shown so far are marked as the previous project's.
    void closeProject();
    // The result dialog's corrections by hand get their pictures here, and their figures come
    // back to the statistics, the pages and the last results.
    void connectEditing();

private:
    // Gathers picture 1 or 2 (its worker's token held) into the statistics and the pages.
    analysis::results::PictureResult gatherPicture(int picture, analysis::results::Language language);
    void showResultPictures(int picture);
    // A fresh run of picture 0 or 1 of the last results with its label picture, for the
    // corrections; none when the picture no longer gives the grains shown.
    std::optional<analysis::chain::ChainResult> editSource(int picture, std::string& why) const;
    // Picture 0 or 1's grains were corrected: every figure shown of this processing follows.
    void showEdited(int picture);
    // Keeps the pair as the last results, writes its comparison and remembers it for rewriting.
    void keepResults(analysis::results::PictureResult before, analysis::results::PictureResult after,
                     analysis::results::Language language);
    // Takes a worker's token for the processing action; while the worker runs, a progress
    // dialog shows its stage and the event loop keeps serving. False when the user cancelled
    // the analysis from that dialog (the token is then not taken).
    bool takeTokenServing(QSemaphore* token, int picture);
    bool serveUntilFree(QSemaphore* token, int picture);
    // Both tokens, or neither.
    bool takeBothTokens();
    // The number of the block the next text appended to the statistics starts.
    int nextStatisticsBlock() const;
    // Scrolls the statistics area so that the block starting at `firstBlock` shows at the top.
    void scrollStatsTo(int firstBlock);

    Form1& window_;
    const ProjectSession& session_;
    bool gathering_ = false;
    bool rewritePending_ = false;
    // Every processing shown in the statistics, oldest first (grains left out), so that the
    // texts can be written again in the other language or with their marks.
    std::vector<ResultBlock> reported_;
};
