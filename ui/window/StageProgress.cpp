// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/StageProgress.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

#include "ui/workers/Tokens.h"

namespace {

// Shows how far each of the two picture workers has got, with one progress bar per worker. A
// worker calls the function made by relay() or relayFinished(), which posts an event to this
// widget; customEvent() then runs in the widget's thread and passes the news to stageReached() or
// workerFinished(). These update the worker's State, and show() copies it to the bar and emits
// changed(). Relayed news thus reaches State and the bars without a lock.
QString pictureText(int worker)
{
    return worker == 1 ? StageProgress::tr("Avant pluies") : StageProgress::tr("Après pluies");
}

} // namespace

QString stageText(analysis::chain::Stage stage)
{
    switch (stage) {
    case analysis::chain::Stage::Reading: return StageProgress::tr("lecture de l'image");
    case analysis::chain::Stage::Filtering: return StageProgress::tr("filtrage (chapeau haut de forme)");
    case analysis::chain::Stage::Labelling: return StageProgress::tr("étiquetage des régions");
    case analysis::chain::Stage::Measuring: return StageProgress::tr("mesure des grains");
    case analysis::chain::Stage::Writing: return StageProgress::tr("écriture des résultats");
    }
    // Reached only by a value outside the enumerators above. With no default label, a compiler
    // that checks enum switches can point out a stage added without a text.
    return {};
}

QString shortStageText(analysis::chain::Stage stage)
{
    switch (stage) {
    case analysis::chain::Stage::Reading: return StageProgress::tr("lecture");
    case analysis::chain::Stage::Filtering: return StageProgress::tr("filtrage");
    case analysis::chain::Stage::Labelling: return StageProgress::tr("étiquetage");
    case analysis::chain::Stage::Measuring: return StageProgress::tr("mesure");
    case analysis::chain::Stage::Writing: return StageProgress::tr("écriture");
    }
    return {};
}

StageProgress::StageProgress(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stageProgress"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int w = 1; w <= 2; ++w) {
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("stageBar%1").arg(w));
        bar->setRange(0, kSteps);
        bar->setTextVisible(true);
        bar->hide();
        row->addWidget(bar);
        state(w).bar = bar;
    }
    // Reads both bars through state(), so it has to follow the loop that stores them.
    fitTexts();
}

void StageProgress::fitTexts()
{
    // Each bar as wide as its longest text in the language in force: none is cut.
    for (int w = 1; w <= 2; ++w) {
        QProgressBar* bar = state(w).bar;
        int widest = bar->fontMetrics().horizontalAdvance(barText(w, tr("en attente")));
        for (const QString& what : {tr("terminé"), shortStageText(analysis::chain::Stage::Reading),
                                    shortStageText(analysis::chain::Stage::Filtering),
                                    shortStageText(analysis::chain::Stage::Labelling),
                                    shortStageText(analysis::chain::Stage::Measuring),
                                    shortStageText(analysis::chain::Stage::Writing)})
            widest = std::max(widest, bar->fontMetrics().horizontalAdvance(barText(w, what)));
        // If the widest text measures 120 pixels, the bar gets at least 120 + 24 = 144.
        bar->setMinimumWidth(widest + kTextMargin);
    }
}

QString StageProgress::barText(int worker, const QString& what)
{
    return tr("%1 : %2").arg(pictureText(worker), what);
}

StageProgress::State& StageProgress::state(int worker)
{
    // Worker 2 maps to index 1 and any other number to index 0, so the index stays inside the
    // array.
    return states_[worker == 2 ? 1 : 0];
}

const StageProgress::State& StageProgress::state(int worker) const
{
    return states_[worker == 2 ? 1 : 0];
}

namespace {

// What a worker hands over: a stage reached, or the end of its run. The event is made and
// filled in the worker's thread before it is handed over, so the interface thread reads it
// only after taking it over.
struct WorkerNews : QEvent {
    static QEvent::Type kind()
    {
        // Registered once, on first use, whichever thread that is: C++ makes the initialisation of
        // a local static thread-safe.
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    WorkerNews(int w, bool end, analysis::chain::Stage s) : QEvent(kind()), worker(w), finished(end), stage(s) {}
    int worker;
    bool finished;
    analysis::chain::Stage stage;
};

// Posted events of a widget that goes are dropped with it, so nothing is delivered late.
void post(StageProgress* target, WorkerNews* news)
{
    // Must precede postEvent(): once posted, the event belongs to Qt, which may deliver and delete
    // it in the widget's thread before this function returns.
    markHandOver(news);
    QCoreApplication::postEvent(target, news);
}

} // namespace

// The returned function keeps a plain pointer to this widget, which must outlive the last call
// made through it. Qt delivers events of equal priority in posting order, so a worker's end
// arrives after its stages.
std::function<void(analysis::chain::Stage)> StageProgress::relay(int worker)
{
    return [this, worker](analysis::chain::Stage stage) { post(this, new WorkerNews(worker, false, stage)); };
}

std::function<void()> StageProgress::relayFinished(int worker)
{
    // The stage is only a filler here: customEvent() does not read it when finished is set.
    return [this, worker] { post(this, new WorkerNews(worker, true, analysis::chain::Stage::Reading)); };
}

void StageProgress::customEvent(QEvent* event)
{
    // Taken over before any field is read, the event's type included.
    markTakeOver(event);
    if (event->type() != WorkerNews::kind())
        return QWidget::customEvent(event);
    // The cast holds because the type number compared above was registered for WorkerNews alone.
    const auto* news = static_cast<const WorkerNews*>(event);
    if (news->finished)
        workerFinished(news->worker);
    else
        stageReached(news->worker, news->stage);
}

int StageProgress::steps(int worker) const
{
    return state(worker).steps;
}

bool StageProgress::running(int worker) const
{
    return state(worker).running;
}

QProgressBar* StageProgress::bar(int worker) const
{
    return state(worker).bar;
}

QString StageProgress::describe(int worker) const
{
    const State& s = state(worker);
    // A worker that is not running has either finished (steps equal to kSteps) or not begun: the
    // initial state, with 0 steps, gives "Avant pluies : en attente".
    return barText(worker, s.running ? stageText(s.stage) : s.steps == kSteps ? tr("terminé") : tr("en attente"));
}

QString StageProgress::shortDescription(int worker) const
{
    const State& s = state(worker);
    return barText(worker, s.running ? shortStageText(s.stage) : s.steps == kSteps ? tr("terminé") : tr("en attente"));
}

void StageProgress::writeText(int worker)
{
    State& s = state(worker);
    // The bar says the stage in a word; its tooltip says it whole.
    s.bar->setFormat(shortDescription(worker));
    s.bar->setToolTip(describe(worker));
}

void StageProgress::show(int worker)
{
    State& s = state(worker);
    s.bar->setValue(s.steps);
    writeText(worker);
    s.bar->show();
    // Emitted last, so a slot that calls steps() or describe() gets the new state.
    emit changed(worker);
}

void StageProgress::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The bars hold finished strings, so widths and texts are made again in the new language;
        // steps and visibility stay as they are.
        fitTexts();
        for (int w = 1; w <= 2; ++w)
            writeText(w);
    }
    QWidget::changeEvent(event);
}

void StageProgress::stageReached(int worker, analysis::chain::Stage stage)
{
    State& s = state(worker);
    s.running = true;
    s.stage = stage;
    // A stage whose enumerator is 2 counts as 3 steps, so the bar moves as soon as a stage begins.
    s.steps = static_cast<int>(stage) + 1;
    show(worker);
}

void StageProgress::workerFinished(int worker)
{
    State& s = state(worker);
    s.running = false;
    s.steps = kSteps;
    show(worker);
    // WorkerRuns::finished() is connected to this signal and may start a waiting run from inside
    // it, so the state of the ended run is settled first.
    emit finished(worker);
    // Both done: the bars stay a moment to say so, then leave the status bar.
    QTimer::singleShot(4000, this, [this] {
        // The states are read when the timer fires: a worker that has reached a stage of a new run
        // by then is running again and keeps its bar.
        for (State& st : states_)
            if (!st.running)
                st.bar->hide();
    });
}
