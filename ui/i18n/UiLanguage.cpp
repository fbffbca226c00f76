// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/i18n/UiLanguage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTranslator>

namespace uilang {

namespace {

QPointer<QTranslator>& installed()
{
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

bool useEnglish(bool wanted)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return !wanted;
    QPointer<QTranslator>& current = installed();
    if (wanted == !current.isNull())
        return true;
    if (wanted) {
        auto* translator = new QTranslator(app);
        if (!translator->load(QStringLiteral(":/i18n/graniva_en.qm"))) {
            delete translator;
            return false;
        }
        current = translator;
        QCoreApplication::installTranslator(translator);
    } else {
        QCoreApplication::removeTranslator(current);
        delete current;
    }
    // The application posts the change to each widget; deliver it now so that the whole
    // interface reads in one language when the menu entry returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return true;
}

bool english()
{
    return !installed().isNull();
}

analysis::results::Language reportLanguage()
{
    return english() ? analysis::results::Language::English : analysis::results::Language::French;
}

} // namespace uilang
