// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue of the French interface. Our texts are written in French in the sources with
// ordinary spaces; this catalogue gives them French typography (a no-break space before : ; ! ?
// and %, inside « »). Qt's own texts (file dialogs, buttons of message boxes) come from Qt's
// French catalogue, qtbase_fr.qm: compiled into the program when the build carries it (Windows),
// else the one installed with Qt (Debian: qt6-translations-l10n).
#pragma once

#include <QTranslator>

class FrenchCatalogue : public QTranslator {
    Q_OBJECT
public:
    explicit FrenchCatalogue(QObject* parent = nullptr);

    // Whether Qt's French texts were found.
    bool hasQtTexts() const { return !qt_.isEmpty(); }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    QTranslator qt_;
};

// `text` with French typography.
QString frenchTypography(const QString& text);
