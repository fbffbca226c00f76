// SPDX-License-Identifier: GPL-3.0-or-later
// The window's two workers and their runs: started with the settings in force, restarted and
// cancelled without the interface thread ever waiting for a run to end. A run that has to make
// way for a new one is asked to stop, and the new one begins when the old one's end is
// reported; a worker's write error goes to the status bar as soon as its run ends.
#pragma once

#include <QObject>

#include <array>

class Form1;
class PictureWorker;
class QSemaphore;

class WorkerRuns : public QObject {
    Q_OBJECT
public:
    explicit WorkerRuns(Form1& window);

    // Runs both workers with the window's settings on the project in its run folder. A worker
    // still busy is asked to stop and starts again once it has.
    void start();
    // Asks both workers to stop (nothing waits for them) and removes their result files; a
    // stopped run removes whatever it wrote too. False when no run was under way.
    bool cancel();
    // For leaving: asks both workers to stop and waits until they have.
    void stopAndWait();

    // Worker 1 or 2 has a run waiting for its previous one to end.
    bool restartPending(int worker) const;
    // The user cancelled the analysis and it has not been started again.
    bool cancelledByUser() const { return cancelledByUser_; }

private:
    void finished(int worker);
    void startNow(int worker);
    void reportWriteError(int worker);
    PictureWorker* thread(int worker) const;
    QSemaphore* token(int worker) const;
    static std::size_t at(int worker) { return worker == 2 ? 1 : 0; }

    Form1& window_;
    // Runs started and runs whose end was reported, per worker: the latest run is over when
    // they are equal (each run reports its end once, possibly after the thread was restarted).
    std::array<int, 2> started_{};
    std::array<int, 2> ended_{};
    std::array<bool, 2> pending_{};
    bool cancelledByUser_ = false;
};
