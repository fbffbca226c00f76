// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics report as text, in French (the program's own words, kept exactly as they have
// always been) or English: one block per picture and the evolution block. The window shows the
// lines one by one, titles in bold; graniva-cli prints reportText.
#pragma once

#include <string>
#include <vector>

#include "analysis/io/Language.h"
#include "analysis/results/Results.h"

namespace analysis::results {

using Language = io::Language;

struct ReportLine {
    std::string text;
    bool bold = false;
};

// picture: 1 (before rain) or 2 (after rain). The figures of grains corrected by hand are
// followed by a line that says so (editedLine); the lines before it never change.
std::vector<ReportLine> pictureLines(const PictureResult& result, int picture, Language language);
std::string editedLine(const measure::EditNote& note, Language language);
std::vector<ReportLine> evolutionLines(const Evolution& evolution, Language language);
// The evolution block as the window shows it: each figure in percent, the population line
// saying it counts every detected region, and a line saying that 100 % means unchanged. The
// report files keep evolutionLines.
std::vector<ReportLine> evolutionReadingLines(const Evolution& evolution, Language language);

// The line that separates the two picture blocks.
std::string separatorLine();

// Both blocks and the evolution, each line followed by '\n'; invalid UTF-8 in a path or a
// reason is escaped.
std::string reportText(const PairResult& pair, Language language);

} // namespace analysis::results
