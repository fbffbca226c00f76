// The processing action: gathers both workers' results from the run directory, writes the
// figures into the window and the comparison into the histogram page, and shows the dialog.
#include "ui/Form1.h"

#include <QFile>
#include <QFont>
#include <QSemaphore>
#include <QStatusBar>
#include <QTextEdit>

#include <string>
#include <vector>

#include "analysis/ReportText.h"
#include "analysis/Results.h"
#include "analysis/RunFiles.h"
#include "analysis/TextOut.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "ui/MyImage2QPixmap.h"
#include "ui/HistoPop.h"
#include "ui/MyDialog.h"
#include "ui/WaitCursor.h"
#include "ui/ThreadImg1.h"
#include "ui/ThreadImg2.h"
#include "ui/Texts.h"
#include "ui/Tokens.h"
#include "ui/dialog.h"

namespace {

// What one worker left: the figures of its report file, with the grains and distribution it
// kept in memory, or why there are none. Reads and deletes the report and the error file.
analysis::PictureResult gatherFigures(const runfiles::WorkerFiles& files, const WorkerSlot& slot)
{
    using analysis::Problem;
    runfiles::Report report;
    const bool present = QFile::exists(QFile::decodeName(files.report.c_str()));
    const bool read = runfiles::readReport(files.report, report);
    runfiles::removeFile(files.report);

    std::string reason;
    const bool unreadPicture = runfiles::readErrorFile(files.error, reason);
    runfiles::removeFile(files.error);
    // An error file means this run could not read its picture; a report beside it is stale.
    if (unreadPicture)
        return analysis::failedPicture(slot.figures.path, {Problem::Kind::UnreadablePicture, reason}, slot.params);
    if (!read)
        return analysis::failedPicture(
            slot.figures.path,
            {present ? Problem::Kind::UnreadableResults : Problem::Kind::MissingResults, files.report}, slot.params);

    analysis::PictureResult figures = slot.figures;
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

void appendLines(QTextEdit* text, const std::vector<analysis::ReportLine>& lines)
{
    for (const analysis::ReportLine& line : lines) {
        const QString t = QString::fromStdString(textout::escapeInvalidUtf8(line.text));
        if (line.bold)
            appendBold(text, t);
        else
            text->append(t);
    }
}

// A grey result picture: read, converted, deleted. A file that cannot be read gives no picture.
QPixmap takeGrey(const std::string& path, bool half)
{
    GreyImage grey;
    QPixmap pixmap;
    if (grey.load(path.c_str(), "PGM"))
        pixmap = half ? MyImage2QPixmap(&grey) : MyImage2QPixmap(grey);
    runfiles::removeFile(path);
    return pixmap;
}

QPixmap takeColour(const std::string& path)
{
    ImgCouleur colour;
    QPixmap pixmap;
    if (colour.loadPPM(path.c_str()))
        pixmap = MyImage2QPixmap(&colour);
    runfiles::removeFile(path);
    return pixmap;
}

} // namespace

void Form1::traitementProcederAction_activated()
{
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
    WaitCursor wait;
    MyDialog* evolution = resultDialog->evolutionPage;
    HistoPop* histogram = resultDialog->histogramPage;

    const runfiles::WorkerFiles first = runfiles::workerFiles(1);
    const runfiles::WorkerFiles second = runfiles::workerFiles(2);

    const auto language = analysis::Language::French;
    semImg1->acquire();
    markTakeOver(semImg1);
    analysis::PictureResult before = gatherFigures(first, threadImg1->slot);
    appendLines(statText, analysis::pictureLines(before, 1, language));
    statText->append(QStringLiteral("\n") + QString::fromStdString(analysis::separatorLine()) + QStringLiteral("\n"));
    histogram->setPixmap(takeGrey(first.population, false), 0);
    evolution->setImage(takeGrey(first.grey, true), 0);
    evolution->setImage(takeColour(first.regions), 2);

    semImg2->acquire();
    markTakeOver(semImg2);
    analysis::PictureResult after = gatherFigures(second, threadImg2->slot);
    appendLines(statText, analysis::pictureLines(after, 2, language));
    histogram->setPixmap(takeGrey(second.population, false), 1);

    lastResults = analysis::pairResult({std::move(before), std::move(after)}, std::nullopt);
    appendLines(histogram->getTxtZone(), analysis::evolutionLines(lastResults->evolution, language));

    evolution->setImage(takeGrey(second.grey, true), 1);
    evolution->setImage(takeColour(second.regions), 3);

    semImg1->release();
    semImg2->release();
    resultDialog->show();
}
