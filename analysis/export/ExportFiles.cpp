// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/export/ExportFiles.h"

#include <stdexcept>

#include "analysis/export/GrainsGeoJson.h"
#include "analysis/export/OverlayPicture.h"
#include "analysis/io/Paths.h"
#include "analysis/rundir/RunFiles.h"
#include "image/GeoTiff.h"
#include "image/LabelTiff.h"
#include "image/PictureDecoder.h"
#include "image/PngWriter.h"

namespace analysis::exports {

std::string exportFileName(int picture, ExportFile file)
{
    // Any number other than 2 gets the prefix of picture 1.
    const std::string prefix = picture == 2 ? "2-" : "1-";
    switch (file) {
    case ExportFile::Outlines:
        return prefix + "grains.geojson";
    case ExportFile::Overlay:
        return prefix + "overlay.png";
    case ExportFile::Labels:
        // Labels leaves the switch for the return after it, so the function returns a name on
        // every path.
        break;
    }
    return prefix + "labels.tif";
}

bool writeExport(const std::string& dir, int picture, const std::string& photoPath, const LabelImage& labels,
                 const std::vector<measure::Grain>& grains, const ExportOptions& options, std::string& error)
{
    const auto pathOf = [&](ExportFile f) {
        return io::joinPath(dir, exportFileName(picture, f), io::Separator::Always);
    };
    ImgCouleur photo;
    // Decoding, the size check and the making of the outlines all come before the first write, so
    // a failure in any of them leaves the folder as it was.
    if (!decodePicture(photoPath.c_str(), photo, &error))
        return false;
    if (photo.width != labels.width || photo.height != labels.height) {
        error = "'" + photoPath + "' is not the picture these grains were found in (its size differs)";
        return false;
    }
    std::string json;
    // grainsGeoJson throws when a label has no row in the table; the exception becomes the error
    // text here, so callers have only the returned false to handle.
    try {
        json = grainsGeoJson(labels, grains, {photoPath, options.scaleMmPerPx, geoTiffReference(photoPath.c_str())});
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    if (!rundir::writeFileAtomic(pathOf(ExportFile::Outlines), json, &error))
        return false;
    json = std::string();
    const ImgCouleur overlay = overlayPicture(photo, labels, grains, options.ids);
    photo = ImgCouleur();
    // The files are written in the order outlines, overlay, labels, and && stops at the first
    // failure. Files written before it stay in the folder: when the overlay fails, the new
    // outlines are there but the labels are not attempted.
    return rundir::writeAtomicWith(
               pathOf(ExportFile::Overlay),
               [&](const char* tmp, std::string& why) { return writePng(tmp, overlay, why); }, &error) &&
           rundir::writeAtomicWith(
               pathOf(ExportFile::Labels),
               [&](const char* tmp, std::string& why) { return writeLabelTiff(tmp, labels, why); }, &error);
}

} // namespace analysis::exports
