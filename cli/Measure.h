// SPDX-License-Identifier: GPL-3.0-or-later
// graniva-cli measure: one picture alone through the chain; its figures as text or as the
// picture's object of analyse --json.
#pragma once

#include <string>
#include <vector>

namespace cli {

int measureCommand(const std::vector<std::string>& args);

} // namespace cli
