// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/export/IdDigits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace analysis::exports {

namespace {

// Rows of 3 bits, the left column the highest bit.
constexpr std::uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

constexpr std::uint32_t kInk = 0xFFFFFFu;
constexpr std::uint32_t kRim = 0x000000u;

// Paints one font cell as a square of `scale` pixels, cut to the picture, so a number near the
// border is drawn in part.
void fillCell(ImgCouleur& picture, int x, int y, int scale, std::uint32_t colour)
{
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + scale, picture.width), y1 = std::min(y + scale, picture.height);
    // A cell wholly to the left or right would give std::fill a start past its end. Rows need no
    // such test, as the loop then does not run.
    if (x0 >= x1)
        return;
    for (int yy = y0; yy < y1; ++yy)
        std::fill(picture.data + static_cast<std::size_t>(yy) * picture.width + x0,
                  picture.data + static_cast<std::size_t>(yy) * picture.width + x1, colour);
}

// The text on a grid of font cells (4 per digit, 1 of them space), -1 around it for the rim.
bool inkAt(const std::string& text, int col, int row)
{
    // The limits are tested before the table is indexed, because the rim asks for cells outside
    // the text, down to -2. Column 3 of each group of 4 is the space between digits.
    if (row < 0 || row >= 5 || col < 0 || col >= static_cast<int>(text.size()) * 4 - 1 || col % 4 == 3)
        return false;
    const int digit = text[static_cast<std::size_t>(col / 4)] - '0';
    // Column 5, for example, is in the second digit (5 / 4 = 1) at its middle column (5 % 4 = 1),
    // so the shift is 2 - 1 = 1.
    return (kDigits[digit][row] >> (2 - col % 4)) & 1;
}

} // namespace

void drawNumber(ImgCouleur& picture, unsigned number, double cx, double cy, int scale)
{
    const std::string text = std::to_string(number);
    // The space after the last digit is left out so that the number is centred on its ink: two
    // digits take 7 columns, not 8.
    const int cols = static_cast<int>(text.size()) * 4 - 1;
    // Half the drawn size is taken off the centre. Two digits at scale 2 are 14 pixels wide, so a
    // centre of 10 puts the left side at 3.
    const int left = static_cast<int>(std::lround(cx - cols * scale / 2.0));
    const int top = static_cast<int>(std::lround(cy - 5 * scale / 2.0));
    // The rim first: every cell next to ink (8 neighbours), then the ink over it.
    for (int row = -1; row <= 5; ++row)
        for (int col = -1; col <= cols; ++col) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = inkAt(text, col + dx, row + dy);
            // Ink cells are left to the second pass, so the rim never covers a digit, not even a
            // neighbouring one.
            if (near && !inkAt(text, col, row))
                fillCell(picture, left + col * scale, top + row * scale, scale, kRim);
        }
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < cols; ++col)
            if (inkAt(text, col, row))
                fillCell(picture, left + col * scale, top + row * scale, scale, kInk);
}

int digitScale(const ImgCouleur& picture)
{
    const int shortSide = std::min(picture.width, picture.height);
    // One step of scale for every 400 pixels of the short side, rounded up: 400 gives 1 and 401
    // gives 2. The max keeps an empty picture at 1.
    return std::max(1, (shortSide + 399) / 400);
}

} // namespace analysis::exports
