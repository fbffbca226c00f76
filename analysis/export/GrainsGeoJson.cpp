// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/export/GrainsGeoJson.h"

#include <charconv>
#include <stdexcept>

#include "analysis/io/TextOut.h"
#include "analysis/results/GrainsCsv.h"
#include "morpho/GrainContours.h"

namespace analysis::exports {

namespace {

// Splits the first line of a text at its commas, up to the newline if there is one. Empty fields
// are kept, so that positions still match the columns: "a,\n" gives "a" and an empty field. Quotes
// have no special meaning here.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    const std::size_t end = line.find('\n') == std::string::npos ? line.size() : line.find('\n');
    while (start <= end) {
        // A missing comma, or one after the newline, is brought back to `end`; the last field is
        // then pushed and `start` passes `end`, which stops the loop.
        const std::size_t comma = std::min(line.find(',', start), end);
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

// The row of grains1.csv as JSON members: every field is a number written as the table writes it.
std::string properties(const std::vector<std::string>& columns, const measure::Grain& grain,
                       std::optional<double> scale)
{
    // The row goes through the table's own writer and is split again, so the figures here match
    // the table digit for digit.
    std::string row;
    results::appendGrainRow(row, grain, scale);
    const std::vector<std::string> values = splitFields(row);
    std::string out = "{";
    // Columns and values are paired by position, stopping at the shorter list.
    for (std::size_t k = 0; k < columns.size() && k < values.size(); ++k) {
        double parsed = 0;
        const std::string& v = values[k];
        // The field counts as a number only if parsing used all of it: "12a" stops at the "a" and
        // becomes null. An empty field also ends where it starts, hence the separate test for it
        // below.
        const bool number = std::from_chars(v.data(), v.data() + v.size(), parsed).ptr == v.data() + v.size();
        if (k)
            out += ',';
        out += io::jsonString(columns[k]);
        out += ':';
        // The field's own text is written, not the parsed value, so nothing is rounded a second
        // time.
        out += number && !v.empty() ? v : std::string("null");
    }
    return out + "}";
}

class CoordinateWriter {
public:
    explicit CoordinateWriter(const std::optional<GeoReference>& geo) : geo_(geo)
    {
        // A map whose y grows up mirrors the picture: the rings' turning sense flips with it.
        reverse_ = geo && geo->a * geo->e - geo->b * geo->d < 0;
    }

    void ring(std::string& out, const morpho::Ring& r) const
    {
        out += '[';
        const std::size_t n = r.size();
        for (std::size_t k = 0; k <= n; ++k) {
            // k runs up to n included, so the first corner is written again at the end, as GeoJSON
            // wants its rings closed. With 4 corners the order is 0, 1, 2, 3, 0, or reversed 0, 3,
            // 2, 1, 0. The ring must have at least one corner, since n is the divisor.
            const morpho::Corner c = r[reverse_ ? (n - k) % n : k % n];
            if (k)
                out += ',';
            point(out, c);
        }
        out += ']';
    }

private:
    void point(std::string& out, morpho::Corner c) const
    {
        out += '[';
        if (geo_) {
            out += io::shortest(geo_->mapX(c.x, c.y));
            out += ',';
            out += io::shortest(geo_->mapY(c.x, c.y));
        } else {
            out += std::to_string(c.x);
            out += ',';
            out += std::to_string(c.y);
        }
        out += ']';
    }

    // A reference, not a copy: the optional given to the constructor must outlive the writer.
    // grainsGeoJson passes a member of its options, which last for the whole call.
    const std::optional<GeoReference>& geo_;
    bool reverse_ = false;
};

void appendPolygon(std::string& out, const morpho::OutlinePolygon& p, const CoordinateWriter& writer)
{
    out += '[';
    // The outer ring has to come first; GeoJSON takes the rings after it as holes.
    writer.ring(out, p.outer);
    for (const morpho::Ring& hole : p.holes) {
        out += ',';
        writer.ring(out, hole);
    }
    out += ']';
}

std::string geometry(const morpho::GrainOutline* outline, const CoordinateWriter& writer)
{
    // A null geometry is valid in GeoJSON, so a row without pixels still gets its feature and its
    // properties.
    if (!outline || outline->polygons.empty())
        return "null";
    std::string out;
    if (outline->polygons.size() == 1) {
        out = "{\"type\":\"Polygon\",\"coordinates\":";
        appendPolygon(out, outline->polygons[0], writer);
    } else {
        // A Polygon's coordinates are a list of rings and a MultiPolygon's a list of such lists,
        // hence the extra bracket around the parts.
        out = "{\"type\":\"MultiPolygon\",\"coordinates\":[";
        for (std::size_t k = 0; k < outline->polygons.size(); ++k) {
            if (k)
                out += ',';
            appendPolygon(out, outline->polygons[k], writer);
        }
        out += ']';
    }
    return out + "}";
}

// Leaves the object and its features array open; grainsGeoJson adds the features and closes both.
std::string header(const LabelImage& labels, const GeoJsonOptions& o)
{
    std::string out = "{\"type\":\"FeatureCollection\",\n";
    if (o.geo && o.geo->epsg)
        out += "\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"urn:ogc:def:crs:EPSG::" +
               std::to_string(o.geo->epsg) + "\"}},\n";
    out += "\"graniva\":{\"picture\":" + io::jsonString(o.picture) + ",\"width\":" + std::to_string(labels.width) +
           ",\"height\":" + std::to_string(labels.height) + ",\"coordinates\":";
    // This follows the georeferencing alone: with one that has no EPSG code, the coordinates are
    // still the map's but no "crs" member is written.
    if (o.geo)
        out += "\"map\",\"note\":\"the GeoTIFF's map coordinates of the pixel corners\"";
    else
        out += "\"pixels\",\"y_axis\":\"down\",\"note\":\"pixel (x, y) is the square from (x, y) to (x + 1, y + 1); "
               "the table's centroids count from pixel centres, 0.5 less\"";
    out += ",\"mm_per_px\":" + (o.scaleMmPerPx ? io::shortest(*o.scaleMmPerPx) : std::string("null")) + "},\n";
    return out + "\"features\":[";
}

} // namespace

std::string grainsGeoJson(const LabelImage& labels, const std::vector<measure::Grain>& grains,
                          const GeoJsonOptions& options)
{
    // Outlines are found by id: the grain of id k + 1 is at index k.
    const std::vector<morpho::GrainOutline> outlines = morpho::grainOutlines(labels);
    std::vector<bool> hasRow(outlines.size(), false);
    for (const measure::Grain& g : grains)
        if (g.id > 0 && static_cast<std::size_t>(g.id) <= outlines.size())
            hasRow[static_cast<std::size_t>(g.id) - 1] = true;
    // Checked before any text is built. An id without polygons, such as one left unused by an
    // edit, needs no row.
    for (std::size_t k = 0; k < outlines.size(); ++k)
        if (!outlines[k].polygons.empty() && !hasRow[k])
            throw std::invalid_argument("grain " + std::to_string(k + 1) + " of the label picture has no row in the grain table");

    // The header and the rows are given the same scale, so the millimetre columns are present in
    // both or in neither.
    const std::vector<std::string> columns = splitFields(results::grainsCsvHeader(options.scaleMmPerPx.has_value()));
    const CoordinateWriter writer(options.geo);
    std::string out = header(labels, options);
    for (std::size_t k = 0; k < grains.size(); ++k) {
        const measure::Grain& g = grains[k];
        // A row whose id has no outline gets null here instead of an index past the end, and
        // geometry() turns that into a null geometry.
        const morpho::GrainOutline* outline =
            g.id > 0 && static_cast<std::size_t>(g.id) <= outlines.size() ? &outlines[static_cast<std::size_t>(g.id) - 1] : nullptr;
        // The comma goes before each feature but the first, so none trails at the end; an empty
        // table still gives a valid, empty array.
        out += k ? ",\n" : "\n";
        out += "{\"type\":\"Feature\",\"id\":" + std::to_string(g.id) +
               ",\"properties\":" + properties(columns, g, options.scaleMmPerPx) +
               ",\"geometry\":" + geometry(outline, writer) + "}";
    }
    return out + "\n]}\n";
}

} // namespace analysis::exports
