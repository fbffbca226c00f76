// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/batch/BatchManifest.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "analysis/io/Paths.h"
#include "analysis/io/Csv.h"
#include "analysis/io/FileNameCase.h"
#include "analysis/rundir/RunFiles.h"
#include "image/FileIO.h"

namespace analysis::batch {

namespace fs = std::filesystem;

namespace {

std::string utf8Name(const fs::path& p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

bool isAbsolute(const std::string& path)
{
    const fs::path p = fs::u8path(path);
    // Either part is enough: on Windows "C:a.png" has only a root name and "\a.png" only a root
    // directory, and neither may get the manifest's folder put in front.
    return p.has_root_directory() || p.has_root_name();
}

// The folder of the manifest file as a prefix for its relative paths ("" for the working one).
std::string folderPrefix(const std::string& manifest)
{
    const std::size_t slash = manifest.find_last_of("/\\");
    // The separator stays on, so a cell can be appended directly: "sets/list.csv" gives "sets/".
    return slash == std::string::npos ? std::string() : manifest.substr(0, slash + 1);
}

// Stops at the first malformed row with its message; the rows before it are by then already in
// `pairs`.
bool readCsvManifest(const std::string& path, std::vector<PairEntry>& pairs, std::string& error)
{
    std::string text, why;
    if (!fileio::readAll(path.c_str(), text, why)) {
        error = why;
        return false;
    }
    std::vector<io::csv::ParsedRecord> records;
    if (!io::csv::parse(text, records, why)) {
        error = "'" + path + "' " + why;
        return false;
    }
    const io::csv::Record plain{"name", "before", "after"}, withEdits{"name", "before", "after", "edits1", "edits2"};
    // The header is compared as a whole, so the order and spelling of the columns count.
    if (records.empty() || (records[0].fields != plain && records[0].fields != withEdits)) {
        error = "'" + path + "' does not start with the header name,before,after (or name,before,after,edits1,edits2)";
        return false;
    }
    const io::csv::Record& header = records[0].fields;
    const std::string prefix = folderPrefix(path);
    const auto resolved = [&](const std::string& cell) { return isAbsolute(cell) ? cell : prefix + cell; };
    for (std::size_t r = 1; r < records.size(); ++r) {
        const io::csv::ParsedRecord& rec = records[r];
        // The header sets the width: under the five-column header a row needs all five fields,
        // even when its edit cells are empty.
        if (rec.fields.size() != header.size()) {
            std::string names;
            for (const std::string& h : header)
                names += (names.empty() ? "" : ",") + h;
            error = "'" + path + "' line " + std::to_string(rec.line) + ": " + std::to_string(rec.fields.size()) +
                    " fields instead of " + std::to_string(header.size()) + " (" + names + ")";
            return false;
        }
        PairEntry e{rec.fields[0], rec.fields[1], rec.fields[2], {}, {}};
        // Runs only under the five-column header, where fields 3 and 4 become edits[0] and
        // edits[1]. An empty cell leaves an empty string, which means no edit file.
        for (std::size_t k = 0; k < 2 && header.size() == withEdits.size(); ++k)
            if (!rec.fields[3 + k].empty())
                e.edits[k] = resolved(rec.fields[3 + k]);
        const std::string cells[2] = {e.before, e.after};
        for (std::size_t k = 0; k < 2; ++k) {
            // The test is on the cell as written: once resolved, an empty cell would be the
            // manifest's folder and pass for a path.
            if (cells[k].empty())
                e.pictures.errors[k] = std::string("no picture named in column '") + (k ? "after" : "before") +
                                       "' on line " + std::to_string(rec.line) + " of '" + path + "'";
            else
                e.pictures.paths[k] = resolved(cells[k]);
        }
        pairs.push_back(std::move(e));
    }
    return true;
}

bool readFolderManifest(const std::string& path, std::vector<PairEntry>& pairs, std::string& error)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep a failing folder from throwing. A failure ends the loop just as
    // the last entry does, so `ec` is looked at afterwards to tell the two apart.
    for (fs::directory_iterator it(fs::u8path(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = utf8Name(it->path().filename());
        std::error_code typeError;
        // A file called just ".prj" is passed over, as its pair would have an empty name. If the
        // type cannot be told, is_directory gives false and the entry is kept.
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".prj") == 0 && !it->is_directory(typeError))
            names.push_back(file);
    }
    if (ec) {
        error = "cannot read the folder '" + path + "': " + ec.message();
        return false;
    }
    // The iterator's order is unspecified; sorting gives the pairs the same indexes on each run
    // over the same files, and shards select pairs by index.
    std::sort(names.begin(), names.end()); // byte order
    for (const std::string& file : names) {
        PairEntry e;
        e.name = file.substr(0, file.size() - 4);
        e.pictures = rundir::readProject(io::joinPath(path, file));
        e.before = e.pictures.paths[0];
        e.after = e.pictures.paths[1];
        pairs.push_back(std::move(e));
    }
    return true;
}

// Names must give each pair a folder of its own inside the output folder, as the file system
// tells folders apart (on Windows "Plot1" and "plot1" are one folder).
bool checkNames(const std::string& path, const std::vector<PairEntry>& pairs, io::NameRule rule, std::string& error)
{
    // Holds the names as written, while `folders` is keyed by what the file system would tell
    // apart. "a/b" and "a_b" differ here but share the folder "a_b" and are refused there.
    std::set<std::string> names;
    std::map<std::string, std::string> folders; // by the file system's key
    // The reserved names go through the same key as the folders, so a spelling that the rule
    // treats as equal is refused too.
    const std::string reserved[] = {io::fileNameKey(kSummaryName, rule), io::fileNameKey(kIndexName, rule)};
    for (const PairEntry& e : pairs) {
        const std::string folder = pairFolderName(e.name);
        const std::string key = io::fileNameKey(folder, rule);
        std::string why;
        // The tests run from the plainest fault to the subtlest, so an exact repeat is reported as
        // such and not as a clash of folders.
        if (e.name.empty())
            why = "a pair has no name";
        else if (!names.insert(e.name).second)
            why = "the name '" + e.name + "' is used twice";
        else if (folder == "." || folder == ".." || key == reserved[0] || key == reserved[1])
            why = "the name '" + e.name + "' cannot name a pair's folder";
        else if (const auto [it, fresh] = folders.try_emplace(key, folder); !fresh)
            why = it->second == folder ? "two names give the same folder name '" + folder + "'"
                                       : "the folders '" + it->second + "' and '" + folder +
                                             "' are one for this file system (case and trailing dots do not count)";
        if (!why.empty()) {
            error = "'" + path + "': " + why;
            return false;
        }
    }
    return true;
}

} // namespace

// Both kinds of manifest end in the same check of names. On failure `pairs` may still hold
// entries, so the return value must be tested before they are used.
bool readManifest(const std::string& path, std::vector<PairEntry>& pairs, std::string& error, io::NameRule rule)
{
    pairs.clear();
    std::error_code ec;
    // A path that does not exist gives false here instead of throwing, so it goes to the CSV
    // reader, which reports why it cannot be opened.
    const bool folder = fs::is_directory(fs::u8path(path), ec);
    const bool ok = folder ? readFolderManifest(path, pairs, error) : readCsvManifest(path, pairs, error);
    return ok && checkNames(path, pairs, rule, error);
}

std::string pairFolderName(const std::string& name)
{
    std::string out = name;
    for (char& c : out) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters, which would break UTF-8 names.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            c = '_';
    }
    return out;
}

} // namespace analysis::batch
