// SPDX-License-Identifier: GPL-3.0-or-later
// The two languages the program writes in.
#pragma once

namespace analysis::io {

enum class Language { French, English };

} // namespace analysis::io
