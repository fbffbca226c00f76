// SPDX-License-Identifier: GPL-3.0-or-later
// What tells one analysed picture from another for an edit file: its size and an FNV-1a-64 hash
// of its grey picture (the one the detectors work on), so that edits made on one photograph are
// never replayed on another, nor on the same one re-encoded.
#pragma once

#include <cstdint>
#include <string>

#include "image/Image.h"

namespace analysis::edit {

struct PictureIdentity {
    int width = 0;
    int height = 0;
    std::uint64_t hash = 0;
    bool operator==(const PictureIdentity&) const = default;
};

PictureIdentity identityOf(const GreyImage& grey);

// FNV-1a-64 of bytes, for any text (an edit file's content, say).
std::uint64_t fnv1a64(const unsigned char* bytes, std::size_t size, std::uint64_t hash = 14695981039346656037ull);

// 16 lower-case hexadecimal digits, and back (false for anything else).
std::string hashText(std::uint64_t hash);
bool parseHashText(const std::string& text, std::uint64_t& hash);

} // namespace analysis::edit
