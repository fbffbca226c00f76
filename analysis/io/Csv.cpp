// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/io/Csv.h"

#include "analysis/io/TextOut.h"

namespace analysis::io::csv {

namespace {

// Reads CSV text into records and writes fields and lines back. parse runs a fresh Parser, whose
// steps share the position at_ and the count line_: run skips empty lines and starts each record,
// readRecord collects its fields, and readQuoted takes those that open with a quote. On the
// writing side line passes each field through field, so a result of textField handed to line could
// be quoted twice.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text)
    {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            at_ = 3;
    }

    bool run(std::vector<ParsedRecord>& records, std::string& error)
    {
        while (at_ < text_.size()) {
            if (skipLineEnd())
                continue; // an empty line
            ParsedRecord record;
            record.line = line_;
            // On an error the records already read stay in the output; this one is dropped.
            if (!readRecord(record.fields, error))
                return false;
            records.push_back(std::move(record));
        }
        return true;
    }

private:
    bool skipLineEnd()
    {
        if (text_.substr(at_, 2) == "\r\n") {
            at_ += 2;
        } else if (text_[at_] == '\n') {
            ++at_;
        } else {
            return false;
        }
        ++line_;
        return true;
    }

    bool readRecord(Record& fields, std::string& error)
    {
        for (;;) {
            std::string value;
            if (at_ < text_.size() && text_[at_] == '"') {
                if (!readQuoted(value, error))
                    return false;
            } else {
                // A quote after the first character is plain text here, and so is a '\r' with no
                // '\n' behind it.
                while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' &&
                       text_.substr(at_, 2) != "\r\n")
                    value += text_[at_++];
            }
            fields.push_back(std::move(value));
            if (at_ >= text_.size() || skipLineEnd())
                return true;
            // A value ends only at the end of the text, a line end or a comma, and the first two
            // have returned. One more field follows even when nothing is left: "a," gives "a" and
            // "".
            ++at_; // the comma
        }
    }

    bool readQuoted(std::string& value, std::string& error)
    {
        // Kept because line_ grows with each line end inside the field, and the error must name
        // where it opened.
        const std::size_t startLine = line_;
        ++at_;
        for (;;) {
            if (at_ >= text_.size()) {
                error = "line " + std::to_string(startLine) + ": a quoted field is not closed";
                return false;
            }
            const char c = text_[at_++];
            if (c == '"') {
                if (at_ < text_.size() && text_[at_] == '"') {
                    value += '"';
                    ++at_;
                    continue;
                }
                if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' && text_.substr(at_, 2) != "\r\n") {
                    error = "line " + std::to_string(line_) + ": text after a closing quote";
                    return false;
                }
                return true;
            }
            // Counting '\n' alone makes a CRLF inside quotes one line, so later records keep their
            // line numbers.
            if (c == '\n')
                ++line_;
            value += c;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

} // namespace

bool parse(std::string_view text, std::vector<ParsedRecord>& records, std::string& error)
{
    records.clear();
    return Parser(text).run(records, error);
}

namespace {

std::string quoted(std::string_view prefix, const std::string& safe)
{
    std::string out = "\"";
    out += prefix;
    for (const char c : safe) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string field(std::string_view text)
{
    const std::string safe = escapeInvalidUtf8(text);
    if (safe.find_first_of(",\"\r\n") == std::string::npos)
        return safe;
    return quoted("", safe);
}

std::string textField(std::string_view text)
{
    static constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    const std::string safe = escapeInvalidUtf8(text);
    if (safe.empty())
        return safe;
    if (kFormulaStarts.find(safe.front()) != std::string_view::npos)
        return quoted("'", safe);
    if (safe.front() == '\'')
        return quoted("", safe);
    return field(text);
}

std::string line(const Record& fields)
{
    std::string out;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k)
            out += ',';
        out += field(fields[k]);
    }
    return out + "\n";
}

} // namespace analysis::io::csv
