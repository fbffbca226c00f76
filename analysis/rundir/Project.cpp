// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/rundir/Project.h"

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
            project.paths[k] = projectLinePath(lines[k]);
    }
    return project;
}

} // namespace analysis::rundir
