/*
 * Takes the first two lines of a project file as the paths of its two pictures. Each of the two
 * slots ends with either a path or an error, and lines past the second are ignored.
 */
#include "analysis/Project.h"

#include <vector>

#include "analysis/RunFiles.h"
#include "analysis/TextOut.h"

namespace analysis {

std::string projectLinePath(const std::string& line)
{
#ifdef _WIN32
    // Only a line that is not valid UTF-8 is converted, so one that already is stays unchanged.
    if (!textout::isValidUtf8(line))
        return textout::latin1ToUtf8(line);
#endif
    return line;
}

ProjectPictures readProject(const std::string& projectPath)
{
    ProjectPictures project;
    std::vector<std::string> lines;
    std::string why;
    if (!runfiles::readLines(projectPath, lines, &why)) {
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

} // namespace analysis
