// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/io/ReasonText.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace analysis::io {

namespace {

// Turns an English reason into French by looking phrases up in a table. reasonText cuts the text
// at pairs of single quotes; each stretch outside them goes through frenchWords, which replaces
// the longest phrase found at each position, and then through frenchSpacing. That order matters,
// because the spacing is set on the French wording and not on the English. The sorted phrase list
// is built on first use and shared by later calls; nothing else is kept between calls.
struct Phrase {
    // Matched byte for byte, with case and edge spaces, so "cannot open " also takes the space
    // before the name. It must not be empty: matchesAt reads its first and last character, and an
    // empty match would never move frenchWords forward. A single quote in it could be taken by
    // reasonText for one end of a name.
    std::string_view english;
    // Copied out as it stands and not searched again for phrases. It brings its own edge spaces,
    // since those of the English go away with the match. Its apostrophes do no harm, because
    // reasonText looks for quotes in the English text only.
    std::string_view french;
};

// Every phrase the core's reasons are made of, with the system's messages (strerror) and the
// picture decoder's (stb_image) they quote. French spaces before : and ; are written plainly
// here and made no-break when the reason is put together.
constexpr Phrase kPhrases[] = {
    // Files.
    {"cannot open ", "impossible d'ouvrir "},
    {"cannot read ", "impossible de lire "},
    {"cannot write to standard output", "impossible d'écrire sur la sortie standard"},
    {"cannot write ", "impossible d'écrire "},
    {"cannot decode ", "impossible de décoder "},
    {"cannot create the folder ", "impossible de créer le dossier "},
    {"cannot read the folder ", "impossible de lire le dossier "},
    {"the file", "le fichier"},
    {": it is a directory", " : c'est un dossier"},
    {": the name is not valid UTF-8", " : le nom n'est pas de l'UTF-8 valide"},
    {"no file name given (empty path)", "aucun nom de fichier (chemin vide)"},
    {": short write", " : écriture incomplète"},
    {"a write failed", "une écriture a échoué"},
    {"read error", "erreur de lecture"},
    {"write error", "erreur d'écriture"},
    {"unknown error", "erreur inconnue"},
    // The system's reasons.
    {"No such file or directory", "fichier ou dossier introuvable"},
    {"Permission denied", "permission refusée"},
    {"Is a directory", "c'est un dossier"},
    {"Not a directory", "pas un dossier"},
    {"No space left on device", "plus de place sur le disque"},
    {"Read-only file system", "système de fichiers en lecture seule"},
    {"File name too long", "nom de fichier trop long"},
    {"File exists", "le fichier existe déjà"},
    {"Too many open files", "trop de fichiers ouverts"},
    {"Input/output error", "erreur d'entrée-sortie"},
    {"Directory not empty", "dossier non vide"},
    {"Disk quota exceeded", "quota de disque dépassé"},
    {"File too large", "fichier trop grand"},
    {"Invalid argument", "argument invalide"},
    {"Broken pipe", "tube fermé"},
    // Pictures.
    {" is not a picture this program can read (", " n'est pas une image que ce programme sait lire ("},
    {"; it reads PPM/PGM, PNG, JPEG, BMP and TIFF)", " ; il lit PPM/PGM, PNG, JPEG, BMP et TIFF)"},
    {" is empty", " est vide"},
    {"is too large to load (out of memory)", "est trop grande pour être chargée (mémoire insuffisante)"},
    {"is too large to load (", "est trop grande pour être chargée ("},
    {"is truncated (it ends before its last PNG chunk)", "est tronquée (elle s'arrête avant son dernier bloc PNG)"},
    {"is truncated (it ends before its last pixel)", "est tronquée (elle s'arrête avant son dernier pixel)"},
    {"is truncated (its PNG signature is cut)", "est tronquée (sa signature PNG est coupée)"},
    {"is truncated (its PNG chunk ", "est tronquée (son bloc PNG "},
    {"is damaged (its PNG chunk ", "est endommagée (son bloc PNG "},
    {" fails its CRC check)", " échoue au contrôle CRC)"},
    {" is cut)", " est coupé)"},
    {"is truncated (its header ends before the ", "est tronquée (son en-tête s'arrête avant le champ "},
    {"is truncated (the header announces ", "est tronquée (l'en-tête annonce "},
    {" bytes of pixel data, but only ", " octets de pixels, mais seuls "},
    {" follow)", " suivent)"},
    {"is truncated (a strip or tile holds fewer pixels than announced)",
     "est tronquée (une bande ou une tuile contient moins de pixels qu'annoncé)"},
    {"is truncated (its strip ", "est tronquée (sa bande "},
    {"is truncated (its tile ", "est tronquée (sa tuile "},
    {" ends past the end of the file)", " dépasse la fin du fichier)"},
    {"is truncated (", "est tronquée ("},
    {"cannot be decoded", "ne peut pas être décodée"},
    {" is not a Netpbm picture (bad magic number)", " n'est pas une image Netpbm (nombre magique incorrect)"},
    {" is not a Netpbm picture (it does not start with P2, P3, P5 or P6)",
     " n'est pas une image Netpbm (elle ne commence pas par P2, P3, P5 ou P6)"},
    {" is a Netpbm type (P", " est d'un type Netpbm (P"},
    {") that is not a grey or colour picture (P2, P3, P5 or P6)",
     ") qui n'est pas une image grise ou en couleurs (P2, P3, P5 ou P6)"},
    {" has a malformed header (garbage after the ", " a un en-tête mal formé (caractères en trop après le champ "},
    {" has a malformed header (the ", " a un en-tête mal formé (le champ "},
    {" is not a number)", " n'est pas un nombre)"},
    {" has a malformed pixel value (garbage after a number)",
     " a une valeur de pixel mal formée (caractères en trop après un nombre)"},
    {" has a malformed pixel value (not a number)", " a une valeur de pixel mal formée (pas un nombre)"},
    {" has an invalid maximum value ", " a une valeur maximale invalide "},
    {" (it must be 1 to 65535)", " (elle doit aller de 1 à 65535)"},
    {" has a negative width", " a une largeur négative"},
    {" has a negative height", " a une hauteur négative"},
    {" has a negative ", " a un champ négatif : "},
    {" has no separator after its header", " n'a pas de séparateur après son en-tête"},
    {" announces a size too large to read (", " annonce une taille trop grande pour être lue ("},
    {" pixels): not enough memory", " pixels) : mémoire insuffisante"},
    {" too large to read", " trop grande pour être lue"},
    {"maximum value", "valeur maximale"},
    {"width", "largeur"},
    {"height", "hauteur"},
    {"is not a TIFF this program can read", "n'est pas un TIFF que ce programme sait lire"},
    {"has no picture size", "n'a pas de taille d'image"},
    {"has no tile size", "n'a pas de taille de tuile"},
    {"has strips of no rows", "a des bandes sans ligne"},
    {"has tiles too large to load (", "a des tuiles trop grandes pour être chargées ("},
    {"has floating-point or signed samples; only unsigned integers are supported",
     "a des échantillons à virgule flottante ou signés ; seuls les entiers non signés sont pris en charge"},
    {"-bit samples; only 8 and 16 bits are supported",
     " bits par échantillon ; seuls 8 et 16 bits sont pris en charge"},
    {" samples per pixel, which is not supported", " échantillons par pixel, ce qui n'est pas pris en charge"},
    {"has a colour palette other than 8 bits, which is not supported",
     "a une palette de couleurs autre que 8 bits, ce qui n'est pas pris en charge"},
    {"has a colour space (photometric ", "a un espace de couleurs (photométrie "},
    {") that is not supported: only grey, RGB and palette pictures are",
     ") qui n'est pas pris en charge : seules les images grises, RVB et à palette le sont"},
    {"has no colour space (PhotometricInterpretation tag)",
     "n'a pas d'espace de couleurs (balise PhotometricInterpretation)"},
    {"has a strip or tile layout this program does not follow",
     "a une disposition en bandes ou en tuiles que ce programme ne suit pas"},
    {"is RGB with fewer than 3 samples per pixel", "est en RVB avec moins de 3 échantillons par pixel"},
    {"is YCbCr without JPEG compression, which is not supported",
     "est en YCbCr sans compression JPEG, ce qui n'est pas pris en charge"},
    {"is compressed by a method this program cannot decode (compression ",
     "est compressé par une méthode que ce programme ne sait pas décoder (compression "},
    {"has ", "a "},
    {" pixels)", " pixels)"},
    {"out of memory", "mémoire insuffisante"},
    // The picture decoder's own words.
    {"Corrupt JPEG", "JPEG endommagé"},
    {"Corrupt PNG", "PNG endommagé"},
    {"Corrupt BMP", "BMP endommagé"},
    {"Corrupt GIF", "GIF endommagé"},
    {"Image not of any known type, or corrupt", "image d'aucun type connu, ou endommagée"},
    {"Image too large to decode", "image trop grande pour être décodée"},
    {"JPEG format not supported: 8-bit only", "format JPEG non pris en charge : 8 bits seulement"},
    {"JPEG format not supported: delayed height", "format JPEG non pris en charge : hauteur différée"},
    {"PNG not supported: 1/2/4/8/16-bit only", "PNG non pris en charge : 1, 2, 4, 8 ou 16 bits seulement"},
    {"Not a PNG", "pas un PNG"},
    {"Out of memory", "mémoire insuffisante"},
    {"Unable to open file", "impossible d'ouvrir le fichier"},
    {"Very large image (corrupt?)", "image très grande (endommagée ?)"},
    {"unknown image type", "type d'image inconnu"},
    // Project files and results.
    {" is a picture, not a project file", " est une image, pas un fichier de projet"},
    {" is not a project file (it holds binary data)",
     " n'est pas un fichier de projet (il contient des données binaires)"},
    {"the picture of line ", "l'image de la ligne "},
    {" is neither in the working folder (", " n'est ni dans le dossier de travail ("},
    {") nor beside the project file (", ") ni à côté du fichier de projet ("},
    {"no picture named on line ", "aucune image nommée à la ligne "},
    {"no line ", "pas de ligne "},
    {" (it holds ", " (il en a "},
    {"the analysis of ", "l'analyse de "},
    {" failed: ", " a échoué : "},
    {" is not a report of four numbers", " n'est pas un rapport de quatre nombres"},
    // Notes on GeoTIFF pictures.
    {"note: ", "remarque : "},
    {" is a GeoTIFF of ", " est un GeoTIFF de "},
    {" mm per pixel; give --scale ", " mm par pixel ; donnez --scale "},
    {" to measure in millimetres", " pour mesurer en millimètres"},
    {" is a GeoTIFF whose pixel size is not offered as the scale: ",
     " est un GeoTIFF dont la taille de pixel n'est pas proposée comme échelle : "},
    {"it does not say in which units its pixel size is", "il ne dit pas en quelle unité est sa taille de pixel"},
    {"its pixel size is an angle (geographic coordinates), not a length",
     "sa taille de pixel est un angle (coordonnées géographiques), pas une longueur"},
    {"its pixel size is in units other than metres (EPSG unit ",
     "sa taille de pixel est dans une autre unité que le mètre (unité EPSG "},
    {"its pixel size is not a positive number", "sa taille de pixel n'est pas un nombre positif"},
    {"its pixels are not square", "ses pixels ne sont pas carrés"},
    // Edit files and corrections.
    {"edit file ", "fichier de corrections "},
    {"no analysed picture to apply it to", "aucune image analysée à laquelle l'appliquer"},
    {"made on a picture of ", "fait sur une image de "},
    {" pixels, not on ", " pixels, pas sur "},
    {"made on another picture than ", "fait sur une autre image que "},
    {" (hash of its grey picture ", " (empreinte de son image grise "},
    {", in the edit file ", ", dans le fichier de corrections "},
    {"the detector is not the one named in the file", "le détecteur n'est pas celui que nomme le fichier"},
    {"made with other detection settings than this analysis (",
     "fait avec d'autres réglages de détection que cette analyse ("},
    {", not ", ", pas "},
    {"operation ", "opération "},
    {") cannot be applied: ", ") ne peut pas être appliquée : "},
    {"; nothing was applied", " ; rien n'a été appliqué"},
    {"the point ", "le point "},
    {" is not on a grain", " n'est sur aucun grain"},
    {"a merge needs two different grains", "une fusion demande deux grains différents"},
    {"the end ", "l'extrémité "},
    {" of the cut is outside the picture", " de la coupe est hors de l'image"},
    {"the cut from ", "la coupe de "},
    {" to (", " à ("},
    {" parts no grain in two", " ne partage aucun grain en deux"},
    {"the corner ", "le sommet "},
    {" of the outline is outside the picture", " du contour est hors de l'image"},
    {"the outline holds no free ground inside the analysed area",
     "le contour n'enferme aucun sol libre dans la zone analysée"},
    {"not valid JSON: ", "JSON non valide : "},
    {"the file must hold a JSON object", "le fichier doit contenir un objet JSON"},
    {": an object is needed", " : un objet est attendu"},
    {": an array is needed", " : un tableau est attendu"},
    {": an array of points is needed", " : un tableau de points est attendu"},
    {": a point [x, y] in whole pixels is needed", " : un point [x, y] en pixels entiers est attendu"},
    {": the point is outside the picture", " : le point est hors de l'image"},
    {": 16 lower-case hexadecimal digits are needed", " : 16 chiffres hexadécimaux minuscules sont attendus"},
    {" of the file", " du fichier"},
    {" of ", " de "},
};

// ASCII letters only, whatever the locale. Digits, punctuation and the bytes of accented letters
// all count as the end of a word.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The phrases longest first, so that a phrase wins over the shorter ones inside it.
const std::vector<Phrase>& phrasesLongestFirst()
{
    // Built once, on the first call, and C++ guards that step when several threads arrive
    // together. The copies hold views of string literals, so they stay valid as long as the
    // program runs.
    static const std::vector<Phrase> sorted = [] {
        std::vector<Phrase> p(std::begin(kPhrases), std::end(kPhrases));
        // Lengths are in bytes of the English text. "cannot read the folder " (23) must come
        // before "cannot read " (12), or the shorter one would match first and leave "the folder"
        // in English. Phrases of equal length keep the order of the table.
        std::stable_sort(p.begin(), p.end(),
                         [](const Phrase& a, const Phrase& b) { return a.english.size() > b.english.size(); });
        return p;
    }();
    return sorted;
}

// A phrase that begins or ends with a letter matches whole words only.
bool matchesAt(std::string_view text, std::size_t at, std::string_view phrase)
{
    // substr clips at the end of the text, so a phrase longer than what is left compares unequal.
    // It throws when `at` lies beyond the end, so `at` must not exceed the size; frenchWords keeps
    // it below.
    if (text.substr(at, phrase.size()) != phrase)
        return false;
    // Keeps "has " from matching inside "alphas ", where a 'p' stands before it. A phrase that
    // opens with a space or a punctuation mark skips this test and may follow a word directly.
    if (isLetter(phrase.front()) && at > 0 && isLetter(text[at - 1]))
        return false;
    // The text is one stretch between quoted names, so its end counts as the end of a word. "the
    // file" is refused in "the filename" because an 'n' follows. A phrase that closes with a space
    // or a bracket is not tested here.
    const std::size_t end = at + phrase.size();
    return !(isLetter(phrase.back()) && end < text.size() && isLetter(text[end]));
}

std::string frenchWords(std::string_view english)
{
    std::string out;
    for (std::size_t at = 0; at < english.size();) {
        const auto& phrases = phrasesLongestFirst();
        // The list runs from long to short, so the first match is also the longest one at this
        // position, and the search can stop there.
        const auto found = std::find_if(phrases.begin(), phrases.end(),
                                        [&](const Phrase& p) { return matchesAt(english, at, p.english); });
        if (found == phrases.end()) {
            // Copying single bytes keeps a multi-byte UTF-8 character whole, since its other bytes
            // follow in the next turns. No phrase can match in the middle of one: the English
            // phrases are ASCII, and such bytes are all 0x80 or above.
            out += english[at++];
            continue;
        }
        out += found->french;
        // The matched text is used up, its last space included, so a phrase that opens with a
        // space needs something before it, as the number here: "is truncated (its strip 2 ends
        // past the end of the file)" is one phrase, the 2, then a second phrase.
        at += found->english.size();
    }
    return out;
}

// A no-break space before : ; ! ? and inside « », in place of a space or where there was none.
std::string frenchSpacing(const std::string& text)
{
    // Held as a string because in UTF-8 this space takes two bytes, C2 A0, and cannot be compared
    // with a single char.
    static const std::string kNoBreak = "\u00a0";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Testing single bytes is enough: in UTF-8 these four marks never occur as part of a
        // longer character.
        const bool high = c == ':' || c == ';' || c == '!' || c == '?';
        if (high) {
            // Removes one plain space, so that the no-break space takes its place instead of
            // standing beside it. `out` is empty when the mark opens the stretch, and back() may
            // not be called then.
            if (!out.empty() && out.back() == ' ')
                out.pop_back();
            // A no-break space that is already there is not doubled, so running the function on
            // its own result changes nothing. The size is tested first, because the subtraction
            // would wrap around on a shorter string.
            if (out.size() < kNoBreak.size() || out.compare(out.size() - kNoBreak.size(), kNoBreak.size(), kNoBreak) != 0)
                out += kNoBreak;
        }
        out += c;
    }
    return out;
}

} // namespace

// Alternates between words to translate and names to keep. "cannot read 'a.png': it is a
// directory" gives "impossible de lire ", then the name between « and », then " : c'est un
// dossier" with its first space made no-break.
std::string reasonText(std::string_view reason, Language language)
{
    // English text comes back as it was given, with its single quotes.
    if (language == Language::English)
        return std::string(reason);
    // Quoted names are kept as they are; the words between them are translated.
    std::string out;
    // `at` is the start of what is not yet written. Each turn writes one stretch of words and one
    // name and moves past the closing quote, so the loop ends, by the return inside it, once no
    // complete pair is left.
    for (std::size_t at = 0;;) {
        const std::size_t open = reason.find('\'', at);
        // With no opening quote, `close` becomes npos as well, so one test covers both a missing
        // quote and one that never closes. The search must be skipped in that case: npos + 1 wraps
        // to 0 and would look from the start of the reason again.
        const std::size_t close = open == std::string_view::npos ? open : reason.find('\'', open + 1);
        if (close == std::string_view::npos) {
            // A quote without a partner stays in the text as an ordinary character. When the
            // reason ends with a name, `at` equals its size, and substr gives an empty view and
            // does not throw.
            out += frenchSpacing(frenchWords(reason.substr(at)));
            return out;
        }
        // Both passes see only the words before the name. No phrase can then match across a name,
        // and a colon inside one gets no space. Two names side by side leave an empty stretch,
        // which adds nothing.
        out += frenchSpacing(frenchWords(reason.substr(at, open - at)));
        out += "«\u00a0";
        // The bytes strictly between the quotes: with quotes at 12 and 18, as in "cannot read
        // 'a.png'", that is 5 bytes from 13. The name is added directly to `out`, past both
        // passes, so a file called "width" is not translated.
        out += reason.substr(open + 1, close - open - 1);
        out += "\u00a0»";
        at = close + 1;
    }
}

} // namespace analysis::io
