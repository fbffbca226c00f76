// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/results/ReportText.h"

#include "analysis/io/ReasonText.h"
#include "analysis/io/TextOut.h"

namespace analysis::results {

namespace {

// Puts the figures of a picture pair into words, in French or English. wordsFor picks one of two
// tables with the same layout, and the line builders append numbers to its entries. pictureLines
// and the two evolution builders return lines with a bold flag, and reportText joins them into one
// string, using evolutionLines for the ratios. A failure takes the same path as a figure: a
// picture's problem or a ratio's gap is turned into text where the number would stand. No figure
// is computed here.
struct Words {
    const char* title[2];
    const char* count[2];
    const char* biggest;
    const char* radius;
    const char* mean;
    const char* unreadablePicture;
    const char* unreadableResults[2]; // before and after the file name
    const char* missingResults[2];
    const char* unwrittenResults;
    const char* evolutionTitle;
    const char* population;
    const char* biggestGrain;
    const char* meanVolume;
    const char* noBefore;
    const char* noAfter;
    const char* zeroBefore;
};

// The French words are the program's own and stay exactly as they are, spellings included:
// picture 1's count line says "détéctés" and picture 2's "détectés", and the "Diamètre" line
// holds the radius of the largest region.
const Words kFrench{
    {"Avant erosion par la pluie: ", "Après erosion par la pluie: "},
    {"Nombre total de grains détéctés: ", "Nombre total de grains détectés: "},
    "Plus gros volume de grains détécté (en pixel): ",
    "Diamètre de la plus grosse region (en pixels): ",
    "Moyenne des volumes des régions (en pixels): ",
    "Image illisible\u00a0: ",
    {"Résultats illisibles\u00a0: ", " ne contient pas quatre nombres"},
    {"Résultats absents\u00a0: ", " introuvable (analyse non faite ou dossier ./res/ absent)"},
    "Résultats non écrits\u00a0: ",
    "Constats sur évolution des populations de grains:",
    "Evolution de la population de grains: ",
    "Evolution du plus gros grain: ",
    "Evolution de la moyenne du volume (en pixels) des grains: ",
    "non calculable (pas de résultat pour l'image avant pluies)",
    "non calculable (pas de résultat pour l'image après pluies)",
    "non calculable (valeur nulle avant pluies)",
};

// Both tables are filled by position, so their entries must follow the member order of Words.
// Every member is a const char*, so two swapped lines would still compile and only show up as
// wrong text in the report.
const Words kEnglish{
    {"Before erosion by rain: ", "After erosion by rain: "},
    {"Total number of grains detected: ", "Total number of grains detected: "},
    "Largest grain volume detected (in pixels): ",
    "Radius of the largest region (in pixels): ",
    "Mean volume of the regions (in pixels): ",
    "Unreadable picture: ",
    {"Unreadable results: ", " does not hold four numbers"},
    {"Missing results: ", " not found (analysis not done or folder ./res/ missing)"},
    "Results not written: ",
    "Findings on the evolution of the grain populations:",
    "Evolution of the grain population: ",
    "Evolution of the largest grain: ",
    "Evolution of the mean grain volume (in pixels): ",
    "not computable (no result for the picture before rain)",
    "not computable (no result for the picture after rain)",
    "not computable (zero before rain)",
};

// Any value other than English gets the French table. The reference points to a constant that
// lives as long as the program, so callers may keep it.
const Words& wordsFor(Language language)
{
    return language == Language::English ? kEnglish : kFrench;
}

// The kinds whose detail is a file name put it between two halves of a sentence: MissingResults
// with "a.txt" gives "Missing results: a.txt not found (...)". The kinds whose detail is a reason
// pass it through io::reasonText with the language instead.
std::string problemText(const Problem& p, const Words& w, Language language)
{
    // Escaped once, before the switch, so that no branch can put the raw bytes of a path into the
    // report.
    const std::string detail = io::escapeInvalidUtf8(p.detail);
    switch (p.kind) {
    case Problem::Kind::UnreadableResults:
        return w.unreadableResults[0] + detail + w.unreadableResults[1];
    case Problem::Kind::MissingResults:
        return w.missingResults[0] + detail + w.missingResults[1];
    case Problem::Kind::UnwritableResults:
        return w.unwrittenResults + io::reasonText(detail, language);
    case Problem::Kind::UnreadablePicture:
        break;
    }
    // The core's reasons are English: a French block says them in French.
    return w.unreadablePicture + io::reasonText(detail, language);
}

// Gives the words for the gap if there is one, otherwise the bare number: 420 becomes "420", with
// no percent sign. Callers that want the sign add it themselves.
std::string ratioText(const Ratio& r, const Words& w)
{
    switch (r.gap) {
    case Ratio::Gap::NoBefore: return w.noBefore;
    case Ratio::Gap::NoAfter: return w.noAfter;
    case Ratio::Gap::ZeroBefore: return w.zeroBefore;
    case Ratio::Gap::None: break;
    }
    // A ratio made by ratioOf with Gap::None holds a percent; the 0 is reached only by a Ratio
    // with neither gap nor percent, such as a default-constructed one.
    return std::to_string(r.percent.value_or(0));
}

void appendLines(std::string& out, const std::vector<ReportLine>& lines)
{
    for (const ReportLine& line : lines)
        out += line.text + "\n";
}

} // namespace

// The title comes first in both cases. A picture with a problem gives two lines, title and reason;
// one with figures gives five, or six when its grains were corrected by hand.
std::vector<ReportLine> pictureLines(const PictureResult& result, int picture, Language language)
{
    const Words& w = wordsFor(language);
    // Turns the picture number into an index of the two-entry word arrays: 2 gives 1, and anything
    // else is taken as picture 1.
    const int k = picture == 2 ? 1 : 0;
    std::vector<ReportLine> lines{{w.title[k], true}};
    // Returns before the report is read: a failed picture still holds a default Report, whose
    // values must not be printed as if they had been measured.
    if (result.problem) {
        lines.push_back({problemText(*result.problem, w, language)});
        return lines;
    }
    const rundir::Report& r = result.report;
    lines.push_back({w.count[k] + std::to_string(r.regions)});
    lines.push_back({w.biggest + std::to_string(r.biggest)});
    lines.push_back({w.radius + std::to_string(r.radius)});
    lines.push_back({w.mean + std::to_string(r.mean)});
    if (result.edits)
        lines.push_back({editedLine(*result.edits, language)});
    return lines;
}

// All four counts are written, zeros included. With 2 deletes, 1 merge, no split, 3 adds and the
// file "e.json" the English line reads "Grains corrected by hand: delete 2, merge 1, split 0, add
// 3 (file e.json)". Without a file name the bracket is left out.
std::string editedLine(const measure::EditNote& note, Language language)
{
    const bool english = language == Language::English;
    std::string out = english ? "Grains corrected by hand: delete " : "Grains corrigés à la main : supprimer ";
    out += std::to_string(note.deletes) + (english ? ", merge " : ", fusionner ") + std::to_string(note.merges) +
           (english ? ", split " : ", couper ") + std::to_string(note.splits) + (english ? ", add " : ", ajouter ") +
           std::to_string(note.adds);
    if (!note.file.empty())
        out += (english ? " (file " : " (fichier ") + io::escapeInvalidUtf8(note.file) + ")";
    return out;
}

// Uses three of the four ratios in Evolution; the D50 ratio is not part of this block.
std::vector<ReportLine> evolutionLines(const Evolution& e, Language language)
{
    const Words& w = wordsFor(language);
    return {{w.evolutionTitle, true},
            {w.population + ratioText(e.population, w)},
            {w.biggestGrain + ratioText(e.biggest, w)},
            {w.meanVolume + ratioText(e.mean, w)}};
}

std::vector<ReportLine> evolutionReadingLines(const Evolution& e, Language language)
{
    const Words& w = wordsFor(language);
    const bool english = language == Language::English;
    // French writes a no-break space before the percent sign, English none.
    const std::string percent = english ? "%" : "\u00a0%";
    // The sign is added only to a real number, so 420 reads "420%" in English, while a gap's
    // sentence stays without one.
    const auto inPercent = [&](const Ratio& r) {
        return r.gap == Ratio::Gap::None ? ratioText(r, w) + percent : ratioText(r, w);
    };
    return {{w.evolutionTitle, true},
            {w.population + inPercent(e.population) +
             (english ? " (all detected regions)" : " (toutes les régions détectées)")},
            {w.biggestGrain + inPercent(e.biggest)},
            {w.meanVolume + inPercent(e.mean)},
            {english ? "(after / before rain; 100% = unchanged)" : "(après / avant pluies\u00a0; 100\u00a0% = inchangé)"}};
}

std::string separatorLine()
{
    return std::string(33, '-');
}

// The blank lines and the separator are added here, not by the line builders, so the same lines
// can be shown elsewhere without them. The array index and the picture number differ by one:
// pictures[0] is passed as 1, pictures[1] as 2.
std::string reportText(const PairResult& pair, Language language)
{
    std::string out;
    appendLines(out, pictureLines(pair.pictures[0], 1, language));
    out += "\n" + separatorLine() + "\n\n";
    appendLines(out, pictureLines(pair.pictures[1], 2, language));
    out += "\n";
    appendLines(out, evolutionLines(pair.evolution, language));
    return out;
}

} // namespace analysis::results
