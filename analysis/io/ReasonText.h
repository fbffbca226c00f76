// SPDX-License-Identifier: GPL-3.0-or-later
// The reasons the core gives for a failure (a picture that cannot be read, a project file that
// names no picture, a file that cannot be written) are written in English, from a fixed set of
// phrases around the names they quote ('name'). In French each phrase is replaced by its French
// wording, the quotes become « », the spaces before : and ; no-break ones; the names stay as
// they are. A message shown or printed in French is then French throughout.
#pragma once

#include <string>
#include <string_view>

#include "analysis/io/Language.h"

namespace analysis::io {

std::string reasonText(std::string_view englishReason, Language language);

} // namespace analysis::io
