// SPDX-License-Identifier: GPL-3.0-or-later
// The core's reasons in French: every phrase replaced, the names kept as they are, French
// spacing; English as given.
#include <gtest/gtest.h>

#include "EnglishWords.h"
#include "analysis/io/ReasonText.h"

namespace {

using analysis::io::Language;
using analysis::io::reasonText;

// Each row goes through reasonText once per language. The French result must match the whole
// expected string, then pass two checks that do not depend on that string, so a slip in the
// table's own wording or spacing can still show up.
TEST(ReasonText, FrenchReasonsAreFrenchThroughout)
{
    struct Case {
        const char* english;
        const char* french;
    };
    const Case cases[] = {
        {"cannot open 'gone.ppm': No such file or directory",
         "impossible d'ouvrir «\u00a0gone.ppm\u00a0»\u00a0: fichier ou dossier introuvable"},
        {"'a.jpg' is not a picture this program can read (Corrupt JPEG; it reads PPM/PGM, PNG, JPEG, BMP and TIFF)",
         "«\u00a0a.jpg\u00a0» n'est pas une image que ce programme sait lire (JPEG endommagé\u00a0; il lit PPM/PGM, PNG, "
         "JPEG, BMP et TIFF)"},
        {"no line 2 of 'p.prj' (it holds 1)", "pas de ligne 2 de «\u00a0p.prj\u00a0» (il en a 1)"},
        {"cannot decode the file: Corrupt JPEG", "impossible de décoder le fichier\u00a0: JPEG endommagé"},
        {"'t.tif' has 32-bit samples; only 8 and 16 bits are supported",
         "«\u00a0t.tif\u00a0» a 32 bits par échantillon\u00a0; seuls 8 et 16 bits sont pris en charge"},
        // Names are never translated, whatever words they hold.
        {"cannot write 'the file is not width.ppm': Permission denied",
         "impossible d'écrire «\u00a0the file is not width.ppm\u00a0»\u00a0: permission refusée"},
        {"cannot write 'r.ppm.tmp': File too large",
         "impossible d'écrire «\u00a0r.ppm.tmp\u00a0»\u00a0: fichier trop grand"},
        {"'x.ppm' is empty", "«\u00a0x.ppm\u00a0» est vide"},
        {"'h.ppm' has a malformed header (the height is not a number)",
         "«\u00a0h.ppm\u00a0» a un en-tête mal formé (le champ hauteur n'est pas un nombre)"},
    };
    for (const Case& c : cases) {
        // The English reason identifies the failing row, since the EXPECT checks let the loop
        // carry on after a failure.
        SCOPED_TRACE(c.english);
        const std::string french = reasonText(c.english, Language::French);
        EXPECT_EQ(french, c.french);
        // An empty result means no English word was found. The row naming 'the file is not
        // width.ppm' passes only if words inside the guillemets do not count.
        EXPECT_EQ(fixture::firstEnglishWord(french), "");
        EXPECT_TRUE(fixture::frenchSpacingKept(french));
        EXPECT_EQ(reasonText(c.english, Language::English), c.english);
    }
}

} // namespace
