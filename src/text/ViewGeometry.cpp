/*
 * Lays out the strips left of the text and converts between byte positions, display columns and
 * pixels on one line. A tab's width depends on the column it starts at, so TLineGeometry walks
 * each line from its start. CharColumns gives a character's columns at a given column, CharAdvance
 * gives its pixels, and the conversions add these up. Plain byte runs are counted in one step
 * through tabs::PlainRun. With a monospaced font every column is the average width, so pixel
 * conversions become arithmetic.
 */
#include "text/ViewGeometry.h"

#include "core/LineChars.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quillet {

int DecimalDigits(std::size_t n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

TGutterLayout ComputeGutterLayout(const TGutterInput& in)
{
    TGutterLayout g;
    const bool gutter = HasOption(in.options, moDrawGutter);
    const bool numbers = HasOption(in.options, moLineNumbers);
    // Without a forced digit count, the largest line number that may be shown sets it.
    int digits = in.digitsOverride >= 1 ? in.digitsOverride : 0;
    if (digits == 0) {
        const std::size_t count =
            HasOption(in.options, moLimitLineNumbers) ? in.lineCount : std::max(in.lineCount, in.lastShowableLine);
        digits = DecimalDigits(count);
    }
    // Example: 120 lines with an average width of 8 give (3 + 1) * 8 = 32 pixels.
    const int numberWidth = numbers ? (digits + 1) * std::max(1, in.avgCharWidth) : 0;

    int x = 0;
    if (gutter) {
        g.gutterWidth = std::max(0, in.gutterWidth);
        if (numbers && HasOption(in.options, moLineNumbersOnGutter)) {
            g.numbersInGutter = true;
            // The gutter grows to fit the numbers, the indent, its fixed 2 pixels and the image,
            // but never shrinks below its set width.
            g.gutterWidth = std::max(numberWidth + in.gutterLineIndent + 2 + std::max(0, in.imageWidth), g.gutterWidth);
            g.lineNumWidth = numberWidth;
            // Numbers sit at the gutter's right side, GutterLineIndent pixels
            // before the separating line.
            g.lineNumLeft = g.gutterWidth - 2 - in.gutterLineIndent - numberWidth;
        }
        x = g.gutterWidth;
    }
    // Numbers also take their own strip when moLineNumbersOnGutter is set but no gutter is drawn.
    if (numbers && !g.numbersInGutter) {
        g.lineNumLeft = x;
        g.lineNumWidth = numberWidth;
        x += numberWidth;
    }
    if (HasOption(in.options, moLeftIndent)) {
        x += std::max(0, in.leftIndent);
    }
    if (HasOption(in.options, moHideInvisibleLines)) {
        g.foldCellLeft = x;
        g.foldCellWidth = std::max(1, in.lineHeight);
        x += g.foldCellWidth;
    }
    g.textLeft = x;
    return g;
}

namespace {

// Bytes of the character at pos (1 past the end).
std::size_t CharLength(std::string_view text, std::size_t pos)
{
    // Past the end the byte reads as 0, giving 1. A decoded length below 1 is raised to 1, so
    // callers always move forward.
    const auto byte = static_cast<unsigned char>(pos < text.size() ? text[pos] : 0);
    if (byte < 0x80) {
        return 1;
    }
    return static_cast<std::size_t>(std::max(1, LineCharAt(text, pos).length));
}

} // namespace

std::int64_t TLineGeometry::CharColumns(std::string_view text, std::size_t pos, std::int64_t column) const
{
    if (pos >= text.size()) {
        return 1;
    }
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte == '\t') {
        // A negative column or one near INT_MAX gives 1, keeping the int conversion in range.
        // Example: with stops 9,17, a tab at column 3 spans 9 - 3 = 6 columns.
        if (column < 0 || column >= std::numeric_limits<int>::max() - 1) {
            return 1;
        }
        return std::max<std::int64_t>(1, m_tabs.NextStop(static_cast<int>(column)) - column);
    }
    if (byte < 0x80) {
        return 1;
    }
    int length = 1;
    return tabs::CharCells(text, pos, 0, m_tabs, &length);
}

int TLineGeometry::CharAdvance(std::string_view text, std::size_t pos, std::int64_t column) const
{
    const int avg = std::max(1, m_font.AverageCharWidth());
    if (pos >= text.size()) {
        return avg;
    }
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c == '\t') {
        return static_cast<int>(CharColumns(text, pos, column) * avg);
    }
    if (c < 0x80 || !BufferIsUtf8()) {
        return m_mono ? avg : std::max(0, m_font.CharWidth(c));
    }
    const int cells = static_cast<int>(CharColumns(text, pos, column));
    // With a monospaced font a zero-cell character adds no pixels.
    return m_mono ? cells * avg : std::max(0, m_font.CodeWidth(LineCharAt(text, pos).code, cells));
}

std::int64_t TLineGeometry::ColumnsOver(
    std::string_view text, std::size_t from, std::size_t to, std::int64_t column) const
{
    // Plain runs count one column per byte; only tabs and, in the UTF-8 mode,
    // characters beyond ASCII are looked at one by one, so long lines cost a
    // scan, not a call per character.
    to = std::min(to, text.size());
    const bool utf8 = BufferIsUtf8();
    const std::string_view head = text.substr(0, to);
    std::size_t i = from;
    while (i < to) {
        const std::size_t run = tabs::PlainRun(head, i, utf8);
        column += static_cast<std::int64_t>(run);
        i += run;
        if (i < to) {
            const std::size_t length = CharLength(text, i);
            // A character reaching past `to` is not counted.
            if (i + length > to) {
                break;
            }
            column += CharColumns(text, i, column);
            i += length;
        }
    }
    return column;
}

std::int64_t TLineGeometry::ColumnOfPosition(std::string_view text, std::size_t pos) const
{
    const std::size_t end = std::min(pos, text.size());
    // Example: "ab" at position 5 gives 2 + 3 = 5.
    return ColumnsOver(text, 0, end, 0) + static_cast<std::int64_t>(pos - end);
}

std::size_t TLineGeometry::PositionOfColumn(std::string_view text, std::int64_t column) const
{
    if (column <= 0) {
        return 0;
    }
    const bool utf8 = BufferIsUtf8();
    std::int64_t c = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t run = tabs::PlainRun(text, i, utf8);
        const std::int64_t runColumns = static_cast<std::int64_t>(run);
        if (column < c + runColumns) {
            return i + static_cast<std::size_t>(column - c);
        }
        c += runColumns;
        i += run;
        if (i < text.size()) {
            const std::int64_t next = c + CharColumns(text, i, c);
            // A character taking 0 columns never passes this test, so the column maps to what
            // follows it.
            if (column < next) {
                return i; // inside a tab or a wide character
            }
            c = next;
            i += CharLength(text, i);
        }
    }
    return text.size() + static_cast<std::size_t>(column - c);
}

std::int64_t TLineGeometry::PixelOfColumn(std::string_view text, std::int64_t column) const
{
    const int avg = std::max(1, m_font.AverageCharWidth());
    if (m_mono || column <= 0) {
        return column * avg;
    }
    std::int64_t x = 0;
    std::int64_t c = 0;
    for (std::size_t i = 0; i < text.size() && c < column; i += CharLength(text, i)) {
        const std::int64_t span = CharColumns(text, i, c);
        if (c + span > column) {
            // Inside a tab or a wide character: advance by whole cells.
            return x + (column - c) * avg;
        }
        x += CharAdvance(text, i, c);
        c += span;
    }
    return x + (column - c) * avg;
}

std::int64_t TLineGeometry::ColumnOfPixel(std::string_view text, std::int64_t x, bool clampToText) const
{
    const int avg = std::max(1, m_font.AverageCharWidth());
    if (x <= 0) {
        return 0;
    }
    if (m_mono) {
        // Rounds to the nearest column: with an average width of 8, x = 13 gives (13 + 4) / 8 = 2.
        std::int64_t column = (x + avg / 2) / avg;
        if (BufferIsUtf8()) {
            column = SnapToCharacter(text, x, column);
        }
        if (!clampToText) {
            return column;
        }
        return std::min(column, ColumnOfPosition(text, text.size()));
    }
    std::int64_t px = 0;
    std::int64_t c = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        const std::int64_t span = CharColumns(text, i, c);
        const int advance = CharAdvance(text, i, c);
        if (x < px + advance) {
            // Nearer boundary of this character; a tab counts by cells.
            if (span > 1 && text[i] == '\t') {
                // Example: a 4-cell tab with an average width of 8 and x 13 pixels into it gives
                // min(4, 17 / 8) = 2 cells.
                const std::int64_t cells = std::min(span, (x - px + avg / 2) / avg);
                return c + cells;
            }
            // Example: with an advance of 10 and x 4 pixels in, 8 < 10 gives the column before the
            // character.
            return (x - px) * 2 < advance ? c : c + span;
        }
        px += advance;
        c += span;
    }
    if (clampToText) {
        return c;
    }
    return c + (x - px + avg / 2) / avg;
}

std::int64_t TLineGeometry::SnapToCharacter(std::string_view text, std::int64_t x, std::int64_t column) const
{
    const int avg = std::max(1, m_font.AverageCharWidth());
    const std::size_t pos = PositionOfColumn(text, x / avg);
    if (pos >= text.size() || text[pos] == '\t') {
        return column;
    }
    const std::int64_t start = ColumnOfPosition(text, pos);
    const std::int64_t span = CharColumns(text, pos, start);
    if (span < 2) {
        return column;
    }
    // Example: with an average width of 8, a wide character at column 4 spans pixels 32 to 48. For
    // x = 37, (37 - 32) * 2 = 10 < 16 gives column 4, where rounding gave 5 inside it.
    return (x - start * avg) * 2 < span * avg ? start : start + span;
}

} // namespace quillet
