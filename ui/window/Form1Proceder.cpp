// SPDX-License-Identifier: GPL-3.0-or-later
// The processing action: gathers both workers' results from the run directory, writes the
// figures into the window and the comparison into the histogram page, fills the distribution
// page and shows the dialog. Waiting for a worker keeps the window alive (progress dialog).
#include "ui/window/Form1.h"

#include <QEventLoop>
#include <QFile>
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

#include "analysis/results/ReportText.h"
#include "analysis/results/Results.h"
#include "analysis/rundir/RunFiles.h"
#include "analysis/io/TextOut.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "ui/display/MyImage2QPixmap.h"
#include "ui/results/HistoPop.h"
#include "ui/results/MyDialog.h"
#include "ui/window/StageProgress.h"
#include "ui/base/WaitCursor.h"
#include "ui/workers/ThreadImg1.h"
#include "ui/workers/ThreadImg2.h"
#include "ui/window/Texts.h"
#include "ui/workers/Tokens.h"
#include "ui/i18n/UiLanguage.h"
#include "ui/results/dialog.h"

namespace {

// What one worker left: the figures of its report file, with the grains and distribution it
// kept in memory, or why there are none. Reads and deletes the report and the error file.
analysis::results::PictureResult gatherFigures(const analysis::rundir::WorkerFiles& files, const WorkerSlot& slot)
{
    using analysis::results::Problem;
    analysis::rundir::Report report;
    const bool present = QFile::exists(QFile::decodeName(files.report.c_str()));
    const bool read = analysis::rundir::readReport(files.report, report);
    analysis::rundir::removeFile(files.report);

    std::string reason;
    const bool unreadPicture = analysis::rundir::readErrorFile(files.error, reason);
    analysis::rundir::removeFile(files.error);
    // An error file means this run could not read its picture; a report beside it is stale.
    if (unreadPicture)
        return analysis::results::failedPicture(slot.figures.path, {Problem::Kind::UnreadablePicture, reason}, slot.params);
    if (!read)
        return analysis::results::failedPicture(
            slot.figures.path,
            {present ? Problem::Kind::UnreadableResults : Problem::Kind::MissingResults, files.report}, slot.params);

    analysis::results::PictureResult figures = slot.figures;
    figures.problem.reset();
    figures.report = report;
    return figures;
}

void appendBold(QTextEdit* text, const QString& line)
{
    text->setFontWeight(QFont::Bold);
    text->append(line);
    text->setFontWeight(QFont::Normal);
}

void appendLines(QTextEdit* text, const std::vector<analysis::results::ReportLine>& lines)
{
    for (const analysis::results::ReportLine& line : lines) {
        const QString t = QString::fromStdString(analysis::io::escapeInvalidUtf8(line.text));
        if (line.bold)
            appendBold(text, t);
        else
            text->append(t);
    }
}

void appendSeparator(QTextEdit* text)
{
    text->append(QStringLiteral("\n") + QString::fromStdString(analysis::results::separatorLine()) + QStringLiteral("\n"));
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

void Form1::takeTokenServing(QSemaphore* token, int picture)
{
    if (!token->tryAcquire()) {
        // The worker gives its token back before it says it has finished, so the token is free
        // once that news is delivered; the loop serves events until then.
        QEventLoop loop;
        connect(stageProgress, &StageProgress::finished, &loop, [&loop, picture](int w) {
            if (w == picture)
                loop.quit();
        });
        QProgressDialog progress(this);
        progress.setObjectName(QStringLiteral("procederProgress"));
        progress.setWindowTitle(tr("Traitement"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setCancelButton(nullptr);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setMinimumDuration(0);
        progress.setRange(0, StageProgress::kSteps);
        const auto update = [&] {
            progress.setLabelText(tr("En attente de la fin de l'analyse\n%1").arg(stageProgress->describe(picture)));
            progress.setValue(stageProgress->steps(picture));
        };
        update();
        connect(stageProgress, &StageProgress::changed, &progress, [&](int w) {
            if (w == picture)
                update();
        });
        progress.show();
        while (!token->tryAcquire())
            loop.exec();
    }
    markTakeOver(token);
}

void Form1::scrollStatsTo(int firstBlock)
{
    // To the end first, then back to the block's start: the block then sits at the top.
    QTextCursor cursor(statText->document());
    cursor.movePosition(QTextCursor::End);
    statText->setTextCursor(cursor);
    statText->ensureCursorVisible();
    cursor.setPosition(statText->document()->findBlockByNumber(firstBlock).position());
    statText->setTextCursor(cursor);
    statText->ensureCursorVisible();
}

void Form1::traitementProcederAction_activated()
{
    // Pressed again while this action waits for a worker: it goes on by itself.
    if (gathering_)
        return;
    // Whatever lies in ./res/ then belongs to no project on screen.
    if (!projectLoaded()) {
        statusBar()->showMessage(QString::fromLatin1(texts::kNoProject), 5000);
        return;
    }
    if (processed) {
        WaitCursor wait;
        resultDialog->show();
        return;
    }
    processed = true;
    gathering_ = true;
    WaitCursor wait;
    MyDialog* evolution = resultDialog->evolutionPage;
    HistoPop* histogram = resultDialog->histogramPage;

    const analysis::rundir::WorkerFiles first = analysis::rundir::workerFiles(1);
    const analysis::rundir::WorkerFiles second = analysis::rundir::workerFiles(2);

    const auto language = uilang::reportLanguage();
    const int firstBlock = statText->document()->isEmpty() ? 0 : statText->document()->blockCount();
    takeTokenServing(semImg1, 1);
    analysis::results::PictureResult before = gatherFigures(first, threadImg1->slot);
    appendLines(statText, analysis::results::pictureLines(before, 1, language));
    appendSeparator(statText);
    histogram->setPixmap(takeGrey(first.population, false).shown, 0);
    const Taken grey1 = takeGrey(first.grey, true);
    const Taken regions1 = takeColour(first.regions);
    evolution->setImage(grey1.shown, 0);
    evolution->setImage(regions1.shown, 2);
    resultDialog->setResultPictures(0, grey1.full, regions1.full);

    takeTokenServing(semImg2, 2);
    analysis::results::PictureResult after = gatherFigures(second, threadImg2->slot);
    appendLines(statText, analysis::results::pictureLines(after, 2, language));
    scrollStatsTo(firstBlock);
    histogram->setPixmap(takeGrey(second.population, false).shown, 1);

    lastResults = analysis::results::pairResult({std::move(before), std::move(after)}, settings.params.scaleMmPerPx);
    appendLines(histogram->getTxtZone(), analysis::results::evolutionLines(lastResults->evolution, language));
    reported_.push_back(*lastResults);
    for (analysis::results::PictureResult& p : reported_.back().pictures)
        p.grains = std::vector<analysis::measure::Grain>(); // the report needs none: release them

    const Taken grey2 = takeGrey(second.grey, true);
    const Taken regions2 = takeColour(second.regions);
    evolution->setImage(grey2.shown, 1);
    evolution->setImage(regions2.shown, 3);
    resultDialog->setResultPictures(1, grey2.full, regions2.full);
    resultDialog->setResults(*lastResults);

    semImg1->release();
    semImg2->release();
    gathering_ = false;
    if (language != uilang::reportLanguage())
        rewriteStatistics(); // the language was switched while a worker was awaited
    resultDialog->show();
}

void Form1::rewriteStatistics()
{
    if (gathering_ || reported_.empty())
        return;
    const auto language = uilang::reportLanguage();
    QTextEdit* evolution = resultDialog->histogramPage->getTxtZone();
    statText->clear();
    evolution->clear();
    int lastFirstBlock = 0;
    for (const analysis::results::PairResult& pair : reported_) {
        lastFirstBlock = statText->document()->isEmpty() ? 0 : statText->document()->blockCount();
        appendLines(statText, analysis::results::pictureLines(pair.pictures[0], 1, language));
        appendSeparator(statText);
        appendLines(statText, analysis::results::pictureLines(pair.pictures[1], 2, language));
        appendLines(evolution, analysis::results::evolutionLines(pair.evolution, language));
    }
    scrollStatsTo(lastFirstBlock);
}
