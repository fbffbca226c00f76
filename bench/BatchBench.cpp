// SPDX-License-Identifier: GPL-3.0-or-later
// Twenty pairs of 12-megapixel pictures (4000 x 3000), three ways, side by side in one run:
// `graniva-cli batch -j 2` (one process), twenty `graniva-cli analyse` processes one after the
// other, and the same chain through OpenCV primitives two pairs at a time (each pair's two
// pictures in two threads, as the chain benchmark runs them), with and without writing its
// result pictures. Ends with the throughput ratios.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RatioReporter.h"
#include "cli/Synth.h"
#include "image/PictureDecoder.h"

#ifdef GRANIVA_WITH_OPENCV_CODECS
#include "OpenCvChain.h"
#endif

// Measures how long the same picture pairs take through each route and prints how the times
// compare. workload() builds the pictures and the manifest once, and main calls it before the
// benchmarks so that this cost falls into no measurement. The command-line routes go through
// runProgram, which aborts when a program cannot start or fails, so a broken run cannot pass for a
// fast one. The OpenCV route runs inside this process on its own threads and exists only when
// built with its codecs.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr unsigned kWidth = 4000, kHeight = 3000;
constexpr int kPairs = 20;

// `manifest` and `pairs` describe the same pairs in the same order: batch reads the first, the
// other benchmarks index the second.
struct Workload {
    fs::path dir;
    std::string manifest;
    std::vector<std::pair<std::string, std::string>> pairs; // before, after
};

// Two pairs of pictures (kept from one run to the next), combined into twenty pairs.
const Workload& workload()
{
    // A local static is built on the first call only, and later calls return the same object.
    static const Workload w = [] {
        Workload v;
        v.dir = fs::temp_directory_path() / "graniva-batch-bench";
        fs::create_directories(v.dir / "pics");
        std::string csv = "name,before,after\n";
        for (unsigned k = 0; k < 2; ++k) {
            const std::string before = (v.dir / "pics" / ("before" + std::to_string(k) + ".ppm")).string();
            const std::string after = (v.dir / "pics" / ("after" + std::to_string(k) + ".ppm")).string();
            for (const std::string& path : {before, after}) {
                unsigned long long pw = 0, ph = 0;
                // Only the size in the header is checked before a picture is reused, so after a
                // change to the options below the old pictures must be deleted to take effect.
                if (readPictureSize(path.c_str(), pw, ph) && pw == kWidth && ph == kHeight)
                    continue;
                synth::Options o;
                o.width = kWidth;
                o.height = kHeight;
                // 12,000,000 pixels give 3000 grains before and 2000 after.
                o.grains = path == before ? kWidth * kHeight / 4000 : kWidth * kHeight / 6000;
                // Seeds 1 and 2 for the first pair, 3 and 4 for the second, so no two pictures
                // share one.
                o.seed = 2 * k + (path == before ? 1 : 2);
                synth::make(o).picture.savePPM(path.c_str());
            }
        }
        for (int p = 0; p < kPairs; ++p) {
            // Even numbers take pair 0 and odd ones pair 1, ten times each.
            const std::string k = std::to_string(p % 2);
            v.pairs.emplace_back((v.dir / "pics" / ("before" + k + ".ppm")).string(),
                                 (v.dir / "pics" / ("after" + k + ".ppm")).string());
            // The manifest names pictures relative to its own folder, while `pairs` holds their
            // full paths.
            csv += "pair " + std::to_string(p) + ",pics/before" + k + ".ppm,pics/after" + k + ".ppm\n";
        }
        v.manifest = (v.dir / "pairs.csv").string();
        std::FILE* f = std::fopen(v.manifest.c_str(), "wb");
        std::fwrite(csv.data(), 1, csv.size(), f);
        std::fclose(f);
        return v;
    }();
    return w;
}

// Runs a program to its end, its standard output into `out` and its standard error dropped.
void runProgram(const std::vector<std::string>& argv, const std::string& out = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child, so this process keeps its own output for the benchmark
    // table.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    // posix_spawn wants non-const pointers but does not change the strings, which `argv` keeps
    // alive during the call. The list must end in a null pointer.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number and does not search PATH, so the first argument must be
    // a usable path to the program.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::abort();
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit status 1 is let through; a higher one, or an end by a signal, stops the whole
    // benchmark.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "%s failed\n", args[0]);
        std::abort();
    }
}

void BM_Batch_Graniva(benchmark::State& state)
{
    const Workload& w = workload();
    const std::string out = (w.dir / "batch-out").string();
    for (auto _ : state) {
        // The old output is deleted with the clock stopped, so each iteration starts without the
        // folder and the deletion is not counted.
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        runProgram({GRANIVA_CLI, "batch", "-j", "2", "--out", out, w.manifest});
    }
    // This flag multiplies the value by the iterations and divides by the time: 3 iterations in 30
    // seconds give 20 * 3 / 30 = 2 pairs/s.
    state.counters["pairs/s"] = benchmark::Counter(kPairs, benchmark::Counter::kIsIterationInvariantRate);
}
// Wall-clock time, because the work happens in a child process whose CPU time is not charged to
// the benchmark thread.
BENCHMARK(BM_Batch_Graniva)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Batch_SequentialAnalyse(benchmark::State& state)
{
    const Workload& w = workload();
    const std::string out = (w.dir / "analyse-out").string();
    fs::create_directories(out);
    // Later iterations overwrite the same JSON files, since runProgram truncates its output file.
    for (auto _ : state)
        for (int p = 0; p < kPairs; ++p)
            runProgram({GRANIVA_CLI, "analyse", "--json", w.pairs[static_cast<std::size_t>(p)].first,
                        w.pairs[static_cast<std::size_t>(p)].second},
                       out + "/" + std::to_string(p) + ".json");
    state.counters["pairs/s"] = benchmark::Counter(kPairs, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Batch_SequentialAnalyse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef GRANIVA_WITH_OPENCV_CODECS
// Two pairs at a time, each pair's pictures in two threads.
void opencvPairs(bool pictures)
{
    const Workload& w = workload();
    std::atomic<int> next{0};
    const auto worker = [&](int slot) {
        // One folder per worker, so the two pairs in progress do not write into the same place.
        const std::string out = (w.dir / ("cv" + std::to_string(slot))).string();
        fs::create_directories(out);
        // The atomic increment gives each pair to exactly one worker, and whichever finishes first
        // takes the next.
        for (int p; (p = next++) < kPairs;) {
            const auto& pair = w.pairs[static_cast<std::size_t>(p)];
            std::thread second([&] { opencvChain(pair.second, 2, out, pictures); });
            opencvChain(pair.first, 1, out, pictures);
            // The thread refers to `pair` and `out`, so it must end before this turn does.
            second.join();
        }
    };
    std::thread other(worker, 1);
    // The calling thread is the second worker, which makes four busy threads at most, two for each
    // pair.
    worker(0);
    other.join();
}

void BM_Batch_OpenCV(benchmark::State& state)
{
    // Keeps OpenCV from starting threads of its own on top of those made by opencvPairs.
    cv::setNumThreads(1);
    for (auto _ : state)
        opencvPairs(true);
    state.counters["pairs/s"] = benchmark::Counter(kPairs, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Batch_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Batch_OpenCVReportsOnly(benchmark::State& state)
{
    cv::setNumThreads(1);
    for (auto _ : state)
        opencvPairs(false);
    state.counters["pairs/s"] = benchmark::Counter(kPairs, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Batch_OpenCVReportsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv, so whatever remains is reported as unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    workload();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nThroughput of batch -j 2 over the others (their time / batch's time, same run):\n");
    // The ratios need the finished times, so they come after the run. Benchmarks are named by text
    // here: renaming a function means changing these strings too.
    reporter.speedup("batch -j 2 vs 20 sequential analyse", "BM_Batch_Graniva", "BM_Batch_SequentialAnalyse", 1.5);
    reporter.speedup("batch -j 2 vs OpenCV, 2 pairs at a time", "BM_Batch_Graniva", "BM_Batch_OpenCV", 2.5);
    reporter.speedup("batch -j 2 vs OpenCV writing its reports only", "BM_Batch_Graniva", "BM_Batch_OpenCVReportsOnly");
    return 0;
}
