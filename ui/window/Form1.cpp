// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/Form1.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QSemaphore>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <iostream>

#include "ui/base/ModalDialogs.h"
#include "ui/base/WaitCursor.h"
#include "ui/export/GrainExport.h"
#include "ui/results/PictureEdits.h"
#include "ui/icons/MimeSourceFactory.h"
#include "ui/results/dialog.h"
#include "ui/window/HelpWindows.h"
#include "ui/window/IntermediatePictures.h"
#include "ui/window/LanguageSwitcher.h"
#include "ui/window/PagePrinter.h"
#include "ui/window/PreviewViewers.h"
#include "ui/window/ProjectSession.h"
#include "ui/window/ResultSaver.h"
#include "ui/window/ResultsPresenter.h"
#include "ui/window/SettingsController.h"
#include "ui/window/StageProgress.h"
#include "ui/window/WorkerRuns.h"
#include "ui/workers/RunFolder.h"
#include "ui/workers/ThreadImg1.h"
#include "ui/workers/ThreadImg2.h"

namespace {

// The one place where the actions get their pictures from the embedded icon collection.
QPixmap actionPixmap(const char* name)
{
    return fromMimeSource(QString::fromLatin1(name));
}

QIcon actionIcon(const char* name)
{
    const QPixmap pixmap = actionPixmap(name);
    // A null pixmap becomes an empty icon, so the action is shown by its text alone.
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// One palette role with its colour in each of Qt's three colour groups; statPalette() copies the
// rows into a QPalette.
struct PaletteRow {
    QPalette::ColorRole role;
    QRgb active, inactive, disabled;
};

// Packs a colour as 0xAARRGGBB with full alpha, so rgb(236, 233, 216) is 0xFFECE9D8. Each
// component must lie within 0 to 255, or its bits spill into the neighbouring one.
constexpr QRgb rgb(int r, int g, int b)
{
    return 0xFF000000u | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b);
}

constexpr QRgb kBlack = rgb(0, 0, 0);
constexpr QRgb kWhite = rgb(255, 255, 255);

// The statistics area's palette, per role: active, inactive, disabled.
const PaletteRow kStatPalette[] = {
    {QPalette::WindowText, kBlack, kBlack, rgb(118, 116, 108)},
    {QPalette::Button, rgb(236, 233, 216), rgb(236, 233, 216), rgb(236, 233, 216)},
    {QPalette::Light, kWhite, kWhite, kWhite},
    {QPalette::Midlight, rgb(241, 239, 226), rgb(241, 239, 226), rgb(245, 244, 235)},
    {QPalette::Dark, rgb(172, 168, 153), rgb(172, 168, 153), rgb(172, 168, 153)},
    {QPalette::Mid, rgb(157, 155, 143), rgb(157, 155, 143), rgb(157, 155, 143)},
    {QPalette::Text, kBlack, kBlack, rgb(118, 116, 108)},
    {QPalette::BrightText, kWhite, kWhite, kWhite},
    {QPalette::ButtonText, kBlack, kBlack, rgb(118, 116, 108)},
    {QPalette::Base, rgb(236, 233, 215), rgb(236, 233, 215), rgb(236, 233, 215)},
    {QPalette::Window, rgb(236, 233, 216), rgb(236, 233, 216), rgb(236, 233, 216)},
    {QPalette::Shadow, rgb(113, 111, 100), rgb(113, 111, 100), kBlack},
    {QPalette::Highlight, rgb(49, 106, 197), rgb(236, 233, 216), rgb(49, 106, 197)},
    {QPalette::HighlightedText, kWhite, kBlack, kWhite},
    {QPalette::Link, rgb(0, 0, 255), rgb(0, 0, 255), rgb(0, 0, 255)},
    {QPalette::LinkVisited, rgb(255, 0, 255), rgb(255, 0, 255), rgb(255, 0, 255)},
};

QPalette statPalette()
{
    // Starts from the default palette, so a role without a row in kStatPalette keeps its default
    // colour.
    QPalette pal;
    for (const PaletteRow& row : kStatPalette) {
        pal.setColor(QPalette::Active, row.role, QColor::fromRgb(row.active));
        pal.setColor(QPalette::Inactive, row.role, QColor::fromRgb(row.inactive));
        pal.setColor(QPalette::Disabled, row.role, QColor::fromRgb(row.disabled));
    }
    return pal;
}

} // namespace

// Builds the window in steps that lean on one another: widgets and actions, then menus and
// connections, then the run folder, the semaphores and the threads, and init() last. The helpers
// in the initialiser list receive references to the window while it is still under construction,
// so their constructors can't count on its widgets or actions. C++ initialises members in the
// order the class declares them, not the order written here, so session_ has to be declared before
// the helpers that dereference it, and presenter_ before printer_, language_ and
// settingsController_.
Form1::Form1(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QMainWindow(parent, fl), modalDialogs(&realModalDialogs()),
      session_(std::make_unique<ProjectSession>(*this)),
      presenter_(std::make_unique<ResultsPresenter>(*this, *session_)),
      saver_(std::make_unique<ResultSaver>(*this, *session_)),
      printer_(std::make_unique<PagePrinter>(*this, *presenter_, *session_)),
      language_(std::make_unique<LanguageSwitcher>(*this, menuItems_, *presenter_)),
      settingsController_(std::make_unique<SettingsController>(*this, *session_, *presenter_)),
      intermediates_(std::make_unique<IntermediatePictures>(*this, *session_)),
      help_(std::make_unique<HelpWindows>(this)),
      viewers_(std::make_unique<PreviewViewers>(*this, *session_))
{
    (void)statusBar();
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("Form1"));
    // buildMenus() inserts the actions made by buildActions(), and connectActions() later connects
    // them, so neither can move ahead of it.
    buildWidgets();
    buildActions();
    buildMenus();
    french();
    resize(QSize(532, 522).expandedTo(minimumSizeHint()));
    // The previews get their size now, before start-up scales the pictures for them.
    layout()->activate();
    centralWidget()->layout()->activate();
    connectActions();

    // Taken before the start-up line is printed, which tells a watching process that it is.
    runFolder_ = std::make_unique<RunFolder>();
    // Each semaphore starts with a single token, so the trace line below reads "avial 0=1".
    semImg1 = new QSemaphore(1);
    semImg2 = new QSemaphore(1);
    // Intended: the one trace line the program prints at start-up.
    std::cout << "avial 0=" << semImg1->available() << std::endl;

    threadImg1 = new ThreadImg1(this);
    threadImg2 = new ThreadImg2(this);
    // Needs both threads, since it writes the callbacks into their slots, and comes before runs_
    // is made, so the callbacks are in place by then.
    connectProgress();
    runs_ = new WorkerRuns(*this);
    // Reads runFolder_, which was made above.
    showRunFolder();
    settings = loadSettings();

    // Comes last because it opens the project the window starts with, and by then the widgets,
    // threads, run folder and settings all exist.
    init();
}

// Fills the central area with the two previews, their captions and the statistics box. The widgets
// are children of central or stats, so Qt deletes them along with the window.
void Form1::buildWidgets()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("qt_central_widget"));
    setCentralWidget(central);

    // The designed sizes are where the layout starts; everything grows with the window.
    pix2 = new PictureLabel(central, QSize(491, 111));
    pix2->setObjectName(QStringLiteral("pix2"));

    stats = new QGroupBox(central);
    stats->setObjectName(QStringLiteral("stats"));

    statText = new QTextEdit(stats);
    statText->setObjectName(QStringLiteral("statText"));
    statText->setPalette(statPalette());
    statText->setFrameShape(QFrame::NoFrame);
    statText->setFrameShadow(QFrame::Plain);
    statText->setMinimumHeight(60);
    auto* inStats = new QVBoxLayout(stats);
    inStats->setContentsMargins(10, 4, 9, 9);
    inStats->addWidget(statText);

    pix1 = new PictureLabel(central, QSize(491, 111));
    pix1->setObjectName(QStringLiteral("pix1"));

    const auto caption = [central](const char* objectName, const QString& text) {
        auto* label = new QLabel(text, central);
        label->setObjectName(QString::fromLatin1(objectName));
        return label;
    };
    pix1Caption = caption("pix1Caption", tr("Image avant pluies"));
    pix2Caption = caption("pix2Caption", tr("Image après pluies"));

    // The order on screen is the order of these calls, not that of creation: pix1 stands above
    // pix2 although it was made after it. The previews and the statistics share spare height
    // equally with stretch 1, while the captions take none of it.
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(20, 4, 21, 8);
    column->setSpacing(2);
    column->addWidget(pix1Caption);
    column->addWidget(pix1, 1);
    column->addSpacing(10);
    column->addWidget(pix2Caption);
    column->addWidget(pix2, 1);
    column->addSpacing(10);
    column->addWidget(stats, 1);

    // Previews are counted from 0, unlike the stage relays and the menu ids, which start at 1.
    connect(pix1, &PictureLabel::doubleClicked, this, [this] { openPreviewViewer(0); });
    connect(pix2, &PictureLabel::doubleClicked, this, [this] { openPreviewViewer(1); });
}

// Gives each action an object name and, for some, an icon, but neither a text nor a connection;
// connectActions() adds the connections. The window is the parent and so owns the actions.
void Form1::buildActions()
{
    const auto makeAction = [this](const char* objectName, const char* icon) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(objectName));
        if (icon)
            action->setIcon(actionIcon(icon));
        return action;
    };
    fileOpenAction = makeAction("fileOpenAction", "fileopen");
    fileSaveAction = makeAction("fileSaveAction", "filesave");
    fileSaveAsAction = makeAction("fileSaveAsAction", "filesave");
    fileExportAction = makeAction("fileExportAction", nullptr);
    fileExportIdsAction = makeAction("fileExportIdsAction", nullptr);
    // This action is a switch rather than a command: it has no slot in connectActions(), and
    // fileExport() reads its state when an export starts.
    fileExportIdsAction->setCheckable(true);
    filePrintAction = makeAction("filePrintAction", "print");
    fileExitAction = makeAction("fileExitAction", nullptr);
    frenchAction = makeAction("frenchAction", nullptr);
    englishAction = makeAction("englishAction", nullptr);
    helpContentsAction = makeAction("helpContentsAction", nullptr);
    helpIndexAction = makeAction("helpIndexAction", nullptr);
    helpAboutAction = makeAction("helpAboutAction", nullptr);
    traitementProcederAction = makeAction("traitementProcederAction", nullptr);
    traitementIntermdiairesAction = makeAction("traitementIntermdiairesAction", nullptr);
    traitementSettingsAction = makeAction("traitementSettingsAction", nullptr);
    traitementCancelAction = makeAction("traitementCancelAction", nullptr);
}

// Puts the actions into four menus and files each menu's entry in menuItems_ under an id from 1 to
// 4, the ids findMenuItem() looks up. The menus are created without titles.
void Form1::buildMenus()
{
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    setMenuBar(MenuBar);

    fileMenu = new QMenu(this);
    fileMenu->addAction(fileOpenAction);
    fileMenu->addAction(fileSaveAction);
    fileMenu->addAction(fileSaveAsAction);
    fileMenu->addAction(fileExportAction);
    fileMenu->addAction(fileExportIdsAction);
    fileMenu->addSeparator();
    fileMenu->addAction(filePrintAction);
    fileMenu->addSeparator();
    fileMenu->addAction(fileExitAction);
    // addMenu() returns the action that stands for the menu in the bar, and it is this action, not
    // the menu, that is stored under the id.
    menuItems_.add(1, MenuBar->addMenu(fileMenu));

    traitementMenu = new QMenu(this);
    traitementMenu->addAction(traitementProcederAction);
    traitementMenu->addAction(traitementIntermdiairesAction);
    traitementMenu->addAction(traitementCancelAction);
    traitementMenu->addSeparator();
    traitementMenu->addAction(traitementSettingsAction);
    menuItems_.add(2, MenuBar->addMenu(traitementMenu));

    helpMenu = new QMenu(this);
    helpMenu->addAction(helpContentsAction);
    helpMenu->addAction(helpIndexAction);
    helpMenu->addSeparator();
    helpMenu->addAction(helpAboutAction);
    menuItems_.add(3, MenuBar->addMenu(helpMenu));

    languageMenu = new QMenu(this);
    languageMenu->addAction(frenchAction);
    languageMenu->addAction(englishAction);
    menuItems_.add(4, MenuBar->addMenu(languageMenu));
}

void Form1::connectProgress()
{
    stageProgress = new StageProgress(this);
    statusBar()->addPermanentWidget(stageProgress);
    // The numbers tie each worker to its own progress: 1 for threadImg1 and 2 for threadImg2, in
    // onStage and onFinished alike. Swapping them would report one picture's stages as the
    // other's.
    threadImg1->slot.onStage = stageProgress->relay(1);
    threadImg2->slot.onStage = stageProgress->relay(2);
    // Told from inside the runs, not through QThread::finished: the window may delete a worker
    // as soon as wait() returns, and Qt's own emission would still be reading it.
    threadImg1->slot.onFinished = stageProgress->relayFinished(1);
    threadImg2->slot.onFinished = stageProgress->relayFinished(2);
}

// Adds a permanent status bar label only when this window works in a folder of its own. In the
// ordinary case no label is made, which is why changeEvent() tests runFolderLabel_ first.
void Form1::showRunFolder()
{
    if (runFolder_->usesWorkingFolder())
        return;
    runFolderLabel_ = new QLabel(this);
    runFolderLabel_->setObjectName(QStringLiteral("runFolderLabel"));
    statusBar()->addPermanentWidget(runFolderLabel_);
    writeRunFolderText();
}

// Kept apart from showRunFolder() so that changeEvent() can write the text again in another
// language. It uses runFolderLabel_ without a test, so callers must make sure the label exists.
void Form1::writeRunFolderText()
{
    // decodeName() turns the folder's name from the file system's encoding into a QString, so
    // accented letters in the path are shown properly.
    runFolderLabel_->setText(tr("Autre fenêtre dans ce dossier : résultats dans %1")
                                 .arg(QFile::decodeName(runFolder_->dir().c_str())));
    runFolderLabel_->setToolTip(tr("Une autre fenêtre de graniva utilise ./res/ dans ce dossier de travail. "
                                   "Celle-ci travaille dans un dossier à elle, effacé à sa fermeture."));
}

// Joins the menu actions to the window's slots. It runs once, from the constructor; a second call
// would connect everything twice, and each command would then run twice.
void Form1::connectActions()
{
    connect(fileOpenAction, &QAction::triggered, this, &Form1::fileOpen);
    connect(fileSaveAction, &QAction::triggered, this, &Form1::fileSave);
    connect(fileSaveAsAction, &QAction::triggered, this, &Form1::fileSaveAs);
    connect(fileExportAction, &QAction::triggered, this, &Form1::fileExport);
    connect(filePrintAction, &QAction::triggered, this, &Form1::filePrint);
    connect(fileExitAction, &QAction::triggered, this, &Form1::fileExit);
    connect(frenchAction, &QAction::triggered, this, &Form1::french);
    connect(englishAction, &QAction::triggered, this, &Form1::english);
    connect(helpIndexAction, &QAction::triggered, this, &Form1::helpIndex);
    connect(helpContentsAction, &QAction::triggered, this, &Form1::helpContents);
    connect(helpAboutAction, &QAction::triggered, this, &Form1::helpAbout);
    connect(traitementProcederAction, &QAction::triggered, this,
            &Form1::traitementProcederAction_activated);
    // The slot returns the dialog for code that calls it directly; a signal connection discards
    // the value.
    connect(traitementSettingsAction, &QAction::triggered, this, &Form1::traitementSettings);
    connect(traitementCancelAction, &QAction::triggered, this, &Form1::traitementCancel);
    // "Intermedaire" (spelled so on purpose) saves the intermediate pictures.
    connect(traitementIntermdiairesAction, &QAction::triggered, this, &Form1::traitementIntermediaires);
}

Form1::~Form1()
{
    // The workers use the window's tokens and run folder: they are stopped and waited for first.
    runs_->stopAndWait();
    // These objects are deleted by hand, threads before semaphores, so no worker object outlives
    // the tokens. Members such as runFolder_ are destroyed only after this body, so the folder is
    // still there while the threads go.
    delete threadImg1;
    delete threadImg2;
    delete semImg1;
    delete semImg2;
}

QAction* Form1::findMenuItem(int id) const
{
    return menuItems_.find(MenuBar, id);
}

void Form1::init()
{
    statText->setReadOnly(true);
    // Lives until init() returns, so it spans both the opening of the project and the making of
    // the dialog.
    WaitCursor wait;
    session_->openAtStart();
    // The Latin-1 bytes sit in a temporary that dies at the end of this statement, so the pointer
    // is good only during the constructor call. fileExport() uses resultDialog without a null test
    // and so relies on this line having run.
    resultDialog = new dialog(this, QCoreApplication::translate("Form1", "Résultat").toLatin1().constData(),
                              false, {});
    presenter_->connectEditing();
}

// The slots and the rest of the window's interface hand over to the classes that do the work.

void Form1::fileOpen()
{
    session_->openChosen();
}

void Form1::fileSave()
{
    saver_->save();
}

void Form1::fileSaveAs()
{
    saver_->saveAs();
}

// Drops what the saver, the viewers and the presenter hold for the project being left. session_ is
// not touched here.
void Form1::forgetPreviousProject()
{
    saver_->forgetFolder();
    viewers_->close();
    presenter_->closeProject();
}

void Form1::fileExport()
{
    GrainExport::Choices choices;
    choices.ids = fileExportIdsAction->isChecked();
    // Only a picture that has edits, and whose edits changed something, gets an edit text;
    // otherwise its entry in editFiles keeps its default. If only the second picture was edited,
    // entry 1 alone is filled.
    for (int k = 0; k < 2; ++k)
        if (const PictureEdits* edits = resultDialog->edits(k); edits && edits->edited())
            choices.editFiles[static_cast<std::size_t>(k)] = edits->editFileText();
    // The exporter is a temporary that lives for this one call. Whether a project is loaded is
    // passed on rather than tested here, so exportChosen() is called without one too.
    GrainExport(this, *modalDialogs, statusBar()).exportChosen(session_->projectLoaded(), session_->picturePaths(),
                                                               settings.params, choices);
}

bool Form1::saveResults(const QString& folder)
{
    return saver_->saveResults(folder);
}

QString Form1::saveFolder() const
{
    return saver_->folder();
}

void Form1::filePrint()
{
    printer_->print();
}

void Form1::fileExit()
{
    // Never exit under running workers: they are told to stop, and the window is destroyed
    // (waiting for them) once the event loop has returned.
    runs_->cancel();
    // Closing the window ends the application only if no other window stays open, hence the
    // explicit quit() after it.
    close();
    QCoreApplication::quit();
}

void Form1::traitementCancel()
{
    // cancel() tells whether there was a run to stop, and that picks the message. The first stays
    // until something replaces it, the second goes after 5 seconds.
    if (runs_->cancel())
        statusBar()->showMessage(tr("Analyse annulée : choisissez Proceder pour la relancer"));
    else
        statusBar()->showMessage(tr("Aucune analyse en cours"), 5000);
}

void Form1::traitementProcederAction_activated()
{
    // Shares presenter_ with the printer, the language switcher and the settings controller, so
    // they all work with the same results.
    presenter_->proceed();
}

SettingsDialog* Form1::traitementSettings()
{
    return settingsController_->openDialog();
}

void Form1::applySettings(const UiSettings& newSettings)
{
    settingsController_->apply(newSettings);
}

void Form1::traitementIntermediaires()
{
    intermediates_->saveAll();
}

void Form1::french()
{
    language_->french();
}

void Form1::english()
{
    language_->english();
}

// Goes back to French whatever language is in use. It is not the handler of Qt's language event;
// changeEvent() is.
void Form1::languageChange()
{
    french();
}

void Form1::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed. Texts set with tr() don't
    // follow by themselves, so they have to be written again here.
    if (event->type() == QEvent::LanguageChange) {
        language_->retranslate();
        if (runFolderLabel_)
            writeRunFolderText();
    }
    // Called for every type of event, so that the base class still handles the changes this method
    // has no interest in.
    QMainWindow::changeEvent(event);
}

void Form1::helpContents()
{
    help_->showGuide(QString());
}

// Opens the same guide as helpContents() and differs only in the name it passes to showGuide().
void Form1::helpIndex()
{
    help_->showGuide(QStringLiteral("index"));
}

void Form1::helpAbout()
{
    help_->showAbout();
}

HelpWindow* Form1::helpWindow() const
{
    return help_->guide();
}

AboutBox* Form1::aboutBox() const
{
    return help_->about();
}

// index is 0 for pix1 and 1 for pix2, as the double-click connections in buildWidgets() pass it.
// The viewer is returned for direct callers, while those connections ignore it.
PictureViewer* Form1::openPreviewViewer(int index)
{
    return viewers_->open(index);
}

PictureViewer* Form1::previewViewer() const
{
    return viewers_->viewer();
}
