// SPDX-License-Identifier: GPL-3.0-or-later
// Status-bar failure lines: one readable line that names the file and says why.
#pragma once

#include <QString>

#include <string>

class QFontMetrics;

// Longest file name shown whole in the status bar; a longer one loses its middle.
inline constexpr std::size_t kStatusPathChars = 48;
// How short a file name may get so that the line fits the status bar.
inline constexpr std::size_t kStatusPathMinChars = 20;

// "Error when loading <file>: <reason>" (in French "Erreur au chargement de <file> : <reason>",
// the reason said in French too). Both are bytes as the core gives them: bytes that are
// not UTF-8 and control characters are written as \xAB, a long file name is elided in the
// middle, and the reason says "the file" where it quoted the name again ("cannot open 'x': "
// is left out).
QString loadingErrorText(const std::string& file, const std::string& reason);

// The same, the file name shortened further (not below kStatusPathMinChars characters) until
// the line fits `width` pixels in `metrics`: the status bar clips what does not fit.
QString loadingErrorText(const std::string& file, const std::string& reason, const QFontMetrics& metrics,
                         int width);
