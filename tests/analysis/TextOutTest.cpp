// SPDX-License-Identifier: GPL-3.0-or-later
// Text every output shares: bytes that are not UTF-8 escaped, never copied raw; one readable
// status line with control characters escaped and a long name shortened in its middle.
#include <gtest/gtest.h>

#include <string>

#include "analysis/io/TextOut.h"

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::string escaped;  // escapeInvalidUtf8
    std::string readable; // printableLine, no length limit
};

TEST(TextOut, EscapesWhatIsNotUtf8AndWhatIsNotPrintable)
{
    const Case cases[] = {
        {"ASCII", "plain.ppm", "plain.ppm", "plain.ppm"},
        {"UTF-8 kept", "gr\xC3\xA8s \xE6\x97\xA5.ppm", "gr\xC3\xA8s \xE6\x97\xA5.ppm", "gr\xC3\xA8s \xE6\x97\xA5.ppm"},
        {"Latin-1", "gr\xE8s", "gr\\xE8s", "gr\\xE8s"},
        {"lone continuation and cut sequence", "\x80" "a\xE6\x97", "\\x80a\\xE6\\x97", "\\x80a\\xE6\\x97"},
        {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},
        {"control characters", std::string("a\tb\nc\rd\x7F" "e\0f", 11), std::string("a\tb\nc\rd\x7F" "e\0f", 11),
         "a\\x09b\\x0Ac\\x0Dd\\x7Fe\\x00f"},
        {"C1 control", "x\xC2\x85y\xC2\xA0z", "x\xC2\x85y\xC2\xA0z", "x\\xC2\\x85y\xC2\xA0z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(analysis::io::escapeInvalidUtf8(c.bytes), c.escaped);
        EXPECT_EQ(analysis::io::printableLine(c.bytes), c.readable);
        EXPECT_TRUE(analysis::io::isValidUtf8(analysis::io::printableLine(c.bytes)));
    }
}

TEST(TextOut, ALongLineKeepsItsStartAndItsEnd)
{
    const std::string ellipsis = "\xE2\x80\xA6";
    EXPECT_EQ(analysis::io::printableLine("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(analysis::io::printableLine("abcdefghijk", 10), "abcd" + ellipsis + "ghijk");
    // An escaped byte and a multi-byte character are one character each, never cut.
    EXPECT_EQ(analysis::io::printableLine("\xFF" "bcdefghij\xC3\xA9", 6), "\\xFFb" + ellipsis + "ij\xC3\xA9");
    EXPECT_EQ(analysis::io::printableLine("abc", 1), ellipsis);
}

} // namespace

// Every figure is written whole, however large: no cut digits, no bytes that were never written.
TEST(TextOut, FiguresAreWrittenWhole)
{
    struct Case {
        double value;
        std::string fixedStart; // the fixed3 text begins so and has `fixedSize` characters
        std::size_t fixedSize;
        std::string shortest;
    };
    const Case cases[] = {
        {0.0005, "0.001", 5, "5e-04"},
        {-0.0001, "0.000", 5, "-1e-04"},
        {1e100, "10000000000000000159", 101 + 4, "1e+100"},
        {-1.7976931348623157e308, "-17976931348623157", 1 + 309 + 4, "-1.7976931348623157e+308"},
    };
    for (const Case& c : cases) {
        const std::string fixed = analysis::io::fixed3(c.value);
        EXPECT_EQ(fixed.substr(0, c.fixedStart.size()), c.fixedStart);
        EXPECT_EQ(fixed.size(), c.fixedSize);
        EXPECT_EQ(fixed.find_first_not_of("-0123456789."), std::string::npos) << "only digits were written";
        EXPECT_EQ(analysis::io::shortest(c.value), c.shortest);
    }
}
