// SPDX-License-Identifier: GPL-3.0-or-later
// What every output of a result shares: valid UTF-8 whatever bytes a file name or a file's
// content brings, JSON strings, and numbers written the same way on every platform and locale.
#pragma once

#include <string>
#include <string_view>

namespace analysis::io {

bool isValidUtf8(std::string_view bytes);

// Valid UTF-8: every byte that is not part of a well-formed UTF-8 sequence is written as \xAB
// (two upper-case hex digits); never copied raw, never replaced by U+FFFD.
std::string escapeInvalidUtf8(std::string_view bytes);

// One readable line of valid UTF-8: as escapeInvalidUtf8, and control characters (line ends,
// tabs, NUL, DEL, U+0080..U+009F) written as \xAB too, byte by byte. When the text has more than
// `maxChars` characters (a character being one UTF-8 sequence or one escaped byte), its middle
// is replaced by "…" so that maxChars remain, the end included.
std::string printableLine(std::string_view bytes, std::size_t maxChars = std::string_view::npos);

// Latin-1 bytes as UTF-8.
std::string latin1ToUtf8(std::string_view bytes);

// A JSON string literal, quotes included, of escapeInvalidUtf8(text).
std::string jsonString(std::string_view text);

// Fixed-point with three decimals and '.' ("-0.000" is written "0.000").
std::string fixed3(double value);

// The shortest text that reads back as the same double.
std::string shortest(double value);

} // namespace analysis::io
