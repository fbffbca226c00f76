// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QString>

#include <climits>
#include <optional>
#include <vector>

#include "analysis/chain/ChainParamsLimits.h"

namespace {

// The INI format is named explicitly so that the settings are a file on every platform, rather
// than the registry on Windows.
QSettings openSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("graniva"), QStringLiteral("graniva"));
}

// The slash makes the prefix a section of the INI file: "picture1/element" is the key element
// under [picture1].
QString group(int picture)
{
    return QStringLiteral("picture%1/").arg(picture);
}

// The region of interest as stored: "[[x,y],...]" in the picture's pixels; empty for none.
QString roiText(const std::vector<morpho::PolygonPoint>& roi)
{
    if (roi.empty())
        return {};
    QJsonArray corners;
    for (const morpho::PolygonPoint& p : roi)
        corners.append(QJsonArray{p.x, p.y});
    return QString::fromUtf8(QJsonDocument(corners).toJson(QJsonDocument::Compact));
}

// None for text that is not an array of [x, y] number pairs.
std::optional<std::vector<morpho::PolygonPoint>> roiFromText(const QString& text)
{
    // Blank text is a valid answer, no region, and differs from none, which means unreadable text
    // and makes readPicture() use the default region.
    if (text.trimmed().isEmpty())
        return std::vector<morpho::PolygonPoint>{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return std::nullopt;
    std::vector<morpho::PolygonPoint> roi;
    for (const QJsonValue& corner : document.array()) {
        // toArray() gives an empty array for anything that is not one, so the size test refuses it
        // too. One bad corner refuses the whole region: "[[0,0],[5]]" gives none, not a region of
        // one corner.
        const QJsonArray xy = corner.toArray();
        if (xy.size() != 2 || !xy[0].isDouble() || !xy[1].isDouble())
            return std::nullopt;
        roi.push_back({xy[0].toDouble(), xy[1].toDouble()});
    }
    return roi;
}

// A value with commas typed into the file by hand, unquoted, reads back as a list.
QString textValue(const QSettings& s, const QString& key)
{
    // Unquoted, [[0,0],[5,0]] is read as the four strings "[[0", "0]", "[5" and "0]]"; joining
    // them with commas restores the text for roiFromText().
    const QVariant value = s.value(key);
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

// A missing key arrives as empty text and gives none, as does any other word; the caller then uses
// the default.
std::optional<bool> edgeGrainsFromText(const QString& text)
{
    if (text == QLatin1String("include"))
        return true;
    if (text == QLatin1String("exclude"))
        return false;
    return std::nullopt;
}

// A stored whole number, or one the chain refuses (below every range) when the text is not a
// number or not an int: a hand-edited file falls back rather than wraps.
int storedInt(const QSettings& s, const QString& key, int fallback)
{
    const QVariant value = s.value(key);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const qlonglong v = value.toLongLong(&ok);
    // Without the bounds, 4294967303 would typically wrap to 7 and pass for a valid setting.
    return ok && v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : INT_MIN;
}

// There are two kinds of fallback. A missing key, an unknown detector name or an unreadable region
// takes its own default and the rest is kept. A value the chain refuses discards everything read
// for this picture, region included.
analysis::chain::ChainParams readPicture(const QSettings& s, int picture)
{
    const analysis::chain::ChainParams defaults = analysis::chain::workerParams(picture);
    analysis::chain::ChainParams p = defaults;
    const QString g = group(picture);
    // Kept signed until it has been checked: the field is unsigned, and INT_MIN converted to it
    // would become a large positive number.
    const int threshold =
        storedInt(s, g + QStringLiteral("tophat_threshold"), static_cast<int>(defaults.topHatThreshold));
    p.element = storedInt(s, g + QStringLiteral("element"), defaults.element);
    p.levelOffset = storedInt(s, g + QStringLiteral("level_offset"), defaults.levelOffset);
    p.dilate = s.value(g + QStringLiteral("dilate"), defaults.dilate).toBool();
    p.split = s.value(g + QStringLiteral("split"), defaults.split).toBool();
    p.minGrainPx = storedInt(s, g + QStringLiteral("min_grain_px"), defaults.minGrainPx);
    const std::string detector =
        s.value(g + QStringLiteral("detector"), QString::fromLatin1(analysis::chain::detectorName(defaults.detector)))
            .toString()
            .toStdString();
    p.detector = analysis::chain::detectorNamed(detector).value_or(defaults.detector);
    p.grainMinPx = storedInt(s, g + QStringLiteral("grain_min_px"), defaults.grainMinPx);
    p.grainMaxPx = storedInt(s, g + QStringLiteral("grain_max_px"), defaults.grainMaxPx);
    p.includeEdgeGrains = edgeGrainsFromText(s.value(g + QStringLiteral("edge_grains")).toString())
                              .value_or(defaults.includeEdgeGrains);
    p.roi = roiFromText(textValue(s, g + QStringLiteral("roi"))).value_or(defaults.roi);
    // A file edited by hand may hold what the chain refuses: the same rule as the parameter
    // file's, and the picture's defaults instead.
    const bool thresholdValid = analysis::chain::invalidValue(analysis::chain::kTopHatThreshold, threshold).empty();
    p.topHatThreshold = thresholdValid ? static_cast<unsigned>(threshold) : defaults.topHatThreshold;
    // The threshold's own result is needed here as well: a refused one was just replaced by its
    // default, so the parameters could otherwise pass.
    return thresholdValid && analysis::chain::invalidChainParams(p).empty() ? p : defaults;
}

void writePicture(QSettings& s, const analysis::chain::ChainParams& p)
{
    // The section comes from the parameters' worker number, not from their place in the array. Two
    // pictures with the same number would overwrite each other.
    const QString g = group(p.worker);
    s.setValue(g + QStringLiteral("tophat_threshold"), p.topHatThreshold);
    s.setValue(g + QStringLiteral("element"), p.element);
    s.setValue(g + QStringLiteral("level_offset"), p.levelOffset);
    s.setValue(g + QStringLiteral("dilate"), p.dilate);
    s.setValue(g + QStringLiteral("split"), p.split);
    s.setValue(g + QStringLiteral("min_grain_px"), p.minGrainPx);
    s.setValue(g + QStringLiteral("detector"), QString::fromLatin1(analysis::chain::detectorName(p.detector)));
    s.setValue(g + QStringLiteral("grain_min_px"), p.grainMinPx);
    s.setValue(g + QStringLiteral("grain_max_px"), p.grainMaxPx);
    s.setValue(g + QStringLiteral("edge_grains"), p.includeEdgeGrains ? QStringLiteral("include") : QStringLiteral("exclude"));
    s.setValue(g + QStringLiteral("roi"), roiText(p.roi));
}

} // namespace

// With separate settings, returns its argument unchanged. Otherwise the second picture becomes a
// copy of the first that keeps two things of its own: worker number 2, which writePicture() uses
// to choose the section, and its region, which must be read before the copy replaces it.
UiSettings normalised(UiSettings settings)
{
    if (settings.sameForBoth) {
        analysis::chain::ChainParams second = settings.params.pictures[0];
        second.worker = 2;
        second.roi = settings.params.pictures[1].roi;
        settings.params.pictures[1] = second;
    }
    return settings;
}

UiSettings loadSettings()
{
    const QSettings s = openSettings();
    UiSettings settings;
    settings.params.pictures = {readPicture(s, 1), readPicture(s, 2)};
    bool ok = false;
    // A missing key leaves ok false, so the scale stays unset.
    const double scale = s.value(QStringLiteral("scale_mm_per_px")).toDouble(&ok);
    if (ok && analysis::chain::usableScale(scale))
        settings.params.scaleMmPerPx = scale;
    settings.sameForBoth = s.value(QStringLiteral("same_for_both"), false).toBool();
    // If the file says "same for both" but its two sections differ, the first picture's values
    // win.
    return normalised(settings);
}

void storeSettings(const UiSettings& settings)
{
    QSettings s = openSettings();
    const UiSettings n = normalised(settings);
    writePicture(s, n.params.pictures[0]);
    writePicture(s, n.params.pictures[1]);
    // With no scale the key must be removed, or the previous one would come back at the next load.
    if (n.params.scaleMmPerPx)
        s.setValue(QStringLiteral("scale_mm_per_px"), *n.params.scaleMmPerPx);
    else
        s.remove(QStringLiteral("scale_mm_per_px"));
    s.setValue(QStringLiteral("same_for_both"), n.sameForBoth);
    s.sync();
}
