// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/ResultBlocks.h"

#include <QFont>
#include <QTextEdit>

#include "analysis/io/TextOut.h"
#include "analysis/results/ResultBundle.h"

namespace {

// Turns the figures of a processing into paragraphs at the end of a QTextEdit, with bold for
// headings, marked report lines and age notes. The wording of figures and settings comes from the
// analysis::results functions in the language passed in, while the heading and age note go through
// tr(). The small writers append one part each, so a caller can build a block as its figures
// arrive; writeStatistics and writeEvolutionBlock chain them for a stored block. Nothing is kept
// between calls, so the order of calls is the order on screen.
void appendBold(QTextEdit* text, const QString& line)
{
    text->setFontWeight(QFont::Bold);
    text->append(line);
    text->setFontWeight(QFont::Normal);
}

void appendLines(QTextEdit* text, const std::vector<analysis::results::ReportLine>& lines)
{
    for (const analysis::results::ReportLine& line : lines) {
        // Report text may carry raw file name bytes; escaping them first keeps the UTF-8
        // conversion from turning invalid ones into replacement characters.
        const QString t = QString::fromStdString(analysis::io::escapeInvalidUtf8(line.text));
        if (line.bold)
            appendBold(text, t);
        else
            text->append(t);
    }
}

} // namespace

void ResultBlockText::writeHeading(QTextEdit* text, const std::string& projectFile)
{
    appendBold(text, tr("Projet : %1").arg(QString::fromStdString(analysis::io::escapeInvalidUtf8(projectFile))));
}

void ResultBlockText::writePictureLines(QTextEdit* text, const analysis::results::PictureResult& picture, int number,
                                        analysis::results::Language language)
{
    appendLines(text, analysis::results::pictureLines(picture, number, language));
}

void ResultBlockText::writeSeparator(QTextEdit* text)
{
    // The newlines inside the one appended string put an empty paragraph on each side of the rule.
    text->append(QStringLiteral("\n") + QString::fromStdString(analysis::results::separatorLine()) +
                 QStringLiteral("\n"));
}

void ResultBlockText::writeEvolution(QTextEdit* text, const analysis::results::Evolution& evolution,
                                     analysis::results::Language language)
{
    appendLines(text, analysis::results::evolutionReadingLines(evolution, language));
}

void ResultBlockText::writeSettings(QTextEdit* text, const analysis::results::PairResult& pair,
                                    analysis::results::Language language)
{
    text->append(QString());
    appendLines(text, analysis::results::parameterLines(analysis::results::paramsOfPair(pair), language));
}

QString ResultBlockText::ageText(BlockAge age)
{
    switch (age) {
    case BlockAge::Current:
        return {};
    case BlockAge::PreviousSettings:
        return tr("Paramètres modifiés : les chiffres ci-dessus viennent des paramètres précédents. "
                  "Choisissez Proceder pour ceux des nouveaux.");
    case BlockAge::PreviousProject:
        return tr("Autre projet ouvert : les chiffres ci-dessus viennent du projet précédent.");
    }
    // Reached only by a value outside the three enumerators; it yields no text, as Current does.
    return {};
}

void ResultBlockText::writeAge(QTextEdit* text, BlockAge age)
{
    // Appending an empty text would still add a blank paragraph, so a current block skips the
    // call.
    if (age != BlockAge::Current)
        appendBold(text, ageText(age));
}

// Keeps the same order as ResultsPresenter's gatherPicture and keepResults, which write a new
// block piece by piece; a change on one side alone would make the block look different after a
// rewrite. Array index 0 is shown as picture 1.
void ResultBlockText::writeStatistics(QTextEdit* text, const ResultBlock& block, analysis::results::Language language)
{
    writeHeading(text, block.projectFile);
    writePictureLines(text, block.pair.pictures[0], 1, language);
    writeSeparator(text);
    writePictureLines(text, block.pair.pictures[1], 2, language);
    writeSettings(text, block.pair, language);
    writeAge(text, block.age);
}

// A picture without edits adds no line. For a corrected one, the first line of an empty picture's
// report serves as the label, so index 1 gets the label of picture 2 in the block's language.
void ResultBlockText::writeEvolutionBlock(QTextEdit* text, const ResultBlock& block,
                                          analysis::results::Language language)
{
    writeHeading(text, block.projectFile);
    writeEvolution(text, block.pair.evolution, language);
    // The evolution of corrected figures says so, for each picture corrected.
    for (int k = 0; k < 2; ++k)
        if (const auto& edits = block.pair.pictures[static_cast<std::size_t>(k)].edits)
            appendLines(text, {{analysis::results::pictureLines({}, k + 1, language).front().text +
                                analysis::results::editedLine(*edits, language)}});
    writeSettings(text, block.pair, language);
    writeAge(text, block.age);
}
