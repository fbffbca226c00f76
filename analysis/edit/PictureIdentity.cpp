// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/edit/PictureIdentity.h"

namespace analysis::edit {

// Passing an earlier result as `hash` goes on from it, so bytes hashed in pieces give the same
// value as in one go. With size 0 the hash comes back unchanged.
std::uint64_t fnv1a64(const unsigned char* bytes, std::size_t size, std::uint64_t hash)
{
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

PictureIdentity identityOf(const GreyImage& grey)
{
    // The size is kept beside the hash because the hash covers the pixel bytes alone: a 2 x 3 and
    // a 3 x 2 picture with the same bytes share it.
    return {grey.width, grey.height, fnv1a64(grey.data, grey.pixelCount())};
}

std::string hashText(std::uint64_t hash)
{
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Filled from the last digit backwards, so leading zeros stay: 0x1f becomes fourteen zeros and
    // then "1f".
    for (int k = 15; k >= 0; --k, hash >>= 4)
        out[static_cast<std::size_t>(k)] = digits[hash & 0xF];
    return out;
}

bool parseHashText(const std::string& text, std::uint64_t& hash)
{
    // Sixteen digits of 4 bits fill the 64 bits exactly, so the shifts below lose nothing.
    if (text.size() != 16)
        return false;
    std::uint64_t v = 0;
    for (const char c : text) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        if (d < 0)
            return false;
        v = v << 4 | static_cast<std::uint64_t>(d);
    }
    // Written only once the whole text has been read, so a refused text leaves the caller's value
    // alone.
    hash = v;
    return true;
}

} // namespace analysis::edit
