// The processing action: gathers both workers' results from the run directory, writes the
// figures into the window and the comparison into the histogram page, and shows the dialog.
#include "ui/Evolution.h"
#include "ui/Form1.h"

#include <QFile>
#include <QFont>
#include <QSemaphore>
#include <QTextEdit>

#include <cmath>
#include <string>

#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "ui/MyImage2QPixmap.h"
#include "ui/HistoPop.h"
#include "ui/MyDialog.h"
#include "ui/WaitCursor.h"
#include "ui/dialog.h"
#include "analysis/RunFiles.h"

std::optional<long long> evolutionPercent(int after, int before)
{
    if (before == 0)
        return std::nullopt;
    const double quotient = static_cast<double>(after) / static_cast<double>(before);
    // Any int ratio times 100 fits in a long long; an int would overflow for huge ratios.
    return static_cast<long long>(std::trunc(quotient * 100.0));
}

namespace {

// What one worker left: its figures, or why there are none.
struct Gathered {
    std::optional<runfiles::Report> report;
    QString problem; // the French text shown instead of the figures
};

// Reads and deletes the report and the error file of one worker.
Gathered gatherReport(const runfiles::WorkerFiles& files)
{
    Gathered out;
    runfiles::Report report;
    const bool present = QFile::exists(QFile::decodeName(files.report.c_str()));
    if (runfiles::readReport(files.report, report))
        out.report = report;
    runfiles::removeFile(files.report);

    std::string reason;
    if (runfiles::readErrorFile(files.error, reason)) {
        // An error file means this run could not read its picture; a report beside it is stale.
        out.report.reset();
        out.problem = QStringLiteral("Image illisible : ") + QString::fromUtf8(reason.c_str());
    } else if (!out.report) {
        const QString path = QString::fromStdString(files.report);
        out.problem = present ? QStringLiteral("Résultats illisibles : ") + path +
                                    QStringLiteral(" ne contient pas quatre nombres")
                              : QStringLiteral("Résultats absents : ") + path +
                                    QStringLiteral(" introuvable (analyse non faite ou dossier "
                                                   "./res/ absent)");
    }
    runfiles::removeFile(files.error);
    return out;
}

void appendBold(QTextEdit* text, const QString& line)
{
    text->setFontWeight(QFont::Bold);
    text->append(line);
    text->setFontWeight(QFont::Normal);
}

void appendBlock(QTextEdit* text, const QString& title, const QString& firstLabel,
                 const Gathered& g)
{
    appendBold(text, title);
    if (!g.report) {
        text->append(g.problem);
        return;
    }
    text->append(firstLabel + QString::number(g.report->regions));
    text->append(QStringLiteral("Plus gros volume de grains détécté (en pixel): ") +
                 QString::number(g.report->biggest));
    text->append(QStringLiteral("Diamètre de la plus grosse region (en pixels): ") +
                 QString::number(g.report->radius));
    text->append(QStringLiteral("Moyenne des volumes des régions (en pixels): ") +
                 QString::number(g.report->mean));
}

// A grey result picture: read, converted, deleted. A file that cannot be read gives no picture.
QPixmap takeGrey(const std::string& path, bool half)
{
    Image<unsigned char> grey;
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

QString ratioText(const Gathered& before, const Gathered& after, int runfiles::Report::*field)
{
    if (!before.report)
        return QStringLiteral("non calculable (pas de résultat pour l'image avant pluies)");
    if (!after.report)
        return QStringLiteral("non calculable (pas de résultat pour l'image après pluies)");
    const auto percent = evolutionPercent((*after.report).*field, (*before.report).*field);
    if (!percent)
        return QStringLiteral("non calculable (valeur nulle avant pluies)");
    return QString::number(*percent);
}

} // namespace

void Form1::traitementProcederAction_activated()
{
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

    semImg1->acquire();
    const Gathered g1 = gatherReport(first);
    appendBlock(statText, QStringLiteral("Avant erosion par la pluie: "),
                QStringLiteral("Nombre total de grains détéctés: "), g1);
    statText->append(QStringLiteral("\n") + QString(33, QLatin1Char('-')) + QStringLiteral("\n"));
    histogram->setPixmap(takeGrey(first.population, false), 0);
    evolution->setImage(takeGrey(first.grey, true), 0);
    evolution->setImage(takeColour(first.regions), 2);

    semImg2->acquire();
    const Gathered g2 = gatherReport(second);
    appendBlock(statText, QStringLiteral("Après erosion par la pluie: "),
                QStringLiteral("Nombre total de grains détectés: "), g2);
    histogram->setPixmap(takeGrey(second.population, false), 1);

    QTextEdit* report = histogram->getTxtZone();
    appendBold(report, QStringLiteral("Constats sur évolution des populations de grains:"));
    report->append(QStringLiteral("Evolution de la population de grains: ") +
                   ratioText(g1, g2, &runfiles::Report::regions));
    report->append(QStringLiteral("Evolution du plus gros grain: ") +
                   ratioText(g1, g2, &runfiles::Report::biggest));
    report->append(QStringLiteral("Evolution de la moyenne du volume (en pixels) des grains: ") +
                   ratioText(g1, g2, &runfiles::Report::mean));

    evolution->setImage(takeGrey(second.grey, true), 1);
    evolution->setImage(takeColour(second.regions), 3);

    semImg1->release();
    semImg2->release();
    resultDialog->show();
}
