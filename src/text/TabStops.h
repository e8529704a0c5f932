#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Tab stops of a buffer: a strictly increasing list of positive display
// columns, continued past its end at a fixed interval (last minus
// second-to-last, or the single value). All arithmetic saturates at INT_MAX so
// huge columns never overflow.
class TTabStops {
public:
    TTabStops();

    // Parses "9,17"-style text. An empty text means the single stop 8. On an
    // invalid list returns false, sets error to "Invalid Tab Rack" and keeps the
    // previous stops.
    bool Parse(std::string_view text, std::string* error = nullptr);
    const std::string& Text() const { return m_text; }

    // First stop strictly right of col (col >= 0).
    int NextStop(int col) const;
    // First stop at or right of col.
    int StopAtOrAfter(int col) const;
    // The stop before the first stop >= col, or 0 when there is none.
    int PrevStop(int col) const;

private:
    std::vector<int> m_stops; // never empty
    int m_interval = 8;
    std::string m_text = "9,17";
};

// Column arithmetic over one raw line (tabs unexpanded). All linear in the line.
// A display column is a character cell: in the UTF-8 mode a character takes
// its Unicode width (2 for wide characters, 0 for combining marks and other
// zero-width characters, 1 for a byte outside any sequence), and a
// zero-width character with no character before it on its line (at the
// line's start or after a tab) takes 1 so the caret can reach it. A zero-width
// character after another shares that character's columns, so a base letter
// and its marks are one caret stop. In the 8-bit mode every byte is one cell.
// Tabs span up to the next stop in both modes. Raw indexes given back are
// always character starts.
namespace tabs {
// Length of the run from raw[from] of bytes that are one cell each and need no
// decoding: it ends at a tab, and in the UTF-8 mode at a byte >= 0x80.
std::size_t PlainRun(std::string_view raw, std::size_t from, bool utf8);
// Cells of the character starting at raw[i] when it starts at display column
// col, with its length in bytes; callers step i by *length.
int CharCells(std::string_view raw, std::size_t i, int col, const TTabStops& stops, int* length);
// Display width of the whole raw line.
int DisplayLength(std::string_view raw, const TTabStops& stops);
// Raw index of the character whose span covers display column col (a column
// inside a wide character or a tab gives its start); past the end the result
// continues one index per column. spanStart receives the display column where
// that character starts (col itself past the end).
int ColToRaw(std::string_view raw, int col, const TTabStops& stops, int* spanStart = nullptr);
// Raw index where the columns left of col end: like ColToRaw, but a
// character other than a tab that starts left of col and reaches past it (a
// wide character) is taken whole, with the zero-width characters after it.
// Column selections use it for their right edge, so they never split one.
int ColToRawEnd(std::string_view raw, int col, const TTabStops& stops);
// Display column where raw index idx starts (idx may be past the end). An
// index inside a character counts from that character's start.
int RawToCol(std::string_view raw, int idx, const TTabStops& stops);
// One character code per display cell, for rules that look at columns (word
// bounds, smart tab): a tab gives spaces up to its stop, a wide character
// its code twice, a zero-width character after another nothing. In the 8-bit
// mode the codes are the byte values; in the UTF-8 mode a byte outside any
// sequence gives U+FFFD, so it never reads as a letter.
std::u32string CellCodes(std::string_view raw, const TTabStops& stops);
// The line with every tab replaced by spaces up to the next stop.
std::string Expand(std::string_view raw, const TTabStops& stops);
// Display column of byte expandedIndex of Expand's text (a byte offset
// there, as text searched with its tabs expanded reports it); past the end
// one column per byte.
int ExpandedToCol(std::string_view raw, std::size_t expandedIndex, const TTabStops& stops);
// Raw style bytes laid out like Expand's text, byte for byte: every space of
// a tab gets the tab's byte, every other byte keeps its own. Missing bytes
// count as 0.
std::string ExpandStyle(std::string_view raw, std::string_view style, const TTabStops& stops);
} // namespace tabs

} // namespace quillet
