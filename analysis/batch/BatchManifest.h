// SPDX-License-Identifier: GPL-3.0-or-later
// The pairs of a batch: a CSV manifest (header name,before,after, or name,before,after,edits1,edits2
// with each picture's edit file, which may be empty; paths relative to the manifest's folder) or
// a folder whose .prj files are the pairs, in byte order of their names.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/io/FileNameCase.h"
#include "analysis/rundir/Project.h"

namespace analysis::batch {

struct PairEntry {
    std::string name;
    std::string before, after;           // as the manifest gives them
    rundir::ProjectPictures pictures;  // the paths to open, or why a picture has none
    std::array<std::string, 2> edits{}; // each picture's edit file to open, or none
};

// False, with a message naming the manifest, when it cannot be read or is malformed: a wrong
// header, a row without three fields, a name that is empty, used twice, or cannot name a
// folder (".", "..", a name of the batch's own files, two names giving one folder name as the
// file system compares names: `rule`, this system's unless a test says otherwise).
// A missing picture cell is not an error of the manifest but of its pair.
bool readManifest(const std::string& path, std::vector<PairEntry>& pairs, std::string& error,
                  io::NameRule rule = io::kFileSystemNameRule);

// The folder of a pair in the output folder: its name with '/', '\' and control characters
// replaced by '_'.
std::string pairFolderName(const std::string& name);

// The files a batch writes in its output folder besides the pair folders.
inline constexpr const char* kSummaryName = "summary.csv";
inline constexpr const char* kIndexName = "batch.json";
inline constexpr const char* kResultName = "result.json";

} // namespace analysis::batch
