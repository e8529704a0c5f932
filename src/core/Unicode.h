#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// Character properties from the Unicode Character Database 15.0 and UTF-8
// decoding that tolerates invalid bytes, for the engines' UTF-8 mode. Code
// points above U+10FFFF are treated as unassigned.

// Unicode general categories; CategoryCode gives the two-letter alias.
enum class TCharCategory : std::uint8_t {
    UppercaseLetter, // Lu
    LowercaseLetter, // Ll
    TitlecaseLetter, // Lt
    ModifierLetter, // Lm
    OtherLetter, // Lo
    NonspacingMark, // Mn
    SpacingMark, // Mc
    EnclosingMark, // Me
    DecimalNumber, // Nd
    LetterNumber, // Nl
    OtherNumber, // No
    ConnectorPunctuation, // Pc
    DashPunctuation, // Pd
    OpenPunctuation, // Ps
    ClosePunctuation, // Pe
    InitialPunctuation, // Pi
    FinalPunctuation, // Pf
    OtherPunctuation, // Po
    MathSymbol, // Sm
    CurrencySymbol, // Sc
    ModifierSymbol, // Sk
    OtherSymbol, // So
    SpaceSeparator, // Zs
    LineSeparator, // Zl
    ParagraphSeparator, // Zp
    Control, // Cc
    Format, // Cf
    Surrogate, // Cs
    PrivateUse, // Co
    Unassigned, // Cn
};

// The first letter of the two-letter category.
enum class TCharGroup : std::uint8_t { Letter, Mark, Number, Punctuation, Symbol, Separator, Other };

TCharCategory CharCategory(char32_t c);
// "Lu", "Mn" and so on.
std::string_view CategoryCode(TCharCategory category);
TCharGroup CategoryGroup(TCharCategory category);

// Display cells: 0 for combining marks (Mn, Me), format characters (Cf, such
// as the zero-width joiner) and conjoining Hangul vowels and final consonants;
// 2 for East Asian Wide and Fullwidth characters and emoji presentation
// characters; 1 otherwise. The soft hyphen and the prepended concatenation
// marks (Arabic number signs) are drawn, so 1. Control characters are 1: the
// view draws them as one blank cell and lays out tabs itself.
int CharWidth(char32_t c);

// Lu, Ll, Lt, Lm, Lo.
bool IsLetter(char32_t c);
// What a word is made of: letters, marks, decimal and letter numbers (Nd, Nl)
// and connector punctuation such as '_'.
bool IsWordChar(char32_t c);

// One-to-one case mappings (UnicodeData.txt); a character without one maps to
// itself, so 'ß' stays 'ß' in upper case.
char32_t ToUpperSimple(char32_t c);
char32_t ToLowerSimple(char32_t c);
// Simple case folding (CaseFolding.txt, statuses C and S): the form in which
// case-insensitive comparison is done; final sigma folds to sigma.
char32_t FoldCase(char32_t c);

// The letter under the diacritics: the first code point of the canonical
// decomposition ('ó' -> 'o', 'Ǿ' -> 'O'), and for letters with a stroke or
// without a dot the plain Latin letter ('Ł' -> 'L', 'đ' -> 'd', 'ø' -> 'o',
// 'ı' -> 'i'). Ligatures such as 'Æ' and every other character stay as they are.
char32_t BaseLetter(char32_t c);

// One character decoded from UTF-8. A byte that does not start a complete,
// shortest-form sequence of a Unicode scalar value (no surrogates, nothing
// above U+10FFFF) is a character of its own: code is the byte value, length 1,
// valid false.
struct TUtf8Char {
    char32_t code;
    int length;
    bool valid;
};

// The character starting at byte pos; {0, 0, false} at or past the end.
TUtf8Char DecodeUtf8(std::string_view text, std::size_t pos);
// Start of the character that holds byte pos. Walking forward from any
// character start gives the same boundaries. pos past the end gives text.size().
std::size_t Utf8CharStart(std::string_view text, std::size_t pos);
// Start of the character after the one holding pos (text.size() at the end).
std::size_t NextUtf8Char(std::string_view text, std::size_t pos);
// Start of the character before the one holding pos (0 at the start).
std::size_t PrevUtf8Char(std::string_view text, std::size_t pos);
// Appends c as UTF-8; a surrogate or a value above U+10FFFF, which UTF-8
// cannot hold, is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
// Whether every byte belongs to a valid character. ASCII runs are checked
// 16 bytes at a time.
bool IsValidUtf8(std::string_view text);

} // namespace quillet
