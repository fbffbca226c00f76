// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/rundir/Project.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "analysis/rundir/RunFiles.h"
#include "analysis/io/TextOut.h"
#include "image/PictureDecoder.h"

namespace analysis::rundir {

std::string projectLinePath(const std::string& line)
{
#ifdef _WIN32
    if (!io::isValidUtf8(line))
        return io::latin1ToUtf8(line);
#endif
    return line;
}

namespace {

// A picture chosen by mistake: known from its header, before its bytes are read as lines.
std::string pictureNotProject(const std::string& projectPath)
{
    unsigned long long width = 0, height = 0;
    if (readPictureSize(projectPath.c_str(), width, height))
        return "'" + projectPath + "' is a picture, not a project file";
    return {};
}

// Why lines are not those of a project (a binary file), or an empty text when they may be.
std::string binaryNotProject(const std::string& projectPath, const std::vector<std::string>& lines)
{
    // No path holds a NUL byte.
    for (std::size_t k = 0; k < 2 && k < lines.size(); ++k)
        if (lines[k].find('\0') != std::string::npos)
            return "'" + projectPath + "' is not a project file (it holds binary data)";
    return {};
}

namespace fs = std::filesystem;

bool exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::u8path(path), ec);
}

bool isRelative(const std::string& path)
{
    const fs::path p = fs::u8path(path);
    return !p.has_root_directory() && !p.has_root_name();
}

// The project file's folder as a prefix ("" for the working folder).
std::string projectFolder(const std::string& projectPath)
{
#ifdef _WIN32
    const std::size_t slash = projectPath.find_last_of("/\\");
#else
    const std::size_t slash = projectPath.rfind('/');
#endif
    return slash == std::string::npos ? std::string() : projectPath.substr(0, slash + 1);
}

// The project file is in the working folder: its relative lines name the same files either way.
// Folders are compared, not files: Windows drops a file name's trailing spaces when it makes a
// relative path absolute, and not in a path that is absolute already.
bool inWorkingFolder(const std::string& projectPath)
{
    const std::string folder = projectFolder(projectPath);
    if (folder.empty())
        return true;
    std::error_code ec;
    const fs::path x = (fs::absolute(fs::u8path(folder), ec) / "").lexically_normal();
    const fs::path y = (fs::current_path(ec) / "").lexically_normal();
    return x == y;
}

// The path without its "." components ("a/./b" is "a/b"), byte for byte: a name that is not
// UTF-8 stays as it is, where a file-system path would take it through the code page on Windows.
std::string withoutDotComponents(const std::string& path)
{
    std::string out;
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string_view part(path.data() + from, slash - from);
        if (part != ".")
            out.append(part).append(slash < path.size() ? "/" : "");
        from = slash + 1;
    }
    return out;
}

// A relative line names a picture in the working folder, as it always has; a project moved with
// its pictures still opens when the working folder has no such file, from beside the project.
// Empty `why` unless the picture is in neither place, and then it names both.
std::string locatePicture(const std::string& line, const std::string& projectPath, std::size_t lineNo,
                          std::string& why)
{
    const std::string beside = projectFolder(projectPath) + line;
    if (!isRelative(line) || exists(line) || inWorkingFolder(projectPath))
        return line;
    if (exists(beside))
        return beside;
    why = "the picture of line " + std::to_string(lineNo) + " of '" + projectPath +
          "' is neither in the working folder ('" + line + "') nor beside the project file ('" +
          withoutDotComponents(beside) + "')";
    return line;
}

} // namespace

ProjectPictures readProject(const std::string& projectPath)
{
    ProjectPictures project;
    std::vector<std::string> lines;
    std::string why = pictureNotProject(projectPath);
    if (why.empty() && readLines(projectPath, lines, &why))
        why = binaryNotProject(projectPath, lines);
    if (!why.empty()) {
        project.errors = {why, why};
        return project;
    }
    for (std::size_t k = 0; k < 2; ++k) {
        const std::string where = " of '" + projectPath + "'";
        if (k >= lines.size())
            project.errors[k] = "no line " + std::to_string(k + 1) + where + " (it holds " +
                                std::to_string(lines.size()) + ")";
        else if (lines[k].empty())
            project.errors[k] = "no picture named on line " + std::to_string(k + 1) + where;
        else
            project.paths[k] = locatePicture(projectLinePath(lines[k]), projectPath, k + 1, project.errors[k]);
    }
    return project;
}

} // namespace analysis::rundir
