#pragma once

#include "text/MemoOptions.h"
#include "text/TabStops.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillet {

// Measurements of the view's plain font; the widget implements it on its font
// metrics, tests with fixed numbers. All values in pixels.
class IFontMeasure {
public:
    virtual ~IFontMeasure() = default;
    virtual int AverageCharWidth() const = 0;
    virtual int LineHeight() const = 0;
    // Advance of one 8-bit character in the plain font (used only when the view
    // measures text, i.e. without UseMonoFont).
    virtual int CharWidth(unsigned char c) const = 0;
    // Advance of a character of the UTF-8 mode that is not ASCII (code is the
    // byte value of a byte outside any sequence), `cells` display cells wide.
    // The default gives each cell one average width.
    virtual int CodeWidth(char32_t code, int cells) const
    {
        static_cast<void>(code);
        return cells * AverageCharWidth();
    }
};

// Horizontal layout of the strip left of the text, in pixels from the view's
// left edge.
struct TGutterLayout {
    int gutterWidth = 0; // 0 when the gutter is hidden
    int lineNumLeft = 0; // where line numbers are drawn
    int lineNumWidth = 0; // 0 when line numbers are off
    bool numbersInGutter = false;
    int foldCellLeft = 0;
    int foldCellWidth = 0; // one line height while folding is active, else 0
    int textLeft = 0; // first pixel of the text area
};

struct TGutterInput {
    TMemoOptions options = kDefaultMemoOptions;
    int gutterWidth = 32;
    int gutterLineIndent = 0;
    int leftIndent = 0;
    int avgCharWidth = 8;
    int lineHeight = 16;
    std::size_t lineCount = 1;
    std::size_t lastShowableLine = 1; // 1-based number of the last line the window could show
    int digitsOverride = -1; // >= 1 replaces the computed digit count
    int imageWidth = 0; // room for gutter images left of numbers drawn in the gutter
};

int DecimalDigits(std::size_t n);
TGutterLayout ComputeGutterLayout(const TGutterInput& in);

// Column and pixel positions inside one line. Columns are display columns,
// counted in character cells as tabs::DisplayLength counts them (tabs expanded
// by the tab stops; in the UTF-8 mode wide characters take 2 cells and
// combining marks none). Positions are raw byte indexes; every position given
// back is a character start, and a column inside a wide character or a tab
// maps to its start. Callers walking a line start at 0 or at a character start
// and step by the character's length (LineCharAt(text, i).length, 1 for ASCII
// and always 1 in the 8-bit mode). With a monospaced font every column is one
// average character cell and the mapping is arithmetic over columns;
// otherwise each character is measured and a tab spans its columns in average
// cells. Positions past the line's end continue in average cells.
class TLineGeometry {
public:
    TLineGeometry(const IFontMeasure& font, const TTabStops& tabs, bool monospaced)
        : m_font(font)
        , m_tabs(tabs)
        , m_mono(monospaced)
    {
    }

    bool Monospaced() const { return m_mono; }
    const TTabStops& Tabs() const { return m_tabs; }
    const IFontMeasure& Font() const { return m_font; }

    // Display column where the character at `pos` starts (pos may exceed the
    // text; a pos inside a character counts from that character's start).
    std::int64_t ColumnOfPosition(std::string_view text, std::size_t pos) const;
    // Display column reached after the characters from `from` (a character
    // start) up to `to` when `from` starts at `column`; a character that `to`
    // cuts is not counted.
    std::int64_t ColumnsOver(std::string_view text, std::size_t from, std::size_t to, std::int64_t column) const;
    // Raw index of the character covering a display column; a column inside
    // a tab or a wide character gives its start, and a column right after a
    // character gives the position after its combining marks. Columns past the
    // end give text.size() + the excess.
    std::size_t PositionOfColumn(std::string_view text, std::int64_t column) const;
    // Pixel x where a display column starts.
    std::int64_t PixelOfColumn(std::string_view text, std::int64_t column) const;
    // Column boundary nearest to pixel x (x < 0 gives 0). With
    // `clampToText` the result stops at the end of the text.
    std::int64_t ColumnOfPixel(std::string_view text, std::int64_t x, bool clampToText = false) const;
    // Width in pixels of the character starting at `pos` when it starts at
    // display column `column` (0 for a combining mark).
    int CharAdvance(std::string_view text, std::size_t pos, std::int64_t column) const;
    // Cells of the character starting at `pos` when it starts at `column`:
    // a tab up to the next stop, a wide character 2, a combining mark 0.
    // Its length in bytes is LineCharAt(text, pos).length.
    std::int64_t CharColumns(std::string_view text, std::size_t pos, std::int64_t column) const;

private:
    // The boundary nearest to pixel x when x falls on a wide character
    // (monospaced layout), else column.
    std::int64_t SnapToCharacter(std::string_view text, std::int64_t x, std::int64_t column) const;

    const IFontMeasure& m_font;
    const TTabStops& m_tabs;
    bool m_mono;
};

} // namespace quillet
