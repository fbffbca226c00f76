// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/GeoTiff.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "image/TiffFile.h"

namespace {

constexpr ttag_t kModelPixelScaleTag = 33550;
constexpr ttag_t kModelTiepointTag = 33922;
constexpr ttag_t kModelTransformationTag = 34264;
constexpr ttag_t kGeoKeyDirectoryTag = 34735;

// GeoKeys and values of the GeoTIFF standard (EPSG codes for the units).
constexpr std::uint16_t kModelTypeKey = 1024;
constexpr std::uint16_t kRasterTypeKey = 1025;
constexpr std::uint16_t kRasterPixelIsPoint = 2;
constexpr std::uint16_t kGeographicTypeKey = 2048;
constexpr std::uint16_t kProjectedCsKey = 3072;
constexpr std::uint16_t kProjLinearUnitsKey = 3076;
constexpr std::uint16_t kModelTypeGeographic = 2;
constexpr std::uint16_t kModelTypeProjected = 1;
constexpr std::uint16_t kUnitMetre = 9001;

// A key's value when it is stored in the directory itself (tag location 0), as short values are.
std::optional<std::uint16_t> geoKey(const std::uint16_t* dir, std::uint16_t count, std::uint16_t key)
{
    if (count < 4)
        return std::nullopt;
    const unsigned keys = dir[3];
    for (unsigned k = 0; k < keys && 4u + 4u * k + 3u < count; ++k) {
        const std::uint16_t* e = dir + 4 + 4 * k;
        if (e[0] == key && e[1] == 0 && e[2] == 1)
            return e[3];
    }
    return std::nullopt;
}

// The WGS 84 UTM zones (EPSG 32601-32660 north, 32701-32760 south), in metres by definition.
bool isWgs84Utm(std::uint16_t code)
{
    return (code >= 32601 && code <= 32660) || (code >= 32701 && code <= 32760);
}

// Four significant digits: an orthophoto's pixel size is not known better than that (the sample
// orthophoto states 0.00120037196 m for 1.2 mm), and the value offered reads back the same when
// typed as --scale or in the window, so both give the same figures.
double tidy(double mm)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", mm);
    return std::strtod(text, nullptr);
}

GeoPixelSize refused(GeoPixelSize::Kind kind, std::string reason)
{
    GeoPixelSize out;
    out.kind = kind;
    out.reason = std::move(reason);
    return out;
}

// Metres, refused or unknown, from the model type and the units the keys give.
GeoPixelSize fromUnits(const std::uint16_t* dir, std::uint16_t count, double sx, double sy)
{
    const std::optional<std::uint16_t> model = geoKey(dir, count, kModelTypeKey);
    const std::optional<std::uint16_t> linear = geoKey(dir, count, kProjLinearUnitsKey);
    const std::optional<std::uint16_t> crs = geoKey(dir, count, kProjectedCsKey);
    if (model == kModelTypeGeographic)
        return refused(GeoPixelSize::Kind::NotMetres, "its pixel size is an angle (geographic coordinates), not a length");
    bool metres = false;
    if (linear)
        metres = *linear == kUnitMetre;
    else if (model == kModelTypeProjected && crs && isWgs84Utm(*crs))
        metres = true;
    else
        return refused(GeoPixelSize::Kind::UnknownUnits, "it does not say in which units its pixel size is");
    if (!metres)
        return refused(GeoPixelSize::Kind::NotMetres,
                       "its pixel size is in units other than metres (EPSG unit " + std::to_string(*linear) + ")");
    if (std::fabs(sx - sy) > 1e-9 * std::fmax(sx, sy))
        return refused(GeoPixelSize::Kind::NotSquare, "its pixels are not square");
    GeoPixelSize out;
    out.kind = GeoPixelSize::Kind::Millimetres;
    out.mmPerPixel = tidy(sx * 1000.0);
    return out;
}

bool isTiffFile(const char* path)
{
    unsigned char head[4] = {};
    std::string error;
    fileio::FilePtr f = fileio::open(path, "rb", error);
    return f && std::fread(head, 1, 4, f.get()) == 4 && tiffreader::looksLikeTiff(head, 4);
}

template <typename T>
bool tagArray(TIFF* tif, ttag_t tag, std::uint16_t minCount, const T*& values)
{
    std::uint16_t count = 0;
    values = nullptr;
    return TIFFGetField(tif, tag, &count, &values) && values && count >= minCount;
}

bool allFinite(const double* v, int n)
{
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(v[k]))
            return false;
    return true;
}

// The 4 x 4 matrix, row by row: its first two rows map (x, y, z, 1) to the map's x and y.
std::optional<GeoReference> fromTransformation(const double* m)
{
    if (!allFinite(m, 8))
        return std::nullopt;
    GeoReference r;
    r.a = m[0], r.b = m[1], r.c = m[3];
    r.d = m[4], r.e = m[5], r.f = m[7];
    return r;
}

// A tie point (I, J, K, X, Y, Z) and the pixel scale: the map's y grows up, rows down.
std::optional<GeoReference> fromTiepoint(const double* tie, const double* scale)
{
    if (!allFinite(tie, 6) || !allFinite(scale, 2) || scale[0] == 0 || scale[1] == 0)
        return std::nullopt;
    GeoReference r;
    r.a = scale[0];
    r.e = -scale[1];
    r.c = tie[3] - tie[0] * scale[0];
    r.f = tie[4] + tie[1] * scale[1];
    return r;
}

} // namespace

std::optional<GeoReference> geoTiffReference(const char* path)
{
    if (!isTiffFile(path))
        return std::nullopt;
    std::string error;
    const std::unique_ptr<tiffreader::TiffFile> f = tiffreader::TiffFile::openFile(path, error);
    if (!f)
        return std::nullopt;
    TIFF* tif = f->handle();
    std::optional<GeoReference> r;
    const double* matrix = nullptr;
    const double* tie = nullptr;
    const double* scale = nullptr;
    if (tagArray(tif, kModelTransformationTag, 16, matrix))
        r = fromTransformation(matrix);
    else if (tagArray(tif, kModelTiepointTag, 6, tie) && tagArray(tif, kModelPixelScaleTag, 2, scale))
        r = fromTiepoint(tie, scale);
    if (!r)
        return std::nullopt;
    const std::uint16_t* keys = nullptr;
    std::uint16_t keyCount = 0;
    if (TIFFGetField(tif, kGeoKeyDirectoryTag, &keyCount, &keys) && keys) {
        if (geoKey(keys, keyCount, kRasterTypeKey) == kRasterPixelIsPoint) {
            // The tie point is a pixel's centre: the corner lies half a pixel up and left.
            r->c -= 0.5 * (r->a + r->b);
            r->f -= 0.5 * (r->d + r->e);
        }
        const std::optional<std::uint16_t> projected = geoKey(keys, keyCount, kProjectedCsKey);
        const std::optional<std::uint16_t> geographic = geoKey(keys, keyCount, kGeographicTypeKey);
        // 32767 is "user-defined", not an EPSG code.
        if (projected && *projected != 32767)
            r->epsg = *projected;
        else if (geographic && *geographic != 32767)
            r->epsg = *geographic;
    }
    return r;
}

GeoPixelSize geoTiffPixelSize(const char* path)
{
    {
        unsigned char head[4] = {};
        std::string error;
        fileio::FilePtr f = fileio::open(path, "rb", error);
        if (!f || std::fread(head, 1, 4, f.get()) != 4 || !tiffreader::looksLikeTiff(head, 4))
            return {};
    }
    std::string error;
    const std::unique_ptr<tiffreader::TiffFile> f = tiffreader::TiffFile::openFile(path, error);
    if (!f)
        return {};
    std::uint16_t scaleCount = 0;
    const double* scale = nullptr;
    if (!TIFFGetField(f->handle(), kModelPixelScaleTag, &scaleCount, &scale) || !scale || scaleCount < 2)
        return {};
    const double sx = scale[0], sy = scale[1];
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0 || sy <= 0)
        return refused(GeoPixelSize::Kind::UnknownUnits, "its pixel size is not a positive number");
    std::uint16_t keyCount = 0;
    const std::uint16_t* keys = nullptr;
    if (!TIFFGetField(f->handle(), kGeoKeyDirectoryTag, &keyCount, &keys) || !keys)
        keyCount = 0;
    return fromUnits(keys, keyCount, sx, sy);
}
