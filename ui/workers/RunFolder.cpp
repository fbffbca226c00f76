// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workers/RunFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include "analysis/rundir/RunFiles.h"
#include "ui/base/CorePath.h"

namespace {

// One name per working folder however it is reached (links resolved).
QString folderKey(const QString& workingFolder)
{
    const QString canonical = QFileInfo(workingFolder).canonicalFilePath();
    const QString key = canonical.isEmpty() ? QDir(workingFolder).absolutePath() : canonical;
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

std::string RunFolder::lockPath(const std::string& workingFolder)
{
    const QString name = QStringLiteral("graniva-res-%1.lock").arg(folderKey(QFile::decodeName(workingFolder.c_str())));
    return corePath(QDir::temp().filePath(name));
}

RunFolder::RunFolder()
    : lock_(std::make_unique<QLockFile>(QFile::decodeName(lockPath(corePath(QDir::currentPath())).c_str())))
{
    // Only a lock whose process has gone is taken over, however old.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        dir_ = analysis::rundir::kRunDir;
        return;
    }
    lock_.reset();
    private_ = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("graniva-run-XXXXXX")));
    // Never ./res/ as a fallback: a folder that could not be made is one the workers cannot write
    // into, and their write error says so.
    dir_ = private_->isValid() ? corePath(private_->path()) + "/"
                               : corePath(QDir::temp().filePath(QStringLiteral("graniva-run-unavailable"))) + "/";
}

RunFolder::~RunFolder() = default;
