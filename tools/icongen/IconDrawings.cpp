// SPDX-License-Identifier: GPL-3.0-or-later
#include "IconDrawings.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace icongen {

// Turns icons drawn as text into 32-bit pixels. Each drawing is a square of characters, and one
// character stands for one colour of a shared palette. drawings() hands out the table, pixels()
// walks one entry row by row and asks paletteColour() for each character. Mistakes in a drawing,
// such as a row of the wrong width or a character outside the palette, surface as
// std::invalid_argument when that icon is converted, not when the table is built.
std::uint32_t paletteColour(char c)
{
    // Values are 0xAARRGGBB: 'r' is 0xFFE03030, alpha FF, red E0, green 30, blue 30. Case matters,
    // as 'g' and 'G' are different greys. A new colour needs a character not used yet, since a
    // repeated case label does not compile.
    switch (c) {
    // Alpha and colour are both zero, so the background of an icon adds nothing to what lies
    // behind it.
    case '.': return 0x00000000; // transparent
    // Black at alpha 0x40, 64 of 255 or about a quarter, so the shadow darkens any background
    // instead of painting a fixed grey over it.
    case 's': return 0x40000000; // soft drop shadow
    case 'k': return 0xFF2B2B2B; // outline
    case 'w': return 0xFFFFFFFF; // paper
    case 'l': return 0xFFE4E4E2; // light grey
    case 'g': return 0xFFC0C0BC; // grey
    case 'G': return 0xFF8C8C88; // mid grey, text lines
    case 'd': return 0xFF5A5A58; // dark grey
    case 'y': return 0xFFF8E060; // folder front
    case 'Y': return 0xFFE0B830; // folder back, sparkle
    case 'b': return 0xFF7AA6D8; // light blue text lines
    case 'B': return 0xFF3A68B0; // disk body
    case 'n': return 0xFF1C3A70; // disk outline
    case 'r': return 0xFFE03030; // red
    case 'R': return 0xFF981010; // dark red
    case 'e': return 0xFF90D850; // light green
    case 'E': return 0xFF4A9A10; // green
    case 'F': return 0xFF2A5A08; // dark green outline
    case 'U': return 0xFFC48A30; // clipboard board
    case 'V': return 0xFF7A5010; // dark brown
    // Alpha 0x90 is 144 of 255, about 56 percent. The colour bytes are not multiplied by alpha:
    // green is 0xE0, 224, which is more than 144 and could not occur in a premultiplied pixel.
    // Code that takes these values must treat them as straight alpha.
    case 'c': return 0x90C8E0F8; // lens glass, half see-through
    default: break;
    }
    // Reached only through the default case. Throwing makes a typing slip in a drawing stop the
    // conversion instead of leaving a wrong pixel; an 'x', for example, gives "unknown icon colour
    // character 'x'".
    throw std::invalid_argument(std::string("unknown icon colour character '") + c + "'");
}

// The 10 appears here and again in the table's own type, so adding an icon means raising both.
// With more entries than that the table does not compile, while with fewer it would compile and
// end in empty entries.
const std::array<IconDrawing, 10>& drawings()
{
    // Each row is exactly kIconSize characters; pixels() rejects any other width.
    static const std::array<IconDrawing, 10> table = {{
    {"filenew",
     {"...................Y..",
      "...kkkkkkkkkkk.....Y..",
      "...kwwwwwwwwkkk..YYyYY",
      "...kwwwwwwwwklkk...Y..",
      "...kwwwwwwwwkllkk..Y..",
      "...kwwwwwwwwkkkkks....",
      "...kwwwwwwwwwwwwks....",
      "...kwwwwwwwwwwwwks....",
      "...kwwbbbbbbbbbwks....",
      "...kwwwwwwwwwwwwks....",
      "...kwwbbbbbbbbbwks....",
      "...kwwwwwwwwwwwwks....",
      "...kwwbbbbbbbbbwks....",
      "...kwwwwwwwwwwwwks....",
      "...kwwbbbbbbbbbwks....",
      "...kwwwwwwwwwwwwks....",
      "...kwwbbbbbbbbbwks....",
      "...kwwwwwwwwwwwwks....",
      "...kwwbbbbbwwwwwks....",
      "...kwwwwwwwwwwwwks....",
      "...kkkkkkkkkkkkkks....",
      "....ssssssssssssss...."}},
    {"fileopen",
     {"......................",
      "......................",
      "......................",
      "......................",
      "......................",
      ".kkkkkk...............",
      "kYYYYYYkkkkkkkkkkk....",
      "kYYYYYYYYYYYYYYYYks...",
      "kYYGGGGGGGGGGGGGYks...",
      "kYYGkkkkkkkkkkkkkkkkkk",
      "kYYkyyyyyyyyyyyyyyyyks",
      "kYYkyyyyyyyyyyyyyyyyks",
      "kYYkyyyyyyyyyyyyyyyyks",
      "kYkyyyyyyyyyyyyyyyykss",
      "kYkYYYYYYYYYYYYYYYYks.",
      "kkYYYYYYYYYYYYYYYYkss.",
      "kkYYYYYYYYYYYYYYYYks..",
      "kkYYYYYYYYYYYYYYYYks..",
      "kkkkkkkkkkkkkkkkkkss..",
      ".ssssssssssssssssss...",
      "......................",
      "......................"}},
    {"filesave",
     {"......................",
      "......................",
      "..nnnnddddddddddnn....",
      "..nBBBdgggggnngdBBn...",
      "..nBBBdgggggnngdBBBn..",
      "..nBBBdgggggnngdBBBns.",
      "..nBBBdgggggnngdBBBns.",
      "..nBBBdgggggnngdBBBns.",
      "..nBBBddddddddddBBBns.",
      "..nBBBBBBBBBBBBBBBBns.",
      "..nBBBBBBBBBBBBBBBBns.",
      "..nBBBBBBBBBBBBBBBBns.",
      "..nBBnrrrrrrrrrrnBBns.",
      "..nBBnwwwwwwwwwwnBBns.",
      "..nBBnwGGGGGGGGwnBBns.",
      "..nBBnwwwwwwwwwwnBBns.",
      "..nBBnwGGGGGGGGwnBBns.",
      "..nBBnwwwwwwwwwwnBBns.",
      "..nBBnwwwwwwwwwwnBBns.",
      "..nnnnnnnnnnnnnnnnnns.",
      "...ssssssssssssssssss.",
      "......................"}},
    {"print",
     {"......................",
      ".....kkkkkkkkkkkk.....",
      ".....kwwwwwwwwwwk.....",
      ".....kwGGGGGGGGwk.....",
      ".....kwwwwwwwwwwk.....",
      ".....kwGGGGGGGwwk.....",
      ".....kwwwwwwwwwwk.....",
      ".....kwGGGGGGwwwk.....",
      ".kkkkkkkkkkkkkkkkkkkk.",
      ".kllllllllllllllllllks",
      ".kllllllllllllllleElks",
      ".kggggggggggggggggggks",
      ".kggggggggggggggggggks",
      ".kggkkkkkkkkkkkkkkggks",
      ".kGGGkkkkkkkkkkkkGGGks",
      ".kkGGkwwwwwwwwwwkGGkks",
      "..skkkwGGGGGGGGwkkksss",
      "....skwwwwwwwwwwksss..",
      ".....kwGGGGGGGGwk.....",
      ".....kwwwwwwwwwwk.....",
      ".....kkkkkkkkkkkk.....",
      "......................"}},
    {"undo",
     {"......................",
      "......................",
      "......................",
      "......FF..............",
      ".....FeFs.............",
      "....FeeFs.............",
      "...FeeeFs.............",
      "..FeeeeeFFFFFFF.......",
      ".FeeeeeeeeeeeeeFF.....",
      ".FEEEEEEEEEEEEEEEF....",
      "..FEEEEEFFFFFFEEEFs...",
      "...FEEEFssssssFEEEF...",
      "....FEEFs......FEEFs..",
      ".....FEFs......FEEFs..",
      "......FFs......FEEFs..",
      ".......ss......FEEFs..",
      "...............FEEFs..",
      "...............FEEFs..",
      "...............FFFFs..",
      "................ssss..",
      "......................",
      "......................"}},
    {"redo",
     {"......................",
      "......................",
      "......................",
      "..............FF......",
      "..............FeF.....",
      "..............FeeF....",
      "..............FeeeF...",
      ".......FFFFFFFeeeeeF..",
      ".....FFeeeeeeeeeeeeeF.",
      "....FEEEEEEEEEEEEEEEFs",
      "....FEEEFFFFFFEEEEEFss",
      "...FEEEFssssssFEEEFss.",
      "...FEEFss.....FEEFss..",
      "...FEEFs......FEFss...",
      "...FEEFs......FFss....",
      "...FEEFs.......ss.....",
      "...FEEFs..............",
      "...FEEFs..............",
      "...FFFFs..............",
      "....ssss..............",
      "......................",
      "......................"}},
    {"editcut",
     {".....d..........d.....",
      ".....dd........dd.....",
      ".....dgd......dgd.....",
      "......dd......dd......",
      ".......dd....dd.......",
      ".......dgd..dgd.......",
      "........dgddgd........",
      "........dggdgd........",
      ".........dkkd.........",
      "........dlkkld........",
      ".......dlldglld.......",
      ".......dllddlld.......",
      "....RRRRRlddlRRRRR....",
      "...RrrrrrR..RrrrrrR...",
      "..RrrRRRrrRRrrRRRrrR..",
      "..RrR...RrRRrR...RrR..",
      "..RrR...RrRRrR...RrR..",
      "..RrR...RrRRrR...RrR..",
      "..RrrRRRrrRRrrRRRrrR..",
      "...RrrrrrR..RrrrrrR...",
      "....RRRRR....RRRRR....",
      "......................"}},
    {"editcopy",
     {"......................",
      ".kkkkkkkkkkkk.........",
      ".kwwwwwwwwwwk.........",
      ".kwwwwwwwwwwk.........",
      ".kwbbbbbbbbwk.........",
      ".kwwwwwwwwwwk.........",
      ".kwbbbbbbwwwk.........",
      ".kwwwwwwkkkkkkkkkkkk..",
      ".kwbbbbbkwwwwwwwwwwk..",
      ".kwwwwwwkwwwwwwwwwwk..",
      ".kwbbbbbkwbbbbbbbbwk..",
      ".kwwwwwwkwwwwwwwwwwk..",
      ".kwbbbbbkwbbbbbbwwwk..",
      ".kwwwwwwkwwwwwwwwwwk..",
      ".kkkkkkkkwbbbbbbbbwk..",
      "........kwwwwwwwwwwk..",
      "........kwbbbbbbwwwk..",
      "........kwwwwwwwwwwk..",
      "........kwbbbbbbbbwk..",
      "........kwwwwwwwwwwk..",
      "........kkkkkkkkkkkk..",
      "......................"}},
    {"editpaste",
     {"......................",
      ".......dddddddd.......",
      ".......dgddddgd.......",
      "...VVVVdggggggdVVVV...",
      "...VUUUdggggggdUUUVs..",
      "...VUUUddddddddUUUVs..",
      "...VUGGGGGGGGGGGGUVs..",
      "...VUGwwwwwwwwwwGUVs..",
      "...VUGwwwwwwwwwwGUVs..",
      "...VUGwGGGGGGGGwGUVs..",
      "...VUGwwwwwwwwwwGUVs..",
      "...VUGwGGGGGGGGwGUVs..",
      "...VUGwwwwwwwwwwGUVs..",
      "...VUGwGGGGGGGGwGUVs..",
      "...VUGwwwwwwwwwwGUVs..",
      "...VUGwGGGGGwwwwGUVs..",
      "...VUGwwwwwwwwwwGUVs..",
      "...VUGwwwwwwwwwwGUVs..",
      "...VUGGGGGGGGGGGGUVs..",
      "...VUUUUUUUUUUUUUUVs..",
      "...VVVVVVVVVVVVVVVVs..",
      "....ssssssssssssssss.."}},
    {"searchfind",
     {"......................",
      "......kkkkk...........",
      "....kkgggggkk.........",
      "...kggkkkkkggk........",
      "..kggkccccckgGk.......",
      "..kgkccccccckGk.......",
      ".kgkccwwccccckGk......",
      ".kgkccwwccccckGk......",
      ".kgkccccccccckGk......",
      ".kgkccccccccckGk......",
      ".kgkccccccccckGk......",
      "..kgkccccccckGk.......",
      "..kggkccccckGGk.......",
      "...kGGkkkkkGGkVk......",
      "....kkGGGGGkkVVVk.....",
      "......kkkkk..kVVVk....",
      "..............kVVVk...",
      "...............kVVVkk.",
      "................kVVVVk",
      ".................kVVVk",
      ".................kVVVk",
      "..................kkkk"}},
    }};
    // The table is a function-local static, built on the first call and kept until the program
    // ends, so callers may hold on to the reference and to the entries in it.
    return table;
}

// The result is row-major, top row first, with pixel (x, y) at index y * kIconSize + x. In
// "filenew", whose rows are 22 wide, the first 'k' of the second row is at x 3, y 1, so it lands
// at 22 + 3 = 25 as 0xFF2B2B2B.
std::vector<std::uint32_t> pixels(const IconDrawing& drawing)
{
    std::vector<std::uint32_t> out;
    // The cast makes the product a std::size_t, the type reserve() takes. A side of 22 gives 484
    // entries, so the push_backs below never reallocate.
    out.reserve(std::size_t(kIconSize) * kIconSize);
    for (int y = 0; y < kIconSize; ++y) {
        // Rows count from 0, both here and in the error message, so "row 4" is the fifth string of
        // the drawing.
        const char* row = drawing.rows[y];
        // The null test must come first, because strlen on a null pointer is undefined. The width
        // must match exactly: the loop below reads kIconSize characters, so a shorter row would
        // run past its end and a longer one would lose its tail unnoticed. strlen counts bytes, so
        // a drawing can use only single-byte characters.
        if (row == nullptr || std::strlen(row) != std::size_t(kIconSize))
            throw std::invalid_argument(std::string("icon '") + drawing.name + "': row "
                                        + std::to_string(y) + " is not "
                                        + std::to_string(kIconSize) + " pixels wide");
        // An unknown character throws from paletteColour() and the half-filled vector is dropped,
        // so a caller never receives part of an icon. That message names the character but not the
        // icon or row, unlike the width error above.
        for (int x = 0; x < kIconSize; ++x)
            out.push_back(paletteColour(row[x]));
    }
    // Every row has passed the width test by now, so the vector holds exactly kIconSize *
    // kIconSize values.
    return out;
}

} // namespace icongen
