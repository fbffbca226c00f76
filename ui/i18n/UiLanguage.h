// SPDX-License-Identifier: GPL-3.0-or-later
// The interface language. French is the text written in the sources; English comes from the
// catalogue built from translations/graniva_en.ts and embedded in the program. The catalogue is
// installed for the whole application, so every widget is told through QEvent::LanguageChange.
#pragma once

#include "analysis/results/ReportText.h"

namespace uilang {

// Installs (true) or removes (false) the English catalogue, then delivers the language change
// to every widget before returning. False when the catalogue cannot be loaded: French stays.
bool useEnglish(bool english);

bool english();

// The language the statistics text is written in.
analysis::results::Language reportLanguage();

} // namespace uilang
