// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/Texts.h"

#include <QCoreApplication>

#include "analysis/rundir/RunFiles.h"

namespace texts {

namespace {

// Builds the main window's status-bar sentences and the project file filter, translated in the
// context declared here. Each call looks its sentence up afresh, so it follows the language in
// force at that moment.
class StatusBar {
    Q_DECLARE_TR_FUNCTIONS(StatusBar)
};

} // namespace

QString errorLoading(const QString& file, const QString& reason)
{
    // Both values go in with one call: chained calls would replace the "%2" inside a file name
    // such as "a%2.tif" with the reason.
    return StatusBar::tr("Impossible de charger %1 : %2").arg(file, reason);
}

QString loadingAborted()
{
    return StatusBar::tr("Chargement annulé");
}

QString loaded(const QString& project)
{
    return StatusBar::tr("Projet %1 chargé").arg(project);
}

QString runDirMissing()
{
    return StatusBar::tr("Le dossier d'exécution %1 manque : aucun résultat ne peut être écrit (créez-le et rouvrez "
                         "le projet)")
        .arg(QString::fromLatin1(analysis::rundir::kRunDir));
}

QString projectFilter()
{
    return StatusBar::tr("Fichier de projet (*.prj)");
}

QString noProject()
{
    return StatusBar::tr("Aucun projet chargé : ouvrez d'abord un projet");
}

QString printing()
{
    return StatusBar::tr("Impression…");
}

QString printingAborted()
{
    return StatusBar::tr("Impression annulée");
}

QString printingCompleted()
{
    return StatusBar::tr("Impression terminée");
}

} // namespace texts
