// SPDX-License-Identifier: GPL-3.0-or-later
// "Enregistrer" and "Enregistrer sous...": the bundle of the last processing into a folder,
// every file written whole or not at all, and the folder "Enregistrer" writes into.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <string>

class Form1;
class ProjectSession;
struct ExportInput;

class ResultSaver {
    Q_DECLARE_TR_FUNCTIONS(Form1)
public:
    ResultSaver(Form1& window, const ProjectSession& session) : window_(window), session_(session) {}

    // Into the folder of the last save, or asks for one the first time.
    void save();
    // Asks for a folder; a successful save makes it the folder of "Enregistrer".
    void saveAs();
    // Writes the bundle into `folder`; false, and the status bar and a message box name the
    // file and the reason, at the first file that cannot be written.
    bool saveResults(const QString& folder);
    // Empty until a bundle was written.
    QString folder() const { return folder_; }

private:
    void sayNeedsResults();
    ExportInput exportInput() const;
    // Why the bundle could not be written into `folder` (empty: it was).
    std::string writeBundle(const QString& folder) const;

    Form1& window_;
    const ProjectSession& session_;
    QString folder_;
};
