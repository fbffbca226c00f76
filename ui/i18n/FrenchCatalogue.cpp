// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/i18n/FrenchCatalogue.h"

#include <QLibraryInfo>
#include <QRegularExpression>

namespace {

// Compiled in by the builds that carry Qt's catalogue themselves.
const char* const kEmbeddedQtCatalogue = ":/qt-translations/qtbase_fr.qm";

} // namespace

FrenchCatalogue::FrenchCatalogue(QObject* parent) : QTranslator(parent)
{
    if (!qt_.load(QString::fromLatin1(kEmbeddedQtCatalogue)))
        (void)qt_.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString FrenchCatalogue::translate(const char* context, const char* sourceText, const char* disambiguation,
                                   int n) const
{
    const QString qt = qt_.translate(context, sourceText, disambiguation, n);
    if (!qt.isEmpty())
        return frenchTypography(qt);
    const QString source = QString::fromUtf8(sourceText);
    const QString typeset = frenchTypography(source);
    // Unchanged: the source text is the French one, as if untranslated.
    return typeset == source ? QString() : typeset;
}

QString frenchTypography(const QString& text)
{
    static const QRegularExpression beforeHighSign(QStringLiteral(" ([:;!?])"));
    // A percent sign, not a placeholder (%1).
    static const QRegularExpression beforePercent(QStringLiteral(" %(?![0-9])"));
    QString t = text;
    t.replace(beforeHighSign, QStringLiteral("\u00a0\\1"));
    t.replace(beforePercent, QStringLiteral("\u00a0%"));
    t.replace(QStringLiteral("\u00ab "), QStringLiteral("\u00ab\u00a0"));
    t.replace(QStringLiteral(" \u00bb"), QStringLiteral("\u00a0\u00bb"));
    return t;
}
