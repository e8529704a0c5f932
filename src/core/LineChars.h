#pragma once

#include <cstddef>
#include <string_view>

namespace quillet {

// The text buffer holds UTF-8 when the system code page is UTF-8, else 8-bit
// text in the system code page. These walk a buffer line by characters in
// either mode, so the engines never split a sequence: in the 8-bit mode every
// byte is one character of one cell; in the UTF-8 mode a byte that is not
// part of a valid sequence is a character of its own, one cell wide.

// True when the buffer holds UTF-8.
bool BufferIsUtf8();

// One character of a buffer line. code is the Unicode value in the UTF-8
// mode (the byte value for an invalid byte) and the byte value in the 8-bit
// mode. cells is the display width (0 for combining marks, 2 for wide
// characters); a tab counts 1 here, callers lay tabs out at their stops.
struct TLineChar {
    char32_t code = 0;
    int length = 0;
    int cells = 0;
    bool valid = true;
};

// The character starting at byte pos ({0, 0, 0, false} at or past the end).
TLineChar LineCharAt(std::string_view line, std::size_t pos);
// Start of the character holding byte pos (line.size() past the end).
std::size_t LineCharStart(std::string_view line, std::size_t pos);
// Start of the next character (line.size() at the end).
std::size_t NextLineChar(std::string_view line, std::size_t pos);
// Start of the previous character (0 at the start).
std::size_t PrevLineChar(std::string_view line, std::size_t pos);

} // namespace quillet
