// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a message meant to be French still holds English: words that French never uses,
// looked for outside the names it quotes (« name »).
#pragma once

#include <cctype>
#include <set>
#include <string>

namespace fixture {

// The English words of the program's messages that are no French words.
inline const std::set<std::string>& englishOnlyWords()
{
    static const std::set<std::string> words = {
        "is", "the", "not", "cannot", "file", "picture", "of", "and", "only", "which", "supported", "truncated",
        "its", "it", "has", "no", "or", "with", "than", "to", "too", "large", "load", "read", "open", "such",
        "directory", "memory", "bytes", "follow", "header", "ends", "before", "after", "damaged", "corrupt",
        "this", "program", "can", "reads", "empty", "line", "named", "project", "working", "folder", "beside",
        "neither", "nor", "holds", "error", "write", "denied", "samples", "floating", "point", "signed",
        "unsigned", "integers", "size", "announces", "malformed", "negative", "maximum", "value", "garbage",
        "width", "height", "failed", "analysis", "note", "give", "scale", "measure", "per"};
    return words;
}

// The first English word of `text` outside « », or "" when there is none.
inline std::string firstEnglishWord(const std::string& text)
{
    std::string word;
    int quoted = 0;
    const auto ends = [&]() -> bool {
        std::string lower;
        for (const char c : word)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool english = quoted == 0 && englishOnlyWords().count(lower) > 0;
        if (!english)
            word.clear();
        return english;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\u00ab") == 0)
            ++quoted;
        if (text.compare(i, 2, "\u00bb") == 0 && quoted > 0)
            --quoted;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalpha(c)) {
            word += static_cast<char>(c);
        } else if (ends()) {
            return word;
        }
    }
    return ends() ? word : std::string();
}

// A plain space before : ; ! ? (French wants a no-break one), or none at all.
inline bool frenchSpacingKept(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != ':' && c != ';' && c != '!' && c != '?')
            continue;
        if (i == 0 || text.compare(i >= 2 ? i - 2 : 0, 2, "\u00a0") != 0)
            return false;
    }
    return true;
}

} // namespace fixture
