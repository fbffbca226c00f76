// SPDX-License-Identifier: GPL-3.0-or-later
// "Intermedaire": both pictures of the current project through the chain again with the
// settings in force, and every intermediate picture written into a folder the user chooses.
// The chains run on a thread of their own; the status bar says when the pictures are written.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <array>
#include <memory>
#include <string>

#include "analysis/results/ParamsFile.h"

class Form1;
class ProjectSession;
class QThread;

class IntermediatePictures {
    Q_DECLARE_TR_FUNCTIONS(Form1)
public:
    IntermediatePictures(Form1& window, const ProjectSession& session);
    // Waits for pictures still being written.
    ~IntermediatePictures();

    void saveAll();
    // Pictures are being written.
    bool busy() const { return job_ != nullptr; }

private:
    // What the thread is given and leaves: read by the window only once the thread has ended.
    struct Job {
        std::array<std::string, 2> paths;
        analysis::results::AnalysisParams params;
        QString folder;
        std::string error; // empty: every picture was written
    };
    // Why the pictures could not all be written into the job's folder (empty: they were).
    static std::string write(const Job& job);
    void done();

    Form1& window_;
    const ProjectSession& session_;
    Job jobData_;
    std::unique_ptr<QThread> job_;
    std::unique_ptr<QThread> spent_;
};
