/*
 * Steps through a buffer line one character at a time. When the system code page is UTF-8, bytes
 * from 0x80 up are handled as UTF-8 sequences through the Unicode helpers. Otherwise every byte is
 * one character of width 1. Bytes below 0x80 take the one-byte path in both cases, and positions
 * at or past the end give the line's length.
 */
#include "core/LineChars.h"

#include "core/CodePages.h"
#include "core/Unicode.h"

#include <algorithm>

namespace quillet {

bool BufferIsUtf8()
{
    return GetSystemCodePage() == kCpUtf8;
}

TLineChar LineCharAt(std::string_view line, std::size_t pos)
{
    if (pos >= line.size()) {
        // Past the end: a zero character with length 0 and width 0, marked not valid.
        return {0, 0, 0, false};
    }
    const auto byte = static_cast<unsigned char>(line[pos]);
    if (byte < 0x80 || !BufferIsUtf8()) {
        // Below 0x80, or in a single-byte buffer, each byte is one character of width 1.
        return {byte, 1, 1, true};
    }
    const TUtf8Char c = DecodeUtf8(line, pos);
    // An invalid sequence keeps its decoded length but is given width 1.
    return {c.code, c.length, c.valid ? CharWidth(c.code) : 1, c.valid};
}

std::size_t LineCharStart(std::string_view line, std::size_t pos)
{
    if (pos >= line.size()) {
        return line.size();
    }
    if (static_cast<unsigned char>(line[pos]) < 0x80 || !BufferIsUtf8()) {
        return pos;
    }
    return Utf8CharStart(line, pos);
}

std::size_t NextLineChar(std::string_view line, std::size_t pos)
{
    if (pos >= line.size()) {
        return line.size();
    }
    if (static_cast<unsigned char>(line[pos]) < 0x80 || !BufferIsUtf8()) {
        return pos + 1;
    }
    return NextUtf8Char(line, pos);
}

std::size_t PrevLineChar(std::string_view line, std::size_t pos)
{
    if (pos == 0 || line.empty()) {
        return 0;
    }
    // A position past the end is clamped first; the result is the start of the character that ends
    // just before pos.
    pos = std::min(pos, line.size());
    if (static_cast<unsigned char>(line[pos - 1]) < 0x80 || !BufferIsUtf8()) {
        return pos - 1;
    }
    return PrevUtf8Char(line, pos);
}

} // namespace quillet
