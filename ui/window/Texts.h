// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed texts of the main window that do not change with the interface language.
#pragma once

#include <string_view>

#include "analysis/rundir/RunFiles.h"

// The names of the run directory and its files are runfiles' (analysis/rundir/RunFiles.h).
namespace texts {

inline constexpr const char* kErrorLoading = "Error when loading ";
inline constexpr const char* kLoadingAborted = "Loading aborted";
inline constexpr const char* kLoaded = " loaded ";
inline constexpr const char* kRunDirMissing =
    "Run directory ./res/ is missing: no result can be written (create it and reopen the project)";
static_assert(std::string_view(kRunDirMissing).find(analysis::rundir::kRunDir) != std::string_view::npos,
              "the message names the run directory");
inline constexpr const char* kProjectFilter = "Project file (*.prj)";
inline constexpr const char* kNoProject = "No project loaded: open a project first";

inline constexpr const char* kPrinting = "Printing...";
inline constexpr const char* kPrintingAborted = "Printing aborted";
inline constexpr const char* kPrintingCompleted = "Printing completed";
inline constexpr const char* kPrintTitle = "Detection par chapeau haut de forme.";

} // namespace texts
