// SPDX-License-Identifier: GPL-3.0-or-later
// The region of interest's text file: the corners it reads, and the line and reason of what it
// refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/results/RoiFile.h"

using morpho::PolygonPoint;

TEST(RoiFile, ReadsOneCornerPerLine)
{
    struct Case {
        const char* text;
        std::vector<PolygonPoint> corners;
    };
    // A comma, spaces or a tab may separate the two numbers, with blanks around them. Comment
    // lines and empty lines are skipped, CRLF is accepted, -1e1 reads as -10, and the last line
    // needs no line end.
    const Case cases[] = {
        {"0 0\n100 0\n100 50\n", {{0, 0}, {100, 0}, {100, 50}}},
        {"# drawn in ImageJ\r\n\r\n 1.5,2 \r\n3, 4\r\n-1e1\t6\r\n", {{1.5, 2}, {3, 4}, {-10, 6}}},
        {"5 5\n6 5\n6 6", {{5, 5}, {6, 5}, {6, 6}}},
    };
    for (const Case& c : cases) {
        std::vector<PolygonPoint> polygon;
        std::string error;
        EXPECT_TRUE(analysis::results::parseRoiPolygon(c.text, polygon, error)) << c.text << error;
        EXPECT_EQ(polygon, c.corners) << c.text;
    }
}

TEST(RoiFile, RefusesWhatIsNotAPolygonAndSaysWhere)
{
    struct Case {
        const char* text;
        const char* mention;
    };
    // Reported line numbers start at 1. A line must hold exactly two numbers, so one, three or an
    // empty field between commas is refused; inf is named as not finite, and 1e400 is too large
    // for a double.
    const Case cases[] = {
        {"", "no corner"},
        {"# only a comment\n", "no corner"},
        {"0 0\n10 0\n", "three corners"},
        {"0 0\n10\n10 10\n", "line 2"},
        {"0 0\n10 0 3\n10 10\n", "line 2"},
        {"0 0\n10 0\nten 10\n", "line 3"},
        {"0 0\n10,,0\n10 10\n", "line 2"},
        {"0 0\n10 0\ninf 10\n", "finite"},
        {"0 0\n10 0\n1e400 10\n", "line 3"},
    };
    for (const Case& c : cases) {
        // A recognisable corner is put in first, to show that a refused text leaves the caller's
        // polygon alone instead of emptying or half filling it.
        std::vector<PolygonPoint> polygon = {{7, 7}};
        std::string error;
        EXPECT_FALSE(analysis::results::parseRoiPolygon(c.text, polygon, error)) << c.text;
        EXPECT_NE(error.find(c.mention), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(polygon, (std::vector<PolygonPoint>{{7, 7}})) << "untouched on failure";
    }
    std::vector<PolygonPoint> polygon;
    std::string error;
    EXPECT_FALSE(analysis::results::readRoiPolygonFile("/nonexistent/roi.txt", polygon, error));
    // A file that cannot be opened has no line to blame, so the message has to give its path.
    EXPECT_NE(error.find("/nonexistent/roi.txt"), std::string::npos) << error;
}
