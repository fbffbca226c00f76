// SPDX-License-Identifier: GPL-3.0-or-later
// graniva-cli batch: many pairs in one command, resumable, sharded for a cluster engine.
#pragma once

#include <string>
#include <vector>

namespace cli {

int batchCommand(const std::vector<std::string>& args);

} // namespace cli
