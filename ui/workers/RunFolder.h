// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window's workers leave their files. The first window in a working folder takes
// ./res/, as a single window always has; a second window there gets a private run folder in the
// system's temporary folder, so neither reads nor removes the other's results. The lock that
// tells them apart lives in the temporary folder too, never in ./res/.
#pragma once

#include <memory>
#include <string>

class QLockFile;
class QTemporaryDir;

class RunFolder {
public:
    // Takes ./res/ of the current working folder, or makes a private folder when another window
    // (of this process or another) holds it.
    RunFolder();
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // The run directory with its trailing '/': "./res/" or the private folder.
    const std::string& dir() const { return dir_; }
    std::string curProj() const { return dir_ + "cur_proj"; }
    // False for a second window, which uses a private folder.
    bool usesWorkingFolder() const { return !private_; }

    // The lock file that marks ./res/ of `workingFolder` as taken (in the temporary folder).
    static std::string lockPath(const std::string& workingFolder);

private:
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QTemporaryDir> private_;
    std::string dir_;
};
