// SPDX-License-Identifier: GPL-3.0-or-later
// Process ids, for temporary file names that say which process wrote them.
#pragma once

namespace analysis::rundir::processid {

// This process's id.
unsigned long current();

// True when a process with this id runs (also when it belongs to another user). An id that no
// longer names a process gives false; so does 0.
bool runs(unsigned long pid);

} // namespace analysis::rundir::processid
