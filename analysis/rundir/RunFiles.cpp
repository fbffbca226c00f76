// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/rundir/RunFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "analysis/io/Paths.h"
#include "analysis/rundir/ProcessId.h"
#include "image/FileIO.h"

namespace analysis::rundir {

namespace fs = std::filesystem;

namespace {

// Reads and writes the small text files of a run directory and puts finished files in place in one
// step. Writes go through writeAtomicWith, where a callback fills a temporary name and a rename
// gives it the final one. The text readers rest on readLines, which hands over its lines only
// after the whole file was read. Temporary names carry the writer's process id, which
// sweepTemporaryFiles parses back to tell abandoned files from those in progress. Read and write
// failures come back as false, with the reason stored only when the caller passed a non-null
// `error`.
void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// Used both to build temporary names and to recognise them; after a change here, files left under
// the old spelling are no longer swept.
constexpr std::string_view kTemporaryTag = ".graniva-";
constexpr std::string_view kTemporaryEnd = ".tmp";

// A name no other writer of this process (the counter) or of another one (the id) picks.
std::string temporaryName(const std::string& path)
{
    // Atomic, so two threads writing the same path at once get different names. The first name
    // process 4711 makes for "rapport1" is "rapport1.graniva-4711-0.tmp".
    static std::atomic<unsigned long long> counter{0};
    return path + std::string(kTemporaryTag) + std::to_string(processid::current()) + "-" +
           std::to_string(counter.fetch_add(1)) + std::string(kTemporaryEnd);
}

// The limit of 19 digits keeps std::stoull from throwing: 9999999999999999999 still fits in 64
// unsigned bits, while some 20-digit numbers do not.
bool allDigits(std::string_view s)
{
    return !s.empty() && s.size() <= 19 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's id in a temporary name of ours; false for any other name.
bool temporaryWriter(std::string_view name, unsigned long long& pid)
{
    if (name.size() <= kTemporaryEnd.size() || name.substr(name.size() - kTemporaryEnd.size()) != kTemporaryEnd)
        return false;
    name.remove_suffix(kTemporaryEnd.size());
    // Both searches run from the end, so a final name that itself contains dashes or the tag is
    // still split correctly. In "rapport1.graniva-4711-3" the tag is at 8 and the dash at 21, so
    // the id takes 21 - 8 - 9 = 4 characters from 17.
    const std::size_t dash = name.rfind('-');
    const std::size_t tag = name.rfind(kTemporaryTag);
    // In "x.graniva-12" the last dash is the tag's own (9 < 1 + 9), so there is no counter and the
    // name is refused. A tag at 0 has no final name before it.
    if (dash == std::string_view::npos || tag == std::string_view::npos || tag == 0 ||
        dash < tag + kTemporaryTag.size())
        return false;
    const std::string_view id = name.substr(tag + kTemporaryTag.size(), dash - tag - kTemporaryTag.size());
    if (!allDigits(id) || !allDigits(name.substr(dash + 1)))
        return false;
    pid = std::stoull(std::string(id));
    return true;
}

// Reports the name the caller knows, not the temporary one.
std::string callerName(std::string why, const std::string& tmp, const std::string& path)
{
    // Ends because `tmp` is `path` plus a suffix, so each replacement shortens the text.
    for (std::size_t at; (at = why.find(tmp)) != std::string::npos;)
        why.replace(at, tmp.size(), path);
    return why;
}

// The file name as UTF-8 bytes; empty when the system cannot convert it.
std::string fileName(const fs::path& path)
{
    // The conversion can throw. An empty name then fails temporaryWriter, so the sweep passes over
    // that file.
    try {
        const std::u8string name = path.filename().u8string();
        return std::string(name.begin(), name.end());
    } catch (...) {
        return {};
    }
}

} // namespace

WorkerFiles workerFiles(int worker, const std::string& dir)
{
    if (worker != 1 && worker != 2)
        throw std::invalid_argument("worker must be 1 or 2");
    const bool first = worker == 1;
    const auto in = [&dir](const char* name) { return io::joinPath(dir, name); };
    return WorkerFiles{in(first ? "rapport1" : "rapport2"), in(first ? "sousf0.ppm" : "sousf1.ppm"),
                       in(first ? "sousf2.ppm" : "sousf3.ppm"), in(first ? "imgPop1.ppm" : "imgPop2.ppm"),
                       in(first ? "erreur1" : "erreur2")};
}

std::string formatReport(const Report& report)
{
    std::string out;
    // This order is the file format: readReport fills the struct by position from the same
    // sequence.
    for (int v : {report.regions, report.biggest, report.radius, report.mean})
        out += std::to_string(v) + kLineEnd;
    return out;
}

bool writeAtomicWith(const std::string& path,
                     const std::function<bool(const char* tmpPath, std::string& error)>& write,
                     std::string* error)
{
    // Staying in the target's folder keeps the rename within one file system, where it can replace
    // the target in one step.
    const std::string tmp = temporaryName(path);
    std::string why;
    if (!write(tmp.c_str(), why)) {
        // The callback may have failed halfway and left a partial file.
        fileio::removeQuietly(tmp.c_str());
        setError(error, why.empty() ? "cannot write '" + path + "'" : why);
        return false;
    }
    std::error_code ec;
    // The rename replaces an existing target, so the old file is not deleted first; that would
    // leave a moment with no file.
    fs::rename(fs::u8path(tmp), fs::u8path(path), ec);
    if (ec) {
        fileio::removeQuietly(tmp.c_str());
        setError(error, "cannot write '" + path + "': " + ec.message());
        return false;
    }
    return true;
}

bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string* error)
{
    return writeAtomicWith(
        path,
        [&](const char* tmp, std::string& why) {
            fileio::FilePtr f = fileio::open(tmp, "wb", why);
            if (!f) {
                why = callerName(why, tmp, path);
                return false;
            }
            // fwrite may only have filled the buffer, so a full disk can show up as late as the
            // close. Both results count, and the file is closed even after a short write, before
            // it is renamed or removed.
            const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
            std::string closeWhy;
            const bool closed = fileio::close(f, tmp, closeWhy);
            if (!written || !closed) {
                why = closed ? "cannot write '" + path + "': short write" : callerName(closeWhy, tmp, path);
                return false;
            }
            return true;
        },
        error);
}

bool writeReport(const std::string& path, const Report& report, std::string* error)
{
    return writeFileAtomic(path, formatReport(report), error);
}

bool readLines(const std::string& path, std::vector<std::string>& lines, std::string* error)
{
    std::string why;
    // Binary mode, so the bytes arrive unchanged and line ends are treated alike on every
    // platform.
    fileio::FilePtr f = fileio::open(path.c_str(), "rb", why);
    if (!f) {
        setError(error, why);
        return false;
    }
    std::vector<std::string> out;
    std::string line;
    // Tells an unfinished last line from a file that ends in a line end: "a\nb" gives two lines,
    // "a\n" one, and an empty file none.
    bool pending = false;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                // Looks at the collected line and not at `buf`, because the CR may have been the
                // last byte of the previous block.
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                out.push_back(std::move(line));
                // A moved-from string has no specified content, so it is emptied before reuse.
                line.clear();
                pending = false;
            } else {
                line += buf[i];
                pending = true;
            }
        }
    }
    // fread returns 0 at the end and on an error alike; only ferror tells them apart. `lines` is
    // still untouched here.
    if (std::ferror(f.get())) {
        setError(error, "cannot read " + fileio::describe(path.c_str(), "read error"));
        return false;
    }
    if (pending) { // the last line may lack its line end
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(std::move(line));
    }
    lines = std::move(out);
    return true;
}

bool readLine(const std::string& path, int lineNo, std::string& line, std::string* error)
{
    std::vector<std::string> lines;
    if (!readLines(path, lines, error))
        return false;
    if (lineNo < 1 || static_cast<std::size_t>(lineNo) > lines.size()) {
        setError(error, "'" + path + "' has no line " + std::to_string(lineNo) + " (it holds " +
                            std::to_string(lines.size()) + ")");
        return false;
    }
    line = lines[static_cast<std::size_t>(lineNo - 1)];
    return true;
}

bool readReport(const std::string& path, Report& report, std::string* error)
{
    std::vector<std::string> lines;
    if (!readLines(path, lines, error))
        return false;
    std::string text;
    // Joined with spaces, so the four numbers may stand on one line or on several.
    for (const auto& l : lines)
        text += l + ' ';
    long long v[4];
    const char* p = text.c_str();
    for (long long& value : v) {
        while (*p == ' ' || *p == '\t' || *p == '\r')
            ++p;
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old ERANGE would fail a good
        // number.
        errno = 0;
        value = std::strtoll(p, &end, 10);
        // `end == p` means no digits were found, as when the text runs out before the fourth
        // number. The bounds are those of a 32-bit int: 2147483648 fits in long long but is
        // refused.
        if (end == p || errno == ERANGE || value < -2147483647LL - 1 || value > 2147483647LL) {
            setError(error, "'" + path + "' is not a report of four numbers");
            return false;
        }
        p = end;
    }
    report = Report{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
    return true;
}

bool writeCurProj(const std::string& path, const std::vector<std::string>& pictures, std::string* error)
{
    std::string bytes;
    for (const auto& p : pictures)
        bytes += p + kLineEnd;
    return writeFileAtomic(path, bytes, error);
}

bool writeErrorFile(const std::string& path, const std::string& reason, std::string* error)
{
    // readErrorFile returns the first line only, so line breaks inside the reason become spaces.
    std::string line = reason;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return writeFileAtomic(path, line + kLineEnd, error);
}

bool readErrorFile(const std::string& path, std::string& reason)
{
    std::vector<std::string> lines;
    if (!readLines(path, lines, nullptr))
        return false;
    // An empty error file still counts as present, with an empty reason.
    reason = lines.empty() ? std::string() : lines.front();
    return true;
}

void removeFile(const std::string& path)
{
    fileio::removeQuietly(path.c_str());
}

void removeResults(const std::string& dir)
{
    for (int worker : {1, 2}) {
        const WorkerFiles f = workerFiles(worker, dir);
        // A field added to WorkerFiles must be added here too, or its file survives the cleanup.
        for (const std::string* p : {&f.report, &f.grey, &f.regions, &f.population, &f.error})
            removeFile(*p);
    }
}

int sweepTemporaryFiles(const std::string& dir)
{
    std::error_code ec;
    fs::directory_iterator it(fs::u8path(dir), ec);
    // A folder that cannot be opened, such as one not yet created, has nothing to sweep.
    if (ec)
        return 0;
    const unsigned long self = processid::current();
    int removed = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        unsigned long long pid = 0;
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || !temporaryWriter(fileName(it->path()), pid))
            continue;
        const bool ours = pid == self;
        // unsigned long has 32 bits on Windows, where the cast would cut 4294967297 down to 1 and
        // ask about the wrong process. A larger id is taken as no longer running.
        if (!ours && pid <= 0xFFFFFFFFull && processid::runs(static_cast<unsigned long>(pid)))
            continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError))
            ++removed;
    }
    return removed;
}

} // namespace analysis::rundir
