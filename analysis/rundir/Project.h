// SPDX-License-Identifier: GPL-3.0-or-later
// Project files: line 1 the picture before rain, line 2 the picture after. One reader for the
// window, graniva-cli and batch.
#pragma once

#include <array>
#include <string>

namespace analysis::rundir {

struct ProjectPictures {
    std::array<std::string, 2> paths;  // as UTF-8 where the platform needs it (see readProject)
    std::array<std::string, 2> errors; // why a picture has no path (or none that exists); empty when it has one

    bool complete() const { return errors[0].empty() && errors[1].empty(); }
};

// Lines are read whole whatever their length; LF or CRLF is taken off and nothing else. A line
// is a path as bytes: on Linux the bytes are kept as they are, so a Latin-1 line from an ANSI
// editor still names its file; on Windows, where file names go through UTF-8, a line that is not
// valid UTF-8 is decoded as Latin-1. Relative paths are relative to the working directory; when
// no file is there, the path beside the project file is taken if a file is there, and when
// neither exists the picture's error names both places (its path stays the line as read).
// A file that cannot be read, a missing line or an empty line give that picture's error, which
// names the project file; a file that is a picture or holds binary data gives both the error
// that it is not a project file.
ProjectPictures readProject(const std::string& projectPath);

// The path of line `lineNo` as the platform opens it (see readProject).
std::string projectLinePath(const std::string& line);

} // namespace analysis::rundir
