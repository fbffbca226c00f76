// SPDX-License-Identifier: GPL-3.0-or-later
// A result folder written all or nothing. The bundle is written into a temporary folder beside
// it and then swapped in whole, so the folder holds either the bundle it held before or the
// new one, never a mix of the two nor half of one. Files in it that are not part of a bundle
// are carried over into the new folder.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "analysis/results/ResultBundle.h"

// Whether `folder` holds a file (or anything) under one of a bundle's names (its edit files included).
bool holdsBundle(const QString& folder);

// Makes `files` the bundle in `folder` (created with its parents when missing). Empty on
// success; otherwise why, naming the file or folder at fault, and `folder` is as it was (no
// temporary folder is left beside it).
std::string writeBundleFolder(const QString& folder, const std::vector<analysis::results::BundleFile>& files);
