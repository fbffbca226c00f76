/*
 * Shows the progress of two workers as two bars side by side. relay and relayFinished hand out
 * callbacks that queue stageReached or workerFinished on the widget's own thread, so a worker
 * calling them from another thread does not touch the bars or states_ itself. Both slots update
 * the worker's state first and then call show, which copies it to the bar and emits changed. A bar
 * is hidden until its worker's first report.
 */
#include "ui/StageProgress.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>

#include "ui/Tokens.h"

namespace {

QString pictureText(int worker)
{
    return worker == 1 ? StageProgress::tr("Avant pluies") : StageProgress::tr("Après pluies");
}

} // namespace

QString stageText(chain::Stage stage)
{
    // There is no default, so the compiler can warn about a stage without a text; a value outside
    // the enum gives an empty string.
    switch (stage) {
    case chain::Stage::Reading: return StageProgress::tr("lecture de l'image");
    case chain::Stage::Filtering: return StageProgress::tr("filtrage (chapeau haut de forme)");
    case chain::Stage::Labelling: return StageProgress::tr("étiquetage des régions");
    case chain::Stage::Measuring: return StageProgress::tr("mesure des grains");
    case chain::Stage::Writing: return StageProgress::tr("écriture des résultats");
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
        // Half the width of a long text plus 40 pixels: a narrow bar may cut its text, which
        // writeText also puts in the tool tip.
        bar->setMinimumWidth(bar->fontMetrics().horizontalAdvance(QStringLiteral("Après pluies : filtrage (chapeau haut de forme)")) / 2 + 40);
        bar->hide();
        row->addWidget(bar);
        state(w).bar = bar;
    }
}

StageProgress::State& StageProgress::state(int worker)
{
    // Any number other than 2 means the first worker, so the index stays within range.
    return states_[worker == 2 ? 1 : 0];
}

const StageProgress::State& StageProgress::state(int worker) const
{
    return states_[worker == 2 ? 1 : 0];
}

std::function<void(chain::Stage)> StageProgress::relay(int worker)
{
    StageProgress* target = this;
    return [target, worker](chain::Stage stage) {
        // The window waits for its workers before it goes, so the target is alive here; a call
        // still queued when it goes is dropped with it.
        markHandOver(target);
        QMetaObject::invokeMethod(
            target,
            [target, worker, stage] {
                markTakeOver(target);
                target->stageReached(worker, stage);
            },
            Qt::QueuedConnection);
    };
}

std::function<void()> StageProgress::relayFinished(int worker)
{
    StageProgress* target = this;
    return [target, worker] {
        markHandOver(target);
        QMetaObject::invokeMethod(
            target,
            [target, worker] {
                markTakeOver(target);
                target->workerFinished(worker);
            },
            Qt::QueuedConnection);
    };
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
    // running is tested before the step count, so a stage text still shows if steps has already
    // reached kSteps.
    const QString what = s.running ? stageText(s.stage) : s.steps == kSteps ? tr("terminé") : tr("en attente");
    return pictureText(worker) + QStringLiteral(" : ") + what;
}

void StageProgress::writeText(int worker)
{
    State& s = state(worker);
    s.bar->setFormat(describe(worker));
    s.bar->setToolTip(describe(worker));
}

void StageProgress::show(int worker)
{
    State& s = state(worker);
    s.bar->setValue(s.steps);
    writeText(worker);
    s.bar->show();
    emit changed(worker);
}

void StageProgress::changeEvent(QEvent* event)
{
    // The bars hold finished strings, so they must be built again once tr gives another language.
    if (event->type() == QEvent::LanguageChange)
        for (int w = 1; w <= 2; ++w)
            writeText(w);
    QWidget::changeEvent(event);
}

void StageProgress::stageReached(int worker, chain::Stage stage)
{
    State& s = state(worker);
    s.running = true;
    s.stage = stage;
    // Counts the stage under way: a stage numbered 0 gives step 1, so the bar moves as soon as
    // work starts.
    s.steps = static_cast<int>(stage) + 1;
    show(worker);
}

void StageProgress::workerFinished(int worker)
{
    State& s = state(worker);
    s.running = false;
    s.steps = kSteps;
    show(worker);
    emit finished(worker);
    // Both done: the bars stay a moment to say so, then leave the status bar.
    QTimer::singleShot(4000, this, [this] {
        // Read when the timer fires: a worker started again within the four seconds keeps its bar,
        // as does one still at work.
        for (State& st : states_)
            if (!st.running)
                st.bar->hide();
    });
}
