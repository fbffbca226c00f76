// SPDX-License-Identifier: GPL-3.0-or-later
// CSV as batch reads its manifest and writes its summary: comma-separated fields, LF or CRLF
// between records, fields quoted with '"' when they hold a comma, a quote or a line end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace analysis::io::csv {

using Record = std::vector<std::string>;

struct ParsedRecord {
    Record fields;
    std::size_t line = 0; // 1-based line where the record starts
};

// Splits a whole file's text into records. A UTF-8 byte-order mark at the start is skipped, and
// so are empty lines. False, with the line, for a quote left open or text right after a
// closing quote.
bool parse(std::string_view text, std::vector<ParsedRecord>& records, std::string& error);

// One field as written: invalid UTF-8 escaped, quoted when it must be.
std::string field(std::string_view text);

// The fields joined by commas, then LF.
std::string line(const Record& fields);

// A text field that a spreadsheet must show as text, never run: one that begins with '=', '+',
// '-', '@', a tab or a carriage return is written quoted, a single quote put before its text
// ("'=1+2"). One that already begins with a single quote is quoted too, so a field read back
// and written again keeps its bytes. Numbers are written with field(): -5 stays a number.
std::string textField(std::string_view text);

} // namespace analysis::io::csv
