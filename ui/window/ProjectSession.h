// SPDX-License-Identifier: GPL-3.0-or-later
// The window's current project: opening one (at start-up and from the file menu) all or
// nothing, taking it into the window (cur_proj, picture paths, previews), the run directory
// check, and starting the two workers that analyse its pictures.
#pragma once

#include <array>
#include <string>

class Form1;
struct ProjectLoad;

class ProjectSession {
public:
    explicit ProjectSession(Form1& window) : window_(window) {}

    // Start-up: what a killed run left is swept away, then the default project is opened and,
    // when it could be, its workers started.
    void openAtStart();
    // The file menu's "Ouvrir": asks for a project file, opens it and starts its workers.
    void openChosen();

    bool projectLoaded() const;
    // Starts both workers with the settings in force; one still busy stops first (see WorkerRuns).
    void startWorkers();

    // The project's file and its pictures as the workers open them.
    const std::string& projectFile() const { return projectFile_; }
    const std::array<std::string, 2>& picturePaths() const { return picturePaths_; }

private:
    // Opens a project all or nothing (see ProjectLoad): on failure the status bar says which file
    // and why for `failureMs` (0: until the next message) and nothing else changes.
    bool openProject(const std::string& projectPath, int failureMs);
    // Makes a checked project the current one: cur_proj, paths, previews; the previous
    // project's result files and results are removed. False, and nothing changed, when cur_proj
    // cannot be written into an existing run directory.
    bool takeProject(const ProjectLoad& load, int failureMs);
    void showPictures(const ProjectLoad& load);
    // "Error when loading <file>: <reason>" in the status bar, made to fit it.
    void showFailure(const std::string& file, const std::string& reason, int ms);
    // Says so in the status bar when ./res/ is missing.
    bool runDirectoryMissing();

    Form1& window_;
    std::string projectFile_;
    std::array<std::string, 2> picturePaths_;
};
