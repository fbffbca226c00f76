// SPDX-License-Identifier: GPL-3.0-or-later
// graniva-cli synth: a picture with a known answer.
#pragma once

#include <string>
#include <vector>

namespace cli {

int synthCommand(const std::vector<std::string>& args);

} // namespace cli
