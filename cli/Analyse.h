// SPDX-License-Identifier: GPL-3.0-or-later
// graniva-cli analyse: both pictures of a project (or two pictures) through the chain.
#pragma once

#include <string>
#include <vector>

namespace cli {

int analyseCommand(const std::vector<std::string>& args);

} // namespace cli
