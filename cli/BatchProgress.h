// SPDX-License-Identifier: GPL-3.0-or-later
// Progress of a batch on standard error: on a terminal a bar with the count, the rate and the
// time left, redrawn in place; otherwise one line per finished pair with its name and outcome.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace cli {

class BatchProgress {
public:
    // `total` pairs of which `done` are already done (resumed); `terminal`: draw the bar.
    BatchProgress(std::size_t total, std::size_t done, bool terminal);

    // A pair has finished; `error` empty when it went well. Safe from any thread.
    void finished(const std::string& name, const std::string& error);
    // Ends the bar's line.
    void end();

    // Standard error is a terminal.
    static bool stderrIsTerminal();

private:
    void drawBar();

    std::mutex mutex_;
    const std::size_t total_;
    const std::size_t resumed_;
    std::size_t done_;
    std::size_t failed_ = 0;
    const bool terminal_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace cli
