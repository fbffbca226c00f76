// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a picture's grains: the GeoJSON read back with a JSON parser and rasterised by the
// pixel-centre rule gives the label picture exactly (small hard cases, map coordinates, and the
// chain's result on the sample picture), its properties are the grain table's rows; the overlay
// PNG is the photograph with outline pixels exactly on the grains' boundaries; the files are
// written under their names, or not at all.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "LabelRows.h"
#include "PolygonRaster.h"
#include "TempDir.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/export/ExportFiles.h"
#include "analysis/export/GrainsGeoJson.h"
#include "analysis/export/OverlayPicture.h"
#include "analysis/results/GrainsCsv.h"
#include "image/PictureDecoder.h"
#include "image/PngWriter.h"

namespace {

using analysis::measure::Grain;
using Inverse = std::function<fixture::PointD(double, double)>;

using fixture::labelsFromRows;

// A table with a row per label: its id and pixel count (the rest stays 0).
std::vector<Grain> tableOf(const LabelImage& labels)
{
    std::vector<Grain> grains;
    for (std::size_t i = 0; i < labels.pixelCount(); ++i)
        if (const std::uint32_t id = labels.data[i]) {
            if (grains.size() < id)
                grains.resize(id);
            grains[id - 1].id = static_cast<int>(id);
            ++grains[id - 1].area;
        }
    return grains;
}

std::vector<std::uint32_t> pixels(const LabelImage& labels)
{
    return std::vector<std::uint32_t>(labels.data, labels.data + labels.pixelCount());
}

// Each polygon of each feature filled on its own; every ring checked as GeoJSON wants it: closed,
// outer rings counter-clockwise (positive area in the file's numbers), holes clockwise.
fixture::LabelRaster rasterise(const nlohmann::json& doc, int w, int h, const Inverse& toPixels)
{
    fixture::LabelRaster raster(w, h);
    for (const nlohmann::json& f : doc.at("features")) {
        const nlohmann::json& geometry = f.at("geometry");
        if (geometry.is_null())
            continue;
        std::vector<nlohmann::json> polygons;
        if (geometry.at("type") == "Polygon")
            polygons.push_back(geometry.at("coordinates"));
        else
            for (const nlohmann::json& p : geometry.at("coordinates"))
                polygons.push_back(p);
        for (const nlohmann::json& p : polygons) {
            std::vector<fixture::RingD> rings;
            for (std::size_t r = 0; r < p.size(); ++r) {
                fixture::RingD file, px;
                for (const nlohmann::json& point : p[r]) {
                    file.emplace_back(point[0].get<double>(), point[1].get<double>());
                    px.push_back(toPixels(point[0].get<double>(), point[1].get<double>()));
                }
                EXPECT_EQ(file.front(), file.back()) << "ring not closed, feature " << f.at("id");
                EXPECT_EQ(fixture::doubleArea(file) > 0, r == 0) << "ring " << r << " of feature " << f.at("id");
                rings.push_back(px);
            }
            raster.fill(rings, f.at("id").get<std::uint32_t>());
        }
    }
    return raster;
}

fixture::PointD same(double x, double y)
{
    return {x, y};
}

struct JsonCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<const char*> types; // geometry type per id
};

TEST(GeoJsonExport, HardCasesComeBackFromTheFileExactly)
{
    const JsonCase cases[] = {
        {"hole", {"111", "1.1", "111"}, {"Polygon"}},
        {"parts touching at a corner", {"1..", ".1.", "..2"}, {"MultiPolygon", "Polygon"}},
        {"hole touching the outside at a corner", {"111", "1.1", "11."}, {"Polygon"}},
        {"grains along the edges", {"1122", "1.22", "3333"}, {"Polygon", "Polygon", "Polygon"}},
        {"grain inside another's hole", {"11111", "1...1", "1.2.1", "1...1", "11111"}, {"Polygon", "Polygon"}},
        {"grain filling another's hole", {"111", "121", "111"}, {"Polygon", "Polygon"}},
        {"part inside the hole of another part", {"11111", "1...1", "1.1.1", "1...1", "11111"}, {"MultiPolygon"}},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelImage labels = labelsFromRows(c.rows);
        const std::vector<Grain> grains = tableOf(labels);
        const nlohmann::json doc = nlohmann::json::parse(analysis::exports::grainsGeoJson(labels, grains, {"p.png", {}, {}}));
        EXPECT_EQ(doc.at("type"), "FeatureCollection");
        EXPECT_EQ(doc.at("graniva").at("coordinates"), "pixels");
        EXPECT_EQ(doc.at("graniva").at("y_axis"), "down");
        ASSERT_EQ(doc.at("features").size(), c.types.size());
        for (std::size_t k = 0; k < c.types.size(); ++k) {
            const nlohmann::json& f = doc.at("features")[k];
            EXPECT_EQ(f.at("id"), k + 1);
            EXPECT_EQ(f.at("geometry").at("type"), c.types[k]);
            EXPECT_EQ(f.at("properties").at("area_px"), grains[k].area);
        }
        const fixture::LabelRaster back = rasterise(doc, labels.width, labels.height, same);
        EXPECT_EQ(back.conflicts, 0);
        EXPECT_EQ(back.labels, pixels(labels));
    }
}

TEST(GeoJsonExport, MapCoordinatesOfAGeoTiffComeBackThroughTheInverse)
{
    const LabelImage labels = labelsFromRows({"11.22", "1.1.2", "11..3", "..333"});
    GeoReference geo;
    geo.a = 0.5, geo.c = 1000; // values exact in binary, so the inverse is exact too
    geo.e = -0.25, geo.f = 2000;
    geo.epsg = 32610;
    const nlohmann::json doc =
        nlohmann::json::parse(analysis::exports::grainsGeoJson(labels, tableOf(labels), {"o.tif", 1.5, geo}));
    EXPECT_EQ(doc.at("crs").at("properties").at("name"), "urn:ogc:def:crs:EPSG::32610");
    EXPECT_EQ(doc.at("graniva").at("coordinates"), "map");
    EXPECT_EQ(doc.at("graniva").at("mm_per_px"), 1.5);
    const auto toPixels = [](double x, double y) { return fixture::PointD{(x - 1000) / 0.5, (y - 2000) / -0.25}; };
    const fixture::LabelRaster back = rasterise(doc, labels.width, labels.height, toPixels);
    EXPECT_EQ(back.conflicts, 0);
    EXPECT_EQ(back.labels, pixels(labels));
    // Grain 2's outer ring, from pixel corners (5, 0), (5, 2), ... (3, 0): its order reversed,
    // since the map's y grows up, to stay counter-clockwise.
    const nlohmann::json ring = doc.at("features")[1].at("geometry").at("coordinates")[0];
    ASSERT_EQ(ring.size(), 7u);
    EXPECT_EQ(ring[0], nlohmann::json::parse("[1002.5,2000]"));
    EXPECT_EQ(ring[1], nlohmann::json::parse("[1001.5,2000]"));
    EXPECT_EQ(ring[2], nlohmann::json::parse("[1001.5,1999.75]"));
}

TEST(GeoJsonExport, TheChainsResultOnTheSamplePictureComesBackWithItsTable)
{
    analysis::chain::ChainOptions options;
    options.keepLabels = true;
    const analysis::chain::ChainResult run = analysis::chain::runFile(
        std::string(GRANIVA_SOURCE_DIR) + "/VX_project/avant.ppm", analysis::chain::firstWorker(), options);
    ASSERT_TRUE(run.ok) << run.error;
    ASSERT_GT(run.grains.size(), 100u);
    // The label picture holds the table's grains: each id on as many pixels as its area.
    const std::vector<Grain> counted = tableOf(run.labels);
    ASSERT_EQ(counted.size(), run.grains.size());
    for (std::size_t k = 0; k < counted.size(); ++k)
        ASSERT_EQ(counted[k].area, run.grains[k].area) << "grain " << k + 1;

    const nlohmann::json doc =
        nlohmann::json::parse(analysis::exports::grainsGeoJson(run.labels, run.grains, {run.path, 0.1, {}}));
    const fixture::LabelRaster back = rasterise(doc, run.labels.width, run.labels.height, same);
    EXPECT_EQ(back.conflicts, 0);
    EXPECT_EQ(back.labels, pixels(run.labels));

    // Properties: the columns and figures of the CSV table, row by row.
    std::istringstream csv(analysis::results::grainsCsv(run.grains, 0.1));
    std::string line;
    std::getline(csv, line);
    std::vector<std::string> columns;
    for (std::istringstream h(line); std::getline(h, line, ',');)
        columns.push_back(line);
    ASSERT_EQ(doc.at("features").size(), run.grains.size());
    for (const nlohmann::json& f : doc.at("features")) {
        ASSERT_TRUE(std::getline(csv, line));
        std::istringstream row(line);
        const nlohmann::json& props = f.at("properties");
        ASSERT_EQ(props.size(), columns.size());
        for (const std::string& column : columns) {
            std::string value;
            std::getline(row, value, ',');
            ASSERT_DOUBLE_EQ(props.at(column).get<double>(), std::stod(value)) << column << " of grain " << f.at("id");
        }
    }
}

TEST(GeoJsonExport, ALabelWithoutARowIsRefused)
{
    const LabelImage labels = labelsFromRows({"1.2"});
    std::vector<Grain> grains = tableOf(labels);
    grains.pop_back();
    EXPECT_THROW(analysis::exports::grainsGeoJson(labels, grains, {}), std::invalid_argument);
}

// A photograph whose colours are never the outline's, and labels with every kind of boundary.
struct OverlayFixture {
    LabelImage labels = labelsFromRows({"11..222", "1.1.2.2", "11..222", "..33...", "..333.4", "4....44"});
    ImgCouleur photo{7, 6};
    OverlayFixture()
    {
        for (std::size_t i = 0; i < photo.pixelCount(); ++i)
            photo.data[i] = static_cast<std::uint32_t>(0x102030u + i * 0x010203u);
    }
};

// Brute force: a grain pixel with a 4-neighbour of another label or outside the picture.
bool onBoundary(const LabelImage& l, int x, int y)
{
    const auto at = [&](int xx, int yy) {
        return xx < 0 || yy < 0 || xx >= l.width || yy >= l.height ? 0xFFFFFFFFu : l.data[yy * l.width + xx];
    };
    const std::uint32_t g = at(x, y);
    return g != 0 && (at(x - 1, y) != g || at(x + 1, y) != g || at(x, y - 1) != g || at(x, y + 1) != g);
}

TEST(OverlayExport, OutlinePixelsLieExactlyOnTheGrainsBoundariesOfThePhotograph)
{
    TempDir dir;
    const OverlayFixture fx;
    std::string error;
    const ImgCouleur overlay = analysis::exports::overlayPicture(fx.photo, fx.labels, tableOf(fx.labels), false);
    ASSERT_TRUE(writePng((dir / "o.png").c_str(), overlay, error)) << error;
    ImgCouleur back;
    ASSERT_TRUE(decodePicture((dir / "o.png").c_str(), back, &error)) << error;
    ASSERT_EQ(back.width, fx.photo.width);
    ASSERT_EQ(back.height, fx.photo.height);
    int outlined = 0;
    for (int y = 0; y < back.height; ++y)
        for (int x = 0; x < back.width; ++x) {
            const std::uint32_t p = back.data[y * back.width + x];
            if (onBoundary(fx.labels, x, y)) {
                EXPECT_EQ(p, analysis::exports::kOutlineColour) << x << "," << y;
                ++outlined;
            } else {
                EXPECT_EQ(p, fx.photo.data[y * back.width + x]) << x << "," << y;
            }
        }
    EXPECT_GT(outlined, 10);
    EXPECT_THROW(analysis::exports::overlayPicture(ImgCouleur(3, 3), fx.labels, {}, false), std::invalid_argument);
}

TEST(OverlayExport, IdsAreWrittenAroundEachCentroidOnly)
{
    LabelImage labels(60, 40, 0u);
    for (int y = 10; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            labels.data[y * 60 + x] = 1;
    ImgCouleur photo(60, 40);
    for (std::size_t i = 0; i < photo.pixelCount(); ++i)
        photo.data[i] = 0x808080u;
    std::vector<Grain> grains = tableOf(labels);
    grains[0].centroidX = 29.5, grains[0].centroidY = 19.5;
    grains[0].id = 7;
    labels = LabelImage(60, 40, 0u); // the id is drawn from the table, the outline from the labels
    const ImgCouleur plain = analysis::exports::overlayPicture(photo, labels, grains, false);
    const ImgCouleur withIds = analysis::exports::overlayPicture(photo, labels, grains, true);
    int changed = 0, white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const std::uint32_t p = withIds.data[y * 60 + x];
            if (p == plain.data[y * 60 + x])
                continue;
            ++changed;
            white += p == 0xFFFFFFu;
            // "7" at scale 1: 3 x 5 font cells and a rim of one around them, centred on (30, 20).
            EXPECT_TRUE(x >= 27 && x <= 32 && y >= 16 && y <= 23) << x << "," << y;
        }
    EXPECT_EQ(white, 7); // the cells of a 7: the top row of 3, then one per row below
    EXPECT_GT(changed, white);
}

TEST(ExportFiles, WritesTheThreeFilesUnderTheirNamesOrNothing)
{
    TempDir dir;
    const OverlayFixture fx;
    const std::string photo = dir / "photo.png";
    std::string error;
    ASSERT_TRUE(writePng(photo.c_str(), fx.photo, error)) << error;
    for (int picture : {1, 2}) {
        ASSERT_TRUE(analysis::exports::writeExport(dir.str(), picture, photo, fx.labels, tableOf(fx.labels), {}, error))
            << error;
        const std::string k = std::to_string(picture);
        for (const char* name : {"-grains.geojson", "-overlay.png", "-labels.tif"})
            EXPECT_TRUE(std::filesystem::exists(dir / (k + name))) << k + name;
    }
    // The label file holds the labels.
    TIFF* t = TIFFOpen((dir / "2-labels.tif").c_str(), "r");
    ASSERT_TRUE(t);
    std::vector<std::uint32_t> row(7);
    for (std::uint32_t y = 0; y <= 4; ++y) // compressed strips are read in order
        ASSERT_GE(TIFFReadScanline(t, row.data(), y), 0);
    TIFFClose(t);
    EXPECT_EQ(row, std::vector<std::uint32_t>(fx.labels.data + 28, fx.labels.data + 35));

    TempDir other;
    EXPECT_FALSE(analysis::exports::writeExport(other.str(), 1, photo, LabelImage(8, 6, 0u), {}, {}, error));
    EXPECT_NE(error.find("photo.png"), std::string::npos) << error;
    EXPECT_FALSE(analysis::exports::writeExport(other.str(), 1, dir / "missing.png", fx.labels, tableOf(fx.labels), {}, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(other.path()));
}

} // namespace
