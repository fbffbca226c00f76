// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: two picture previews, the statistics text, four menus and the status bar.
// It owns the state the rest of the interface shares: the current project's picture paths, the
// results flag, the result dialog, the two workers and their tokens.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/results/Results.h"
#include "ui/display/PictureLabel.h"
#include "ui/viewer/PictureViewer.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workers/Tokens.h"

class ModalDialogs;
struct ProjectLoad;
class QAction;
class QGroupBox;
class QImage;
class QLabel;
class QMenu;
class QMenuBar;
class QSemaphore;
class SettingsDialog;
class QTextEdit;
class StageProgress;
class ThreadImg1;
class ThreadImg2;
class dialog;
class AboutBox;
class HelpWindow;

class Form1 : public QMainWindow, public WorkerTokens {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr, const char* name = nullptr,
                   Qt::WindowFlags fl = Qt::Window);
    ~Form1() override;

    // The previews are labels that keep their picture's aspect (PictureLabel is a QLabel).
    PictureLabel* pix2;
    QGroupBox* stats;
    QTextEdit* statText;
    PictureLabel* pix1;
    QMenuBar* MenuBar;
    QMenu* fileMenu;
    QMenu* traitementMenu;
    QMenu* helpMenu;
    QMenu* languageMenu;
    QAction* fileOpenAction;
    QAction* fileSaveAction;
    QAction* fileSaveAsAction;
    QAction* filePrintAction;
    QAction* fileExitAction;
    QAction* helpContentsAction;
    QAction* helpIndexAction;
    QAction* helpAboutAction;
    QAction* traitementProcederAction;
    QAction* traitementIntermdiairesAction;
    QAction* frenchAction;
    QAction* englishAction;
    QAction* traitementSettingsAction;
    // The current project's pictures as text (bytes that are not UTF-8 written \xAB); null
    // until a project has been opened in full.
    QString imagePath[2];
    dialog* resultDialog = nullptr;
    bool processed = false;
    // The figures, grains and distributions the last "Proceder" gathered.
    std::optional<analysis::results::PairResult> lastResults;
    ThreadImg1* threadImg1 = nullptr;
    ThreadImg2* threadImg2 = nullptr;
    // semImg1 and semImg2 come from WorkerTokens.

    // The detection settings the workers run with, read from QSettings at start-up.
    UiSettings settings;

    // The file, question and print dialogs; tests put their own answers here.
    ModalDialogs* modalDialogs;

    // Captions above the previews, and the workers' stages in the status bar.
    QLabel* pix1Caption = nullptr;
    QLabel* pix2Caption = nullptr;
    StageProgress* stageProgress = nullptr;

    // Opens (or reuses) the viewer on picture 0 or 1 of the current project, at full size.
    PictureViewer* openPreviewViewer(int index);
    PictureViewer* previewViewer() const { return previewViewer_; }

    // The menu-bar item with identifier 1-4 (file, processing, help, language), or null when
    // the menu bar no longer holds it.
    QAction* findMenuItem(int id) const;

    // The user guide and the about box, once asked for (null before).
    HelpWindow* helpWindow() const;
    AboutBox* aboutBox() const;

    void init();

    // Takes new settings: stores them and, when they differ from those in force, drops the
    // results found with the old ones and starts the workers again.
    void applySettings(const UiSettings& newSettings);

    // Writes the bundle of the last processing into `folder`; false, and the status bar and a
    // message box name the file and the reason, at the first file that cannot be written.
    bool saveResults(const QString& folder);
    QString saveFolder() const { return saveFolder_; }

public slots:
    virtual void fileOpen();
    virtual void fileSave();
    virtual void fileSaveAs();
    virtual void filePrint();
    virtual void fileExit();
    virtual void helpIndex();
    virtual void helpContents();
    virtual void helpAbout();
    virtual void traitementProcederAction_activated();
    // Opens the settings dialog (window-modal, returns at once); accepting it applies them.
    SettingsDialog* traitementSettings();
    // Writes the intermediate pictures of both pictures into a folder the user chooses.
    void traitementIntermediaires();
    void french();
    void english();

protected slots:
    virtual void languageChange();

protected:
    // The catalogue was installed or removed: every text of the window follows it.
    void changeEvent(QEvent* event) override;

private:
    void buildWidgets();
    void buildActions();
    void buildMenus();
    void connectActions();
    void writeTexts(bool inFrench);
    // Where picture 0 or 1 is previewed: the size its preview is made for, and the hand-off of
    // the preview (already at display size) to the widget that shows it.
    QSize previewBox(int picture) const;
    void showPreview(int picture, const QImage& preview);
    // Opens a project all or nothing (see ProjectLoad): on failure the status bar says which file
    // and why for `failureMs` (0: until the next message) and nothing else changes.
    bool openProject(const std::string& projectPath, int failureMs);
    // Makes a checked project the current one: cur_proj, paths, previews; the previous
    // project's result files and lastResults are removed. False, and nothing changed, when cur_proj cannot be
    // written into an existing run directory.
    bool takeProject(const ProjectLoad& load, int failureMs);
    // "Error when loading <file>: <reason>" in the status bar, made to fit it.
    void showFailure(const std::string& file, const std::string& reason, int ms);
    bool projectLoaded() const;
    bool runDirectoryMissing();
    void waitForWorkers();
    void startWorkers();
    void connectProgress();
    // Takes a worker's token for the processing action; while the worker runs, a progress
    // dialog shows its stage and the event loop keeps serving.
    void takeTokenServing(QSemaphore* token, int picture);
    // Scrolls the statistics area so that the block starting at `firstBlock` shows at the top.
    void scrollStatsTo(int firstBlock);
    // The texts outside the language table, in the language in force.
    void retranslate();
    // Writes the statistics of every processing again, in the language in force.
    void rewriteStatistics();
    HelpWindow* openHelp();

    void saySaveNeedsResults();

    std::array<QPointer<QAction>, 5> menuItems_{};
    // The current project's file and its pictures as the workers open them.
    std::string projectFile_;
    std::array<std::string, 2> picturePaths_;
    QString saveFolder_; // where "Enregistrer" writes; empty until a bundle was written
    QPointer<PictureViewer> previewViewer_;
    bool gathering_ = false;
    // Every processing shown in the statistics, oldest first (grains left out), so that the
    // text can be written again in the other language.
    std::vector<analysis::results::PairResult> reported_;
    QPointer<HelpWindow> helpWindow_;
    QPointer<AboutBox> aboutBox_;
};
