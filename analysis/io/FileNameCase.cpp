// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/io/FileNameCase.h"

#include <cstdint>

namespace analysis::io {

namespace {

// Latin Extended-A pairs its letters as upper, lower; in these stretches the upper is the odd one.
bool oddIsUpper(char32_t c)
{
    return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
}

// The capital of a small letter of the scripts folded, or the letter itself.
char32_t upper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
        const bool odd = c % 2 != 0;
        const bool lower = oddIsUpper(c) ? !odd : odd;
        return lower ? c - 1 : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9)
        return c == 0x3C2 ? 0x3A3 : c - 0x20; // final sigma is a sigma
    if (c == 0x3AC)
        return 0x386;
    if (c >= 0x3AD && c <= 0x3AF)
        return c - 0x25;
    if (c == 0x3CC)
        return 0x38C;
    if (c == 0x3CD || c == 0x3CE)
        return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

// The code point of a two-byte UTF-8 sequence at `at`, or 0 when there is none: every letter
// folded is below U+0800.
char32_t twoByteCodePoint(std::string_view s, std::size_t at)
{
    if (at + 1 >= s.size())
        return 0;
    const auto lead = static_cast<unsigned char>(s[at]), next = static_cast<unsigned char>(s[at + 1]);
    if (lead < 0xC2 || lead > 0xDF || (next & 0xC0) != 0x80)
        return 0;
    return static_cast<char32_t>((lead & 0x1F) << 6 | (next & 0x3F));
}

void appendTwoBytes(std::string& out, char32_t c)
{
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

std::string foldCase(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x80) {
            out += static_cast<char>(upper(byte));
            ++i;
        } else if (const char32_t c = twoByteCodePoint(name, i); c != 0) {
            appendTwoBytes(out, upper(c));
            i += 2;
        } else {
            out += name[i++]; // a longer sequence or a stray byte: kept
        }
    }
    return out;
}

} // namespace

std::string fileNameKey(std::string_view name, NameRule rule)
{
    if (rule == NameRule::ExactBytes)
        return std::string(name);
    // Windows drops a trailing dot or space when it creates the file.
    std::size_t end = name.size();
    while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' '))
        --end;
    return foldCase(name.substr(0, end));
}

} // namespace analysis::io
