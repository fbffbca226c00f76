// SPDX-License-Identifier: GPL-3.0-or-later
// The menu table's texts go through the translation call with the context "Form1"; they have no
// entry in the English catalogue, so the table's text is what shows.
#include "ui/window/LanguageSwitcher.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>

#include "ui/i18n/UiLanguage.h"
#include "ui/window/Form1.h"
#include "ui/window/MenuBarItems.h"
#include "ui/window/ResultsPresenter.h"

namespace {

// Writes the window's title, menu and action texts from one table holding both languages. french
// and english first switch the catalogue and then call writeTexts, which walks the table and
// applies each row according to its Target. retranslate leaves the catalogue alone: it rewrites
// the same texts in the language in force, then the two captions and the statistics. The catalogue
// has to be switched before the texts are written, because the lookups use whichever one is
// installed.
enum class Target { Caption, StatsTitle, Text, MenuText, Shortcut, MenuTitle };

// The target decides which other field is read: action must be set for Text, MenuText and Shortcut
// rows, menuId for MenuTitle rows. Only Shortcut rows may have null texts, meaning no accelerator.
struct Row {
    Target target;
    QAction* Form1::*action; // for the action rows
    int menuId;              // for the menu titles
    const char* fr;
    const char* en;
};

// Builds an action row; menuId stays 0, which no menu has.
constexpr Row act(Target t, QAction* Form1::*a, const char* fr, const char* en)
{
    return Row{t, a, 0, fr, en};
}

// Written in this order by both languages. The source file is UTF-8, and so is the source text
// the translation call expects: "Français" comes out with one "ç".
const Row kRows[] = {
    {Target::Caption, nullptr, 0, "Projet de traitement d'image: chapeau haut de forme",
     "Image Processing Project: Tophat Filter "},
    {Target::StatsTitle, nullptr, 0, "Statistiques - Evolution", "Statistics - Evolution"},
    act(Target::Text, &Form1::fileOpenAction, "Ouvrir", "Open"),
    act(Target::MenuText, &Form1::fileOpenAction, "&Ouvrir...", "&Open..."),
    act(Target::Shortcut, &Form1::fileOpenAction, "Ctrl+O", "Ctrl+O"),
    act(Target::Text, &Form1::fileSaveAction, "Enregistrer", "Save"),
    act(Target::MenuText, &Form1::fileSaveAction, "Enregi&strer", "&Save"),
    act(Target::Shortcut, &Form1::fileSaveAction, "Ctrl+S", "Ctrl+S"),
    act(Target::Text, &Form1::fileSaveAsAction, "Enregistrer sous...", "Save As"),
    act(Target::MenuText, &Form1::fileSaveAsAction, "Enregistrer sous...", "Save As"),
    act(Target::Shortcut, &Form1::fileSaveAsAction, nullptr, nullptr),
    act(Target::Text, &Form1::fileExportAction, "Exporter", "Export"),
    act(Target::MenuText, &Form1::fileExportAction, "E&xporter...", "E&xport..."),
    act(Target::Shortcut, &Form1::fileExportAction, nullptr, nullptr),
    act(Target::Text, &Form1::fileExportIdsAction, "Numéros des grains à l'export", "Grain ids in exports"),
    act(Target::MenuText, &Form1::fileExportIdsAction, "Numéros des grains à l'export", "Grain ids in exports"),
    act(Target::Shortcut, &Form1::fileExportIdsAction, nullptr, nullptr),
    act(Target::Text, &Form1::filePrintAction, "Imprimer", "Print"),
    act(Target::MenuText, &Form1::filePrintAction, "Im&primer...", "&Print..."),
    act(Target::Shortcut, &Form1::filePrintAction, "Ctrl+P", "Ctrl+P"),
    act(Target::Text, &Form1::fileExitAction, "Quitter", "Quit"),
    act(Target::MenuText, &Form1::fileExitAction, "Quitter", "Quit"),
    act(Target::Shortcut, &Form1::fileExitAction, "Ctrl+Q", "Ctrl+Q"),
    act(Target::Text, &Form1::helpContentsAction, "Contenu", "Contents"),
    act(Target::MenuText, &Form1::helpContentsAction, "&Contenu...", "&Contents..."),
    act(Target::Shortcut, &Form1::helpContentsAction, "Ctrl+C", "Ctrl+C"),
    act(Target::Text, &Form1::helpIndexAction, "Index", "Index"),
    act(Target::MenuText, &Form1::helpIndexAction, "&Index...", "&Index..."),
    act(Target::Shortcut, &Form1::helpIndexAction, "Ctrl+I", "Ctrl+I"),
    act(Target::Text, &Form1::helpAboutAction, "A Propos", "About"),
    act(Target::MenuText, &Form1::helpAboutAction, "&A Propos", "&About"),
    act(Target::Shortcut, &Form1::helpAboutAction, "Ctrl+A", "Ctrl+A"),
    act(Target::Text, &Form1::traitementProcederAction, "Proceder", "Execute"),
    act(Target::MenuText, &Form1::traitementProcederAction, "P&roceder", "Execute"),
    act(Target::Shortcut, &Form1::traitementProcederAction, "Ctrl+R", "Ctrl+R"),
    act(Target::Text, &Form1::traitementIntermdiairesAction, "Intermedaire", "Intermedaire"),
    act(Target::MenuText, &Form1::traitementIntermdiairesAction, "Intermedaire", "Intermedaire"),
    act(Target::Text, &Form1::frenchAction, "Français", "Français"),
    act(Target::MenuText, &Form1::frenchAction, "&Français", "&Français"),
    act(Target::Text, &Form1::englishAction, "English", "English"),
    act(Target::MenuText, &Form1::englishAction, "&English", "&English"),
    {Target::MenuTitle, nullptr, 1, "Fichier", "File"},
    {Target::MenuTitle, nullptr, 2, "Traitement", "Processing"},
    {Target::MenuTitle, nullptr, 3, "Aide", "Help"},
    {Target::MenuTitle, nullptr, 4, "Langue", "Language"},
};

// Two window texts, eleven actions with three rows, three actions with two and four menu titles: 2
// + 33 + 6 + 4 = 45. Adding or removing a row stops the build until this number follows.
static_assert(std::size(kRows) == 45);

// Looks the text up in the installed catalogue; a text without an entry comes back as it was
// given. With no application object, the UTF-8 bytes are decoded directly.
QString translated(const char* text)
{
    if (QCoreApplication::instance())
        return QCoreApplication::translate("Form1", text);
    return QString::fromUtf8(text);
}

} // namespace

void LanguageSwitcher::french()
{
    // Switched first, because writeTexts also calls tr, whose answer depends on the catalogue and
    // not on the flag passed.
    uilang::useEnglish(false);
    writeTexts(true);
}

void LanguageSwitcher::english()
{
    uilang::useEnglish(true);
    writeTexts(false);
}

void LanguageSwitcher::retranslate()
{
    // The language is read back from uilang, so the table follows the catalogue whoever changed
    // it.
    writeTexts(!uilang::english());
    window_.pix1Caption->setText(tr("Image avant pluies"));
    window_.pix2Caption->setText(tr("Image après pluies"));
    presenter_.rewriteStatistics();
}

// Applies the table row by row. For example, with inFrench true the row for menu 2 sets that
// menu's title to "Traitement"; with false it sets "Processing".
void LanguageSwitcher::writeTexts(bool inFrench)
{
    for (const Row& row : kRows) {
        const char* source = inFrench ? row.fr : row.en;
        switch (row.target) {
        case Target::Caption:
            window_.setWindowTitle(translated(source));
            break;
        case Target::StatsTitle:
            window_.stats->setTitle(translated(source));
            break;
        // The icon text is kept apart from the menu text so that it carries no mnemonic: the open
        // action gets "Ouvrir" here and "&Ouvrir..." in the menu.
        case Target::Text:
            (window_.*row.action)->setIconText(translated(source));
            break;
        case Target::MenuText:
            (window_.*row.action)->setText(translated(source));
            break;
        case Target::Shortcut:
            // The empty accelerator is built without a translation call.
            (window_.*row.action)->setShortcut(source ? QKeySequence(translated(source)) : QKeySequence());
            break;
        case Target::MenuTitle:
            // find gives null for an item that was deleted or taken off the menu bar; its title is
            // then skipped.
            if (QAction* item = menuItems_.find(window_.MenuBar, row.menuId))
                item->setText(translated(source));
            break;
        }
    }
    // Not one of the table's texts: the settings and cancel entries came later.
    window_.traitementSettingsAction->setText(tr("&Paramètres..."));
    // The source text is French and the catalogue supplies the English, so inFrench plays no part
    // in these two entries.
    window_.traitementCancelAction->setText(tr("&Annuler l'analyse"));
    window_.MenuBar->update();
}
