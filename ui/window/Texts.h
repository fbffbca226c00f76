// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's status-bar texts, in the interface's language: French in the sources,
// English from the catalogue, where they read as they always have ("Error when loading <file>:
// <reason>", "<project> loaded ", "Loading aborted", "Printing...").
#pragma once

#include <QString>

// The names of the run directory and its files are runfiles' (analysis/rundir/RunFiles.h).
namespace texts {

QString errorLoading(const QString& file, const QString& reason);
QString loadingAborted();
QString loaded(const QString& project);
QString runDirMissing();
QString projectFilter();
QString noProject();

QString printing();
QString printingAborted();
QString printingCompleted();

} // namespace texts
