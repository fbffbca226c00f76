// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workers/WorkerRun.h"

#include <exception>
#include <string>

#include "analysis/chain/DetectionChain.h"
#include "ui/workers/Tokens.h"

namespace {

// Thrown from the chain's stage callback to leave the run at once.
struct RunCancelled {};

void removeWorkerFiles(const analysis::rundir::WorkerFiles& files)
{
    for (const std::string* f : {&files.report, &files.grey, &files.regions, &files.population, &files.error})
        analysis::rundir::removeFile(*f);
}

void runChain(WorkerSlot& slot, const analysis::chain::ChainParams& params)
{
    const std::function<void(analysis::chain::Stage)> told = slot.onStage;
    analysis::chain::ChainOptions options;
    options.progress = [&slot, told](analysis::chain::Stage stage) {
        // Checked as each step begins, the writing included: a cancelled run writes nothing.
        if (slot.cancel.load())
            throw RunCancelled{};
        if (told)
            told(stage);
    };
    analysis::chain::ChainResult result;
    std::string why;
    if (!analysis::chain::runWorker(params, slot.runDir, &why, options, &result))
        slot.writeError = why;
    slot.figures = analysis::results::pictureResult(std::move(result));
}

void runWithToken(QSemaphore* token, WorkerSlot& slot)
{
    TokenRelease release(token);
    const analysis::chain::ChainParams params = slot.params;
    const analysis::rundir::WorkerFiles files = analysis::rundir::workerFiles(params.worker, slot.runDir);
    slot.writeError.clear();
    slot.cancelled = false;
    try {
        runChain(slot, params);
    } catch (const RunCancelled&) {
        slot.figures = {};
    } catch (const std::exception& e) {
        const std::string why = std::string("the analysis failed: ") + e.what();
        try {
            analysis::chain::ChainResult failed;
            failed.error = why;
            analysis::chain::writeResults(failed, files, &slot.writeError);
            slot.figures = analysis::results::failedPicture(
                {}, {analysis::results::Problem::Kind::UnreadablePicture, why}, params);
        } catch (...) {
        }
    } catch (...) {
    }
    // Asked to stop while the files were being written: they go too.
    if (slot.cancel.load()) {
        removeWorkerFiles(files);
        slot.cancelled = true;
        slot.writeError.clear();
    }
}

} // namespace

void runWorkerThread(QSemaphore* token, WorkerSlot& slot)
{
    const std::function<void()> finished = slot.onFinished;
    runWithToken(token, slot);
    // After the token is back, so whoever is told can take it at once.
    if (finished)
        finished();
}
