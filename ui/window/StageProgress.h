// SPDX-License-Identifier: GPL-3.0-or-later
// The workers' progress in the status bar: one bar per picture, showing the stage of the
// detection chain it is in. The chain reports each stage from the worker's thread through
// relay(); the bars change in the interface thread.
#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "analysis/chain/DetectionChain.h"

class QProgressBar;

// A stage's name, as the progress dialog and the bars' tooltips write it.
QString stageText(analysis::chain::Stage stage);
// The same in a word, as the bars write it.
QString shortStageText(analysis::chain::Stage stage);

class StageProgress : public QWidget {
    Q_OBJECT
public:
    explicit StageProgress(QWidget* parent = nullptr);

    // Callbacks for worker 1 or 2, safe to call from the worker's thread: they hand the stage,
    // or the end of the run, over to this widget's thread.
    std::function<void(analysis::chain::Stage)> relay(int worker);
    std::function<void()> relayFinished(int worker);

    // Steps done by worker 1 or 2 in its current run, 0 .. kSteps (kSteps: finished).
    int steps(int worker) const;
    bool running(int worker) const;
    // "Avant pluies : étiquetage des régions", or the worker's last state.
    QString describe(int worker) const;
    // "Avant pluies : étiquetage", what the bar shows.
    QString shortDescription(int worker) const;
    // Room a bar leaves around its text.
    static constexpr int kTextMargin = 24;
    QProgressBar* bar(int worker) const;

    static constexpr int kSteps = analysis::chain::kStageCount + 1;

public slots:
    void stageReached(int worker, analysis::chain::Stage stage);
    void workerFinished(int worker);

signals:
    void changed(int worker);
    // The worker's run is over and its token given back.
    void finished(int worker);

protected:
    void changeEvent(QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    struct State {
        QProgressBar* bar = nullptr;
        int steps = 0;
        bool running = false;
        analysis::chain::Stage stage = analysis::chain::Stage::Reading;
    };
    State& state(int worker);
    const State& state(int worker) const;
    void show(int worker);
    void writeText(int worker);
    void fitTexts();
    static QString barText(int worker, const QString& what);

    std::array<State, 2> states_;
};
