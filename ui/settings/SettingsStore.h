// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis settings the window runs with, kept between sessions in QSettings (an INI file
// of organisation and application "graniva"; tests point QSettings::setPath at a folder of
// their own).
#pragma once

#include "analysis/results/ParamsFile.h"

struct UiSettings {
    analysis::results::AnalysisParams params;
    // Picture 2 takes picture 1's values (its worker number and its region of interest, drawn
    // on its own picture, stay its own).
    bool sameForBoth = false;

    bool operator==(const UiSettings&) const = default;
};

// Picture 2's table made a copy of picture 1's when `sameForBoth`, but for its worker number and
// its region of interest.
UiSettings normalised(UiSettings settings);

// What is stored, or the defaults for whatever is missing or invalid.
UiSettings loadSettings();
void storeSettings(const UiSettings& settings);
