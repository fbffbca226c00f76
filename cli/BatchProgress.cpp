// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BatchProgress.h"

#include <cstdio>

#include "analysis/io/TextOut.h"

#ifdef _WIN32
#include "image/WindowsApi.h"
#include <io.h>
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
// Counts finished pairs behind one mutex and reports them on standard error, either as a bar
// redrawn in place or as one line per pair. The constructor announces resumed pairs and draws the
// first bar; finished() then updates the counters and prints, and end() closes the bar's line. The
// rate and the time left rest on the pairs finished in this run alone, so resumed pairs do not
// inflate the speed.
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#else
#include <unistd.h>
#endif

namespace cli {

namespace {

std::string duration(double seconds)
{
    // Rounds to the nearest second: 59.6 becomes 60 and prints as 1:00, 3725.4 prints as 1:02:05.
    const long long s = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

} // namespace

BatchProgress::BatchProgress(std::size_t total, std::size_t done, bool terminal)
    : total_(total), resumed_(done), done_(done), terminal_(terminal)
{
    if (done > 0)
        std::fprintf(stderr, "%zu of %zu pairs already done\n", done, total);
    if (terminal_)
        drawBar();
}

bool BatchProgress::stderrIsTerminal()
{
#ifdef _WIN32
    // The bar is redrawn with terminal escapes, which a console understands once asked to.
    if (_isatty(_fileno(stderr)) == 0)
        return false;
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    // If the console refuses either call, the result is false and the caller falls back to plain
    // lines.
    return GetConsoleMode(console, &mode) &&
           SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING | ENABLE_PROCESSED_OUTPUT);
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

void BatchProgress::finished(const std::string& name, const std::string& error)
{
    // Held over the printing too, so that lines from different workers do not mix. drawBar()
    // relies on this lock and must not take it again.
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    if (!error.empty())
        ++failed_;
    const std::string safeName = analysis::io::escapeInvalidUtf8(name);
    // On a terminal a success only moves the bar. A failure wipes the bar, leaves a lasting line
    // in its place, and the bar is redrawn below.
    if (!terminal_ || !error.empty()) {
        if (terminal_)
            std::fputs("\r\033[K", stderr);
        std::fprintf(stderr, "[%zu/%zu] %s: %s\n", done_, total_, safeName.c_str(),
                     error.empty() ? "ok" : ("failed: " + analysis::io::escapeInvalidUtf8(error)).c_str());
    }
    if (terminal_)
        drawBar();
    std::fflush(stderr);
}

void BatchProgress::drawBar()
{
    constexpr std::size_t kWidth = 30;
    // Multiplying first keeps the fraction: 7 of 20 gives 210 / 20 = 10 marks. With no pairs at
    // all the bar is full.
    const std::size_t filled = total_ ? kWidth * done_ / total_ : kWidth;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const std::size_t thisRun = done_ - resumed_;
    std::string line = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] " +
                       std::to_string(done_) + "/" + std::to_string(total_);
    // Without a pair finished in this run there is no rate to divide by. With 12 done in 60 s and
    // 30 remaining, the rate is 0.20 and the time left 2:30.
    if (thisRun > 0 && elapsed > 0) {
        const double rate = static_cast<double>(thisRun) / elapsed;
        char text[64];
        std::snprintf(text, sizeof text, "  %.2f pairs/s  %s left", rate,
                      duration(static_cast<double>(total_ - done_) / rate).c_str());
        line += text;
    }
    if (failed_ > 0)
        line += "  " + std::to_string(failed_) + " failed";
    // The escape erases what a longer earlier bar left at the end of the line.
    std::fputs((line + "\033[K").c_str(), stderr);
}

void BatchProgress::end()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (terminal_)
        std::fputs("\n", stderr);
    std::fflush(stderr);
}

} // namespace cli
