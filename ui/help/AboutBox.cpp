// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help/AboutBox.h"

#include <QEvent>

#include <nlohmann/json.hpp>

#ifndef GRANIVA_VERSION
#define GRANIVA_VERSION "unknown"
#endif

// Shows a non-modal message box whose title and text are rebuilt by retranslate(), once at
// construction and again on each language change.
AboutBox::AboutBox(QWidget* parent) : QMessageBox(parent)
{
    setObjectName(QStringLiteral("aboutBox"));
    setIcon(QMessageBox::Information);
    setStandardButtons(QMessageBox::Ok);
    setTextFormat(Qt::RichText);
    // Not modal: the program keeps serving while it is open.
    setWindowModality(Qt::NonModal);
    retranslate();
}

QString AboutBox::version()
{
    return QStringLiteral(GRANIVA_VERSION);
}

void AboutBox::retranslate()
{
    setWindowTitle(tr("À propos de graniva"));
    // Each arg() call fills the lowest remaining marker, so 1, 2 and 3 become "1.2.3". These
    // macros are fixed at compile time, whereas qVersion() below reports the Qt library loaded at
    // run time.
    const QString json = QStringLiteral("%1.%2.%3")
                             .arg(NLOHMANN_JSON_VERSION_MAJOR)
                             .arg(NLOHMANN_JSON_VERSION_MINOR)
                             .arg(NLOHMANN_JSON_VERSION_PATCH);
    // The text is rich text, so the version is escaped to keep a "<" or "&" in it from being read
    // as markup. Passing the three values in one arg() call also keeps a "%2" inside one of them
    // from being replaced.
    setText(tr("<h3>graniva %1</h3>"
               "<p>Compte et mesure les grains de deux photographies d'un même sol, avant et après la pluie.</p>"
               "<p>Licence : GNU General Public License, version 3 ou toute version ultérieure "
               "(GPL-3.0-or-later).</p>"
               "<p>Bibliothèques : Qt %2 (celle qui fait tourner le programme), nlohmann-json %3.</p>")
                .arg(version().toHtmlEscaped(), QString::fromLatin1(qVersion()), json));
}

void AboutBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMessageBox::changeEvent(event);
}
