// SPDX-License-Identifier: GPL-3.0-or-later
// The run directory: the names of the files the window and the workers exchange, and their
// text formats. Every result file is written to a temporary name in its own directory and then
// renamed, so a reader sees either the old file, the new one, or none, never half a file.
// A temporary name is the final name followed by ".graniva-<process id>-<n>.tmp", so a file
// left by a writer that was killed can be told from one still being written.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace analysis::rundir {

// The run directory and the current-project file, relative to the working directory.
inline constexpr const char* kRunDir = "./res/";
inline constexpr const char* kCurProj = "./res/cur_proj";
inline constexpr const char* kDefaultProject = "./VX_project/proj1.prj";

// Line end written into text files: the platform's own. Readers accept LF and CRLF anywhere.
#ifdef _WIN32
inline constexpr const char* kLineEnd = "\r\n";
#else
inline constexpr const char* kLineEnd = "\n";
#endif

// The files one worker (1 or 2) leaves in a run directory.
struct WorkerFiles {
    std::string report;     // "rapport1" / "rapport2": four decimal lines
    std::string grey;       // "sousf0.ppm" / "sousf1.ppm": PGM content
    std::string regions;    // "sousf2.ppm" / "sousf3.ppm": PPM
    std::string population; // "imgPop1.ppm" / "imgPop2.ppm": PGM content, 256 x 256
    std::string error;      // "erreur1" / "erreur2": one UTF-8 line, present only when the
                            // worker's picture could not be read (then no other file is left)
};

// `dir` is used as a prefix ("./res/" gives "./res/rapport1"); a missing trailing '/' is added.
// Throws std::invalid_argument for a worker other than 1 or 2.
WorkerFiles workerFiles(int worker, const std::string& dir = kRunDir);

// The four figures of a report, in file order.
struct Report {
    int regions = 0;
    int biggest = 0;
    int radius = 0;
    int mean = 0;
    bool operator==(const Report&) const = default;
};

// The exact bytes of a report: four decimal integers, each followed by kLineEnd.
std::string formatReport(const Report& report);

// Writes `bytes` to `path` atomically (temporary file in the same directory, then rename).
// On failure nothing is left behind and `error` names the file and the reason.
bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// Same, for writers that take a file name (the raster savers): `write` is called with the
// temporary name and must create the whole file there.
bool writeAtomicWith(const std::string& path,
                     const std::function<bool(const char* tmpPath, std::string& error)>& write,
                     std::string* error = nullptr);

bool writeReport(const std::string& path, const Report& report, std::string* error = nullptr);

// Reads four white-space separated decimal ints (LF or CRLF). False, with a reason, when the
// file is missing or does not hold four numbers.
bool readReport(const std::string& path, Report& report, std::string* error = nullptr);

// cur_proj: each path followed by kLineEnd, written atomically.
bool writeCurProj(const std::string& path, const std::vector<std::string>& pictures,
                  std::string* error = nullptr);

// Reads line `lineNo` (1-based) of a project or cur_proj file, whole whatever its length, with
// its LF or CRLF removed (nothing else is trimmed). False, with a reason naming the file, when
// the file cannot be opened or has fewer lines.
bool readLine(const std::string& path, int lineNo, std::string& line, std::string* error = nullptr);

// Reads every line of a file (as readLine). False when the file cannot be opened.
bool readLines(const std::string& path, std::vector<std::string>& lines, std::string* error = nullptr);

// The error file of an unread picture: one line, the reason, then kLineEnd.
bool writeErrorFile(const std::string& path, const std::string& reason, std::string* error = nullptr);
// Reads the reason back (line end removed). False when there is no error file.
bool readErrorFile(const std::string& path, std::string& reason);

// Removes a file, ignoring a missing one.
void removeFile(const std::string& path);

// Removes both workers' result and error files from a run directory (cur_proj and every other
// file stay).
void removeResults(const std::string& dir = kRunDir);

// Removes from `dir` the temporary files (see above) of writers that no longer run, and those
// with this process's own id, which a process that ran before under the same id left: call it
// before this process writes into `dir`. Every other file, and a temporary file of another
// process that still runs, is left alone. Returns the number of files removed.
int sweepTemporaryFiles(const std::string& dir = kRunDir);

} // namespace analysis::rundir
