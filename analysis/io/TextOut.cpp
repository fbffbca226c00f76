// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/io/TextOut.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <vector>

namespace analysis::io {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t sequenceLength(std::string_view s)
{
    // `s` must not be empty: its first byte is read without a check. The callers' loops stop
    // before the end.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // gives 0.
    const auto continuation = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char c = byte(0);
    if (c < 0x80)
        return 1;
    // C0 and C1 are left out, since they could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // The second byte is read below before continuation() has checked that it exists.
        if (s.size() < 2)
            return 0;
        // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
        const unsigned char c1 = byte(1);
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))
            return 0;
        return continuation(1) && continuation(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (s.size() < 2)
            return 0;
        const unsigned char c1 = byte(1);
        // F0 80..8F would be overlong, and F4 90..BF lies above U+10FFFF, the last code point.
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
            return 0;
        return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    // Empty text is valid.
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = sequenceLength(bytes.substr(i));
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string escapeInvalidUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = sequenceLength(bytes.substr(i));
        // One byte is escaped and the scan resumes at the next, so good text right after a bad
        // byte survives: the bytes E2 82 41 give "\xE2\x82A".
        if (n == 0) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(bytes[i]));
            out += hex;
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

namespace {

std::string hexByte(unsigned char c)
{
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    return hex;
}

// One character of a readable line: a printable UTF-8 sequence, or the escapes of its bytes.
std::string printableChar(std::string_view sequence)
{
    const auto first = static_cast<unsigned char>(sequence[0]);
    const bool c0 = sequence.size() == 1 && (first < 0x20 || first == 0x7F);
    // C2 80 to C2 9F are the control characters U+0080 to U+009F; a terminal may act on them as on
    // those below 0x20.
    const bool c1 = sequence.size() == 2 && first == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
    if (!c0 && !c1)
        return std::string(sequence);
    std::string out;
    for (const char b : sequence)
        out += hexByte(static_cast<unsigned char>(b));
    return out;
}

} // namespace

std::string printableLine(std::string_view bytes, std::size_t maxChars)
{
    // Split first and cut later, so that neither a UTF-8 sequence nor an escape is cut in half. An
    // escaped byte counts as one character towards maxChars, though it prints as four.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = sequenceLength(bytes.substr(i));
        if (n == 0) {
            chars.push_back(hexByte(static_cast<unsigned char>(bytes[i])));
            ++i;
        } else {
            chars.push_back(printableChar(bytes.substr(i, n)));
            i += n;
        }
    }
    std::string out;
    if (chars.size() <= maxChars) {
        for (const std::string& c : chars)
            out += c;
        return out;
    }
    // The end of a path (the file's own name) is worth more than its start.
    const std::size_t kept = maxChars > 0 ? maxChars - 1 : 0;
    // The tail gets the odd character: "abcdefghij" with maxChars 6 keeps 5, as "ab…hij". With
    // maxChars 0 the ellipsis stands alone.
    const std::size_t head = kept / 2, tail = kept - head;
    for (std::size_t i = 0; i < head; ++i)
        out += chars[i];
    out += "\xE2\x80\xA6"; // …
    for (std::size_t i = chars.size() - tail; i < chars.size(); ++i)
        out += chars[i];
    return out;
}

std::string latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // A Latin-1 byte is its own code point, below U+0100, so two bytes are enough: E9
            // becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    // The escapes for invalid bytes are made first, so their backslash is doubled below and a JSON
    // reader gets back the text \xFF, not the raw byte.
    for (const char ch : escapeInvalidUtf8(text)) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // JSON allows no raw control character below 0x20 in a string.
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

std::string fixed3(double value)
{
    // Room for the largest double in fixed notation: every figure is written whole, never cut.
    char buf[std::numeric_limits<double>::max_exponent10 + 8];
    // The buffer has 316 places and the longest figure takes 314: a sign, 309 digits, the point
    // and 3 decimals. to_chars ignores the locale, so the point is never a comma, and it writes no
    // final zero byte; r.ptr marks the end.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    if (r.ec != std::errc())
        throw std::logic_error("fixed3: no room for the figure");
    std::string out(buf, r.ptr);
    // A small negative value such as -0.0004 rounds to this, and zero is written without a sign.
    if (out == "-0.000")
        out = "0.000";
    return out;
}

std::string shortest(double value)
{
    char buf[64];
    // Without a format or precision, to_chars writes the fewest digits that read back as the same
    // double: 0.1 gives "0.1".
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    if (r.ec != std::errc())
        throw std::logic_error("shortest: no room for the figure");
    return std::string(buf, r.ptr);
}

} // namespace analysis::io
