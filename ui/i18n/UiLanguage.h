// SPDX-License-Identifier: GPL-3.0-or-later
// The interface language, one at a time. French is the text written in the sources, given its
// typography and Qt's own French texts by the French catalogue (FrenchCatalogue.h); English comes
// from the catalogue built from translations/graniva_en.ts and embedded in the program, and Qt's
// own texts are English already. The catalogue in force is installed for the whole application,
// so every widget is told through QEvent::LanguageChange.
#pragma once

#include <QString>

#include <string>

#include "analysis/results/ReportText.h"

namespace uilang {

// Installs the English catalogue (true) or the French one (false) in place of the other, then
// delivers the language change to every widget before returning. False when the English
// catalogue cannot be loaded: French stays.
bool useEnglish(bool english);

bool english();

// The language the statistics text is written in.
analysis::results::Language reportLanguage();

// A reason the core gave (English), in the interface's language, invalid UTF-8 escaped.
QString reasonText(const std::string& reason);

} // namespace uilang
