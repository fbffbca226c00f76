// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/base/CorePath.h"

#include <QFile>

std::string corePath(const QString& path)
{
#ifdef _WIN32
    // toUtf8 gives the same bytes under every Windows code page, unlike encodeName.
    return path.toUtf8().toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}
