// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots for docs/ of the window after opening a project that cannot be used: a truncated
// JPEG as the picture after rain, and a missing picture. Run under an X server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" graniva_open_screenshots REPOSITORY OUTDIR
// It works in a scratch folder holding a copy of the repository's sample project and res/.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "ui/window/Form1.h"
#include "ui/base/ModalDialogs.h"

namespace {

// Opens two unusable projects in the real window and photographs the screen after each. main first
// builds a scratch folder and makes it the current one, then sets the answer these dialogs will
// give, calls fileOpen, lets the window settle and shoots. No dialog waits for a user, since each
// override returns at once.
class AnswerDialogs : public ModalDialogs {
public:
    QString answer;
    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    QString getExistingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    int warning(QWidget*, const QString&, const QString&, const QStringList&, int, int) override { return 1; }
    bool setupPrinter(QPrinter&, QWidget*) override { return false; }
};

// Waits for a fixed time, at least half a second over ten rounds, and not for a particular event.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(50);
    }
}

// Takes the files directly in the folder, without subfolders. QFile::copy refuses to overwrite, so
// a name already present in the target makes the result false, though the remaining files are
// still tried.
bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    bool ok = true;
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ok &= QFile::copy(from + "/" + name, to + "/" + name);
    return ok;
}

// A short write counts as a failure too.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The window as it is on the screen, status bar included.
bool shoot(QWidget* window, const QString& path)
{
    // The picture is cut from the screen itself, so the window must be visible and uncovered
    // there.
    const QRect area = window->frameGeometry();
    const QPixmap shot =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const bool ok = shot.save(path, "PNG");
    // The cast is unchecked: the window passed in must be a Form1.
    std::printf("%s %s: %s\n", ok ? "wrote" : "FAILED", qPrintable(path),
                qPrintable(static_cast<Form1*>(window)->statusBar()->currentMessage()));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt removes the options it recognises from argc and argv, so the count is checked afterwards.
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: graniva_open_screenshots REPOSITORY OUTDIR\n");
        return 2;
    }
    const QString repo = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QTemporaryDir work;
    bool ok = work.isValid() && copyFolder(repo + "/VX_project", work.path() + "/VX_project") &&
              QDir(work.path()).mkpath("res") && QDir(work.path()).mkpath("terrain");
    // The relative paths below, and those inside the project files, start from here. The
    // repository and output paths were made absolute earlier for this reason.
    QDir::setCurrent(work.path());

    QFile jpeg(repo + "/tests/hardening/data/grains.jpg");
    ok &= jpeg.open(QIODevice::ReadOnly);
    const QByteArray photo = jpeg.readAll();
    ok &= writeFile("terrain/avant pluie.jpg", photo);
    ok &= writeFile("terrain/apr\xC3\xA8s pluie.jpg", photo.left(photo.size() / 2)); // the copy broke off
    ok &= writeFile("terrain/parcelle 3.prj", "terrain/avant pluie.jpg\nterrain/apr\xC3\xA8s pluie.jpg\n");
    // No file with this second name is written, which makes it the missing picture.
    ok &= writeFile("terrain/parcelle 4.prj", "terrain/avant pluie.jpg\nterrain/apr\xC3\xA8s pluie (2).jpg\n");
    if (!ok) {
        std::fprintf(stderr, "cannot prepare the scratch folder\n");
        return 1;
    }

    AnswerDialogs dialogs;
    auto* w = new Form1(nullptr, nullptr, Qt::Window);
    w->modalDialogs = &dialogs;
    w->move(0, 0);
    w->show();
    settle();

    const struct {
        const char* project;
        const char* file;
    } shots[] = {{"terrain/parcelle 3.prj", "open-failure-truncated-jpeg.png"},
                 {"terrain/parcelle 4.prj", "open-failure-missing-picture.png"}};
    // The answer must be in place before fileOpen asks for it.
    for (const auto& s : shots) {
        dialogs.answer = QDir(work.path()).filePath(QString::fromUtf8(s.project));
        w->fileOpen();
        settle();
        ok &= shoot(w, out + "/" + s.file);
    }
    // _Exit neither flushes the streams nor runs destructors, so the printed lines have to be
    // pushed out first.
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}
