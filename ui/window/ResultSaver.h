// SPDX-License-Identifier: GPL-3.0-or-later
// "Enregistrer" and "Enregistrer sous...": the bundle of the last processing into a folder,
// the whole bundle or nothing (see BundleFolder), and the folder "Enregistrer" writes into.
// "Enregistrer sous..." asks before it replaces a bundle already in the chosen folder.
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
    // Asks for a folder (and, when it holds a bundle, whether to replace it); a successful save
    // makes it the folder of "Enregistrer".
    void saveAs();
    // Writes the bundle into `folder`, replacing any bundle there; false, and the status bar and
    // a message box name the file and the reason, when it could not (the folder is then as it was).
    bool saveResults(const QString& folder);
    // Empty until a bundle was written.
    QString folder() const { return folder_; }
    // "Enregistrer" asks for a folder again (another project was opened).
    void forgetFolder() { folder_.clear(); }

private:
    void sayNeedsResults();
    // True when `folder` holds no bundle, or the user agrees to replace it.
    bool replaceAgreed(const QString& folder);
    ExportInput exportInput() const;
    // Why the bundle could not be written into `folder` (empty: it was).
    std::string writeBundle(const QString& folder) const;

    Form1& window_;
    const ProjectSession& session_;
    QString folder_;
};
