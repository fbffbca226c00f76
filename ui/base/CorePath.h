// SPDX-License-Identifier: GPL-3.0-or-later
// Paths from the interface (file dialogs, folders to save into) as the bytes the core opens.
#pragma once

#include <QString>

#include <string>

// UTF-8 on Windows, where the core opens names through the wide API; the file system's own
// encoding elsewhere.
std::string corePath(const QString& path);
