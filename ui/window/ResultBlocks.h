// SPDX-License-Identifier: GPL-3.0-or-later
// The blocks of figures the processing action writes into the statistics area and the
// evolution text of the "Histogramme" page. Each names its project first and ends with the
// settings it was found with, so that two blocks are never mistaken for one another; a block
// that no longer belongs to what is on screen (another project opened, other settings chosen)
// ends with a line that says so, in every language.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <string>
#include <vector>

#include "analysis/results/ReportText.h"
#include "analysis/results/Results.h"

class QTextEdit;

// What a block's figures still belong to; later ones outrank earlier ones.
enum class BlockAge { Current, PreviousSettings, PreviousProject };

struct ResultBlock {
    analysis::results::PairResult pair; // its grains released: the texts need none
    std::string projectFile;            // as bytes
    BlockAge age = BlockAge::Current;
};

class ResultBlockText {
    Q_DECLARE_TR_FUNCTIONS(Form1)
public:
    // "Projet : <file>", bold: the first line of every block.
    static void writeHeading(QTextEdit* text, const std::string& projectFile);
    static void writePictureLines(QTextEdit* text, const analysis::results::PictureResult& picture, int number,
                                  analysis::results::Language language);
    static void writeSeparator(QTextEdit* text);
    static void writeEvolution(QTextEdit* text, const analysis::results::Evolution& evolution,
                               analysis::results::Language language);
    // A blank line, then the settings as report.txt gives them.
    static void writeSettings(QTextEdit* text, const analysis::results::PairResult& pair,
                              analysis::results::Language language);
    // The line that follows a block of another project or other settings; none for a current one.
    static void writeAge(QTextEdit* text, BlockAge age);

    // A whole block, as the processing action writes it bit by bit.
    static void writeStatistics(QTextEdit* text, const ResultBlock& block, analysis::results::Language language);
    static void writeEvolutionBlock(QTextEdit* text, const ResultBlock& block, analysis::results::Language language);

    static QString ageText(BlockAge age);
};
