// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF report of a pair on A4 pages: project, pictures, date, settings and the figures
// before / after / evolution on the first; the four result pictures (aspect kept) on the
// second; the size histogram and the cumulative curves on the third.
#pragma once

#include <QByteArray>

struct ExportInput;

QByteArray reportPdf(const ExportInput& input);
