// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workers/WorkerRun.h"

#include <exception>
#include <string>

#include "analysis/chain/DetectionChain.h"
#include "ui/workers/Tokens.h"

namespace {

void runWithToken(QSemaphore* token, WorkerSlot& slot)
{
    TokenRelease release(token);
    const analysis::chain::ChainParams params = slot.params;
    try {
        // A failure to write (no ./res/, full disk) has nowhere to go but the missing files.
        analysis::chain::ChainResult result;
        analysis::chain::ChainOptions options;
        options.progress = slot.onStage;
        analysis::chain::runWorker(params, analysis::rundir::kRunDir, nullptr, options, &result);
        slot.figures = analysis::results::pictureResult(std::move(result));
    } catch (const std::exception& e) {
        const std::string why = std::string("the analysis failed: ") + e.what();
        try {
            analysis::chain::ChainResult failed;
            failed.error = why;
            analysis::chain::writeResults(failed, analysis::rundir::workerFiles(params.worker));
            slot.figures = analysis::results::failedPicture(
                {}, {analysis::results::Problem::Kind::UnreadablePicture, why}, params);
        } catch (...) {
        }
    } catch (...) {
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
