// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/BundleFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace {

QSet<QString> bundleNames()
{
    QSet<QString> names;
    for (const std::string& name : analysis::results::bundleFileNamesWithEdits())
        names.insert(QString::fromStdString(name));
    return names;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Messages are put together as QString: GCC 12 warns wrongly about literal + std::string.
QString quoted(const QString& path)
{
    return QLatin1Char('\'') + QDir::toNativeSeparators(path) + QLatin1Char('\'');
}

// Writes one file of the new bundle; `shownAs` is where it will end up.
QString writeFile(const QString& path, const std::string& bytes, const QString& shownAs)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write ") + quoted(shownAs) + QStringLiteral(": ") + file.errorString();
    const auto size = static_cast<qint64>(bytes.size());
    const bool written = file.write(bytes.data(), size) == size && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError)
        return QStringLiteral("cannot write ") + quoted(shownAs) + QStringLiteral(": ") + file.errorString();
    return {};
}

// Moves the named entries from one folder to another; on failure the ones moved go back.
bool moveEntries(const QStringList& names, const QString& from, const QString& to, QString& why)
{
    QStringList moved;
    for (const QString& name : names) {
        if (!QDir().rename(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) {
            why = QStringLiteral("cannot move ") + quoted(from + QLatin1Char('/') + name) +
                  QStringLiteral(" into the new bundle");
            for (const QString& back : moved)
                QDir().rename(to + QLatin1Char('/') + back, from + QLatin1Char('/') + back);
            return false;
        }
        moved << name;
    }
    return true;
}

// The swap: the old folder steps aside, the new one takes its name, the old one is removed.
QString swapIn(const QString& fresh, const QString& folder)
{
    const QString cannotRename = QStringLiteral("cannot rename the new bundle into ") + quoted(folder);
    if (!QFileInfo::exists(folder))
        return QDir().rename(fresh, folder) ? QString() : cannotRename;

    const QSet<QString> bundle = bundleNames();
    QStringList kept;
    for (const QString& name : entriesOf(folder))
        if (!bundle.contains(name))
            kept << name;
    QString why;
    if (!moveEntries(kept, folder, fresh, why))
        return why;
    const QString old = fresh + QStringLiteral(".old");
    if (!QDir().rename(folder, old)) {
        moveEntries(kept, fresh, folder, why);
        return QStringLiteral("cannot move the previous bundle ") + quoted(folder) + QStringLiteral(" aside");
    }
    if (!QDir().rename(fresh, folder)) {
        QDir().rename(old, folder);
        moveEntries(kept, fresh, folder, why);
        return cannotRename;
    }
    QDir(old).removeRecursively();
    return {};
}

} // namespace

bool holdsBundle(const QString& folder)
{
    const QDir dir(folder);
    for (const std::string& name : analysis::results::bundleFileNamesWithEdits())
        if (QFileInfo::exists(dir.filePath(QString::fromStdString(name))))
            return true;
    return false;
}

namespace {

QString writeBundle(const QString& folder, const std::vector<analysis::results::BundleFile>& files)
{
    const QFileInfo target(QDir::cleanPath(QDir(folder).absolutePath()));
    if (target.exists() && !target.isDir())
        return quoted(folder) + QStringLiteral(" is not a folder");
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        return QStringLiteral("cannot create the folder ") + quoted(parent);

    // Beside the folder, so that the swap is a rename on the same disk.
    QTemporaryDir fresh(parent + QLatin1Char('/') + target.fileName() + QStringLiteral(".graniva-XXXXXX"));
    if (!fresh.isValid())
        return QStringLiteral("cannot create a folder beside ") + quoted(folder) + QStringLiteral(": ") +
               fresh.errorString();
    for (const analysis::results::BundleFile& file : files) {
        const QString name = QString::fromStdString(file.name);
        const QString why = writeFile(fresh.filePath(name), file.bytes, QDir(folder).filePath(name));
        if (!why.isEmpty())
            return why;
    }
    const QString why = swapIn(fresh.path(), target.absoluteFilePath());
    if (why.isEmpty()) {
        fresh.setAutoRemove(false); // it is the folder now
        return why;
    }
    // Files of the user's that could not be moved back are never removed with it.
    const QSet<QString> bundle = bundleNames();
    for (const QString& name : entriesOf(fresh.path()))
        if (!bundle.contains(name)) {
            fresh.setAutoRemove(false);
            return why + QStringLiteral("; the folder's other files are in ") + quoted(fresh.path());
        }
    return why;
}

} // namespace

std::string writeBundleFolder(const QString& folder, const std::vector<analysis::results::BundleFile>& files)
{
    return writeBundle(folder, files).toStdString();
}
