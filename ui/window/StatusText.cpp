// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/StatusText.h"

#include <QFontMetrics>

#include "analysis/io/TextOut.h"
#include "ui/window/Texts.h"

namespace {

// The core's reasons quote the file they are about; the line names it once, in front, and
// "cannot open" goes without saying after "Error when loading".
std::string withoutFileName(std::string reason, const std::string& file)
{
    if (file.empty())
        return reason;
    const std::string quoted = "'" + file + "'";
    const std::string cannotOpen = "cannot open " + quoted + ": ";
    if (reason.compare(0, cannotOpen.size(), cannotOpen) == 0)
        reason.erase(0, cannotOpen.size());
    for (std::size_t at; (at = reason.find(quoted)) != std::string::npos;)
        reason.replace(at, quoted.size(), "the file");
    return reason;
}

QString failureLine(const std::string& file, const std::string& reason, std::size_t pathChars)
{
    return QString::fromLatin1(texts::kErrorLoading) +
           QString::fromStdString(analysis::io::printableLine(file, pathChars)) + QStringLiteral(": ") +
           QString::fromStdString(analysis::io::printableLine(withoutFileName(reason, file)));
}

} // namespace

QString loadingErrorText(const std::string& file, const std::string& reason)
{
    return failureLine(file, reason, kStatusPathChars);
}

QString loadingErrorText(const std::string& file, const std::string& reason, const QFontMetrics& metrics,
                         int width)
{
    QString line = failureLine(file, reason, kStatusPathChars);
    for (std::size_t chars = kStatusPathChars - 1; chars >= kStatusPathMinChars && metrics.horizontalAdvance(line) > width;
         --chars)
        line = failureLine(file, reason, chars);
    return line;
}
