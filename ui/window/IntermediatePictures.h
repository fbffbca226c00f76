// SPDX-License-Identifier: GPL-3.0-or-later
// "Intermedaire": both pictures of the current project through the chain again with the
// settings in force, and every intermediate picture written into a folder the user chooses.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <string>

class Form1;
class ProjectSession;

class IntermediatePictures {
    Q_DECLARE_TR_FUNCTIONS(Form1)
public:
    IntermediatePictures(Form1& window, const ProjectSession& session) : window_(window), session_(session) {}

    void saveAll();

private:
    // Why the pictures could not all be written into `folder` (empty: they were).
    std::string write(const QString& folder) const;

    Form1& window_;
    const ProjectSession& session_;
};
