// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/StatusText.h"

#include <QFontMetrics>

#include "analysis/io/TextOut.h"
#include "ui/i18n/UiLanguage.h"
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

// The paths a reason quotes ('...') shortened in their middle, like the file's: a reason may name
// other places (a picture looked for in two folders).
std::string quotedPathsShortened(const std::string& reason, std::size_t pathChars)
{
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = reason.find('\'', at);
        const std::size_t close = open == std::string::npos ? open : reason.find('\'', open + 1);
        if (close == std::string::npos)
            return out.append(reason, at);
        out.append(reason, at, open + 1 - at);
        out += analysis::io::printableLine(std::string_view(reason).substr(open + 1, close - open - 1), pathChars);
        out += '\'';
        at = close + 1;
    }
}

QString failureLine(const std::string& file, const std::string& reason, std::size_t pathChars)
{
    const std::string why = analysis::io::printableLine(quotedPathsShortened(withoutFileName(reason, file), pathChars));
    return texts::errorLoading(QString::fromStdString(analysis::io::printableLine(file, pathChars)), uilang::reasonText(why));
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
    // A reason that names other places (a picture looked for in two folders) may still be too
    // wide: its middle goes. Any other reason stays whole.
    const bool namesOtherPlaces = withoutFileName(reason, file).find('\'') != std::string::npos;
    if (namesOtherPlaces && metrics.horizontalAdvance(line) > width)
        return metrics.elidedText(line, Qt::ElideMiddle, width);
    return line;
}
