#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace quillet {

// Letter case and case-insensitive comparison of 8-bit text in the system code
// page (the charset chosen at start). Every engine that changes or compares
// case goes through these, so accented letters of that charset behave. When
// the buffer holds UTF-8 these byte functions change and fold ASCII only and
// leave every other byte alone, so they never break a sequence.
unsigned char UpperChar(unsigned char c);
unsigned char LowerChar(unsigned char c);
bool IsLetterChar(unsigned char c);
std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);
// <0, 0 or >0 like strcmp, ignoring case.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

// Buffer text in either mode: the 8-bit mode gives the functions above; the
// UTF-8 mode maps whole characters by Unicode's simple case mappings (the text
// is rebuilt, so a character whose other case is longer or shorter is fine)
// and keeps every byte outside a valid sequence as it is.
std::string UpperBufferText(std::string_view text);
std::string LowerBufferText(std::string_view text);
// Upper-case letters become lower case and the others upper case.
std::string InvertBufferCase(std::string_view text);
// Lower case, except the first character of each word in upper case. A word
// starts at the text's start or after a delimiter: an ASCII or invalid byte in
// `delimiters`, or (UTF-8) a character that is not a word character.
std::string CapitalizeBufferText(std::string_view text, const std::bitset<256>& delimiters);
// The form case-insensitive comparison uses: Unicode simple case folding in
// the UTF-8 mode, the lower-case table in the 8-bit mode.
std::string FoldBufferText(std::string_view text);
// As CompareTextIgnoreCase; in the UTF-8 mode the folded texts compared byte
// by byte, which orders valid characters by code point.
int CompareBufferTextIgnoreCase(std::string_view a, std::string_view b);
// Whether a character of buffer text separates words; code and valid as
// LineCharAt gives them.
bool IsWordDelimiter(char32_t code, bool valid, const std::bitset<256>& delimiters);

// Every character that folds as c does, c included, in ascending order
// ('k' gives K, k and the Kelvin sign).
std::u32string CaseVariants(char32_t c);

} // namespace quillet
