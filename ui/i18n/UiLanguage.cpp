// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/i18n/UiLanguage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTranslator>

#include "analysis/io/ReasonText.h"
#include "analysis/io/TextOut.h"
#include "ui/i18n/FrenchCatalogue.h"

namespace uilang {

namespace {

// Keeps track of the translator in force and switches between the English and French ones.
// useEnglish() installs one and deletes the other, while english(), reportLanguage() and
// reasonText() derive their answer from whether the English pointer is set. The pointers are
// QPointers because the application owns the translators as their parent, and they turn null when
// it deletes them.
struct Installed {
    QPointer<QTranslator> english;
    QPointer<FrenchCatalogue> french;
};

Installed& installed()
{
    static Installed catalogues;
    return catalogues;
}

template <typename T>
void remove(QPointer<T>& translator)
{
    if (!translator)
        return;
    QCoreApplication::removeTranslator(translator);
    // Deleting the object also nulls the QPointer, which is what marks this language as no longer
    // installed.
    delete translator;
}

bool installEnglish(QCoreApplication* app)
{
    auto* translator = new QTranslator(app);
    // Loaded before French is removed, so a failure leaves the current language untouched.
    if (!translator->load(QStringLiteral(":/i18n/graniva_en.qm"))) {
        delete translator;
        return false;
    }
    remove(installed().french);
    // Recorded before the installation, which sends a language change: code reacting to it already
    // gets the new answer from english().
    installed().english = translator;
    QCoreApplication::installTranslator(translator);
    return true;
}

void installFrench(QCoreApplication* app)
{
    remove(installed().english);
    auto* french = new FrenchCatalogue(app);
    installed().french = french;
    QCoreApplication::installTranslator(french);
}

} // namespace

bool useEnglish(bool wanted)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application nothing can be installed; French counts as success because it is the
    // source language.
    if (!app)
        return !wanted;
    Installed& now = installed();
    // At the first call both pointers are null, so asking for French still installs its catalogue.
    if (wanted ? !now.english.isNull() : !now.french.isNull())
        return true;
    if (wanted) {
        if (!installEnglish(app))
            return false;
    } else {
        installFrench(app);
    }
    // The application posts the change to each widget; deliver it now so that the whole
    // interface reads in one language when the menu entry returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return true;
}

bool english()
{
    return !installed().english.isNull();
}

analysis::results::Language reportLanguage()
{
    return english() ? analysis::results::Language::English : analysis::results::Language::French;
}

QString reasonText(const std::string& reason)
{
    return QString::fromStdString(analysis::io::reasonText(analysis::io::escapeInvalidUtf8(reason), reportLanguage()));
}

} // namespace uilang
