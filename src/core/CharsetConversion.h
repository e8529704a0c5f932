#pragma once

#include <string>
#include <string_view>

namespace quillet {

// Result of a conversion. lossy is set when the output does not carry the
// whole input: a character the target charset cannot hold became "_", or the
// input was malformed (invalid UTF-8, a truncated unit, bad UTF-7) and a
// replacement character stands in for it.
struct TConversion {
    std::string bytes;
    bool lossy = false;
    // Characters a single-byte target could not hold (each written as "_"),
    // malformed input included, and the output offset of the first of them.
    std::size_t lostCount = 0;
    std::size_t firstLost = std::string::npos;
};

// How a conversion treats what is not plain text.
enum class TConversionMode {
    // Every U+FEFF is dropped; malformed input becomes U+FFFD (or "_").
    Plain,
    // One side is a UTF-8 text buffer: a byte of UTF-8 input outside any valid
    // sequence goes unchanged into a single-byte output (it was kept as itself
    // and converts back to itself), and only a U+FEFF that starts the input (a
    // byte-order mark) is dropped; later ones stay characters.
    Buffer,
};

// Converts bytes between two charsets of the code page list (charset numbers
// from CodePages.h). Equal charsets return the input unchanged. The input is
// decoded to Unicode, U+FEFF is dropped wherever it occurs, and in UCS-2 and
// UCS-4 input a unit that reads as U+FFFE swaps the byte order for the rest
// of the input. Single-byte targets write "_" for what they cannot hold. A
// charset outside the list is treated as ISO-8859-1. Never throws except
// std::bad_alloc.
TConversion ConvertCharset(
    std::string_view bytes, int fromCodePage, int toCodePage, TConversionMode mode = TConversionMode::Plain);

// The characters of UTF-8 buffer text that a charset cannot hold, as a
// Buffer conversion to it treats them: a single-byte charset loses the
// characters it has no byte for (its invalid bytes are kept), the Unicode
// forms other than UTF-8 lose the invalid bytes. first is the first of them
// (its code is the byte value for an invalid byte) at byte offset firstOffset.
struct TUnheldCharacters {
    std::size_t count = 0;
    std::size_t firstOffset = std::string::npos;
    char32_t first = 0;
    bool firstValid = true;
};
TUnheldCharacters FindUnheldCharacters(std::string_view utf8Text, int codePage);

// The same, returning only the bytes.
std::string CharsetConversion(std::string_view bytes, int fromCodePage, int toCodePage);

// Byte-order mark written at the start of a file saved in the charset: UCS-2,
// UCS-4 (both byte orders) and UTF-8; empty for every other charset.
std::string_view ByteOrderMark(int codePage);

// Unicode character of a byte in a single-byte charset of the list (bytes
// below 0x80 are ASCII); a charset that is not single-byte reads as ISO-8859-1.
char32_t SingleByteToUnicode(int codePage, unsigned char byte);
// Byte of a single-byte charset that holds the character, or -1 when none does.
int UnicodeToSingleByte(int codePage, char32_t character);

} // namespace quillet
