// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: two picture previews, the statistics text, four menus and the status bar.
// It owns the state the rest of the interface shares: the current project's picture paths, the
// results flag, the result dialog, the two workers and their tokens. What its menus do is done
// by the classes beside it (ProjectSession, ResultsPresenter, ResultSaver, PagePrinter,
// LanguageSwitcher, SettingsController, IntermediatePictures, HelpWindows, PreviewViewers):
// its slots hand over to them.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/results/Results.h"
#include "ui/display/PictureLabel.h"
#include "ui/settings/SettingsStore.h"
#include "ui/viewer/PictureViewer.h"
#include "ui/window/MenuBarItems.h"
#include "ui/workers/Tokens.h"

class HelpWindows;
class IntermediatePictures;
class LanguageSwitcher;
class ModalDialogs;
class PagePrinter;
class PreviewViewers;
class ProjectSession;
class ResultSaver;
class RunFolder;
class WorkerRuns;
class ResultsPresenter;
class SettingsController;
class QAction;
class QGroupBox;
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
    QAction* fileExportAction;
    QAction* fileExportIdsAction; // checkable: the grain ids on the exported overlay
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
    QAction* traitementCancelAction = nullptr;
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
    PictureViewer* previewViewer() const;

    // The menu-bar item with identifier 1-4 (file, processing, help, language), or null when
    // the menu bar no longer holds it.
    QAction* findMenuItem(int id) const;

    // The user guide and the about box, once asked for (null before).
    HelpWindow* helpWindow() const;
    AboutBox* aboutBox() const;

    void init();

    // Where this window's workers leave their files (./res/, or a folder of its own when
    // another window has ./res/ of this working folder), and their runs.
    const RunFolder& runFolder() const { return *runFolder_; }
    WorkerRuns& workerRuns() { return *runs_; }

    // Takes new settings: stores them and, when they differ from those in force, drops the
    // results found with the old ones and starts the workers again.
    void applySettings(const UiSettings& newSettings);

    // Writes the bundle of the last processing into `folder`, all or nothing; false, and the
    // status bar and a message box name the file and the reason, when it could not.
    bool saveResults(const QString& folder);
    QString saveFolder() const;

    // Another project became the current one: nothing shown or kept for the previous one may
    // pass for the new one's (the save folder, the viewers, the result dialog; the figures shown
    // are marked as the previous project's).
    void forgetPreviousProject();

public slots:
    virtual void fileOpen();
    virtual void fileSave();
    virtual void fileSaveAs();
    // Writes each picture's grains for other tools (GeoJSON, overlay PNG, label TIFF).
    void fileExport();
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
    // Stops the running analysis; its result files go. "Proceder" starts it again.
    void traitementCancel();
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
    void connectProgress();
    // A second window in this working folder says where its results go.
    void showRunFolder();
    void writeRunFolderText();

    MenuBarItems menuItems_;
    std::unique_ptr<RunFolder> runFolder_;
    WorkerRuns* runs_ = nullptr;
    QLabel* runFolderLabel_ = nullptr;
    std::unique_ptr<ProjectSession> session_;
    std::unique_ptr<ResultsPresenter> presenter_;
    std::unique_ptr<ResultSaver> saver_;
    std::unique_ptr<PagePrinter> printer_;
    std::unique_ptr<LanguageSwitcher> language_;
    std::unique_ptr<SettingsController> settingsController_;
    std::unique_ptr<IntermediatePictures> intermediates_;
    std::unique_ptr<HelpWindows> help_;
    std::unique_ptr<PreviewViewers> viewers_;
};
