// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/results/GrainsCsv.h"

#include <charconv>

#include "analysis/io/TextOut.h"

namespace analysis::results {

namespace {

void appendInteger(std::string& out, long long v)
{
    // The longest value, the smallest 64-bit integer, takes 20 characters. to_chars ignores the
    // locale and writes no terminating zero, so the text is appended by its end pointer.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendFixed(std::string& out, double v)
{
    out += io::fixed3(v);
}

} // namespace

// The columns must stay in the order in which appendGrainRow writes its values.
std::string grainsCsvHeader(bool scaled)
{
    std::string h = "id,area_px,centroid_x,centroid_y,bbox_x,bbox_y,bbox_w,bbox_h,perimeter_px,"
                    "equiv_diameter_px,major_axis_px,minor_axis_px,orientation_deg";
    if (scaled)
        h += ",area_mm2,equiv_diameter_mm,major_axis_mm,minor_axis_mm";
    // Last, so that the columns readers already know keep their places.
    return h + ",touches_edge\n";
}

void appendGrainRow(std::string& out, const measure::Grain& g, std::optional<double> scale)
{
    const auto integer = [&](long long v) {
        appendInteger(out, v);
        out += ',';
    };
    const auto fixed = [&](double v) {
        appendFixed(out, v);
        out += ',';
    };
    integer(g.id);
    integer(g.area);
    fixed(g.centroidX);
    fixed(g.centroidY);
    integer(g.bboxX);
    integer(g.bboxY);
    integer(g.bboxW);
    integer(g.bboxH);
    integer(g.perimeter);
    fixed(g.equivDiameter);
    fixed(g.majorAxis);
    fixed(g.minorAxis);
    // Written without a comma after it, because each optional column and touches_edge bring their
    // own in front.
    appendFixed(out, g.orientationDeg);
    if (scale) {
        // The area takes the scale twice, the lengths once: at 0.5 mm per pixel, 200 pixels are 50
        // square millimetres and a 20 pixel axis is 10 mm.
        const double s = *scale;
        for (const double v : {static_cast<double>(g.area) * s * s, g.equivDiameter * s, g.majorAxis * s,
                               g.minorAxis * s}) {
            out += ',';
            appendFixed(out, v);
        }
    }
    out += g.touchesEdge ? ",1\n" : ",0\n";
}

std::string grainsCsv(const std::vector<measure::Grain>& grains, std::optional<double> scale)
{
    // Header and rows follow the same optional, so they have the same number of columns.
    std::string out = grainsCsvHeader(scale.has_value());
    out.reserve(out.size() + grains.size() * 96);
    for (const measure::Grain& g : grains)
        appendGrainRow(out, g, scale);
    return out;
}

std::string grainsCsvName(int picture)
{
    // Any number other than 2 gives the first picture's name.
    return picture == 2 ? "grains2.csv" : "grains1.csv";
}

} // namespace analysis::results
