/*
 * Checks the soft-wrap arithmetic. WrapLine takes one line, a row width and a TLineGeometry built
 * from a font measure, tab stops and a monospaced flag, and returns the byte offset at which each
 * row after the first begins. The Rows helper cuts the text at those offsets, so every case reads
 * as the rows a user would see. The test fonts have fixed widths, so each expected row can be
 * counted by hand. Later tests compare the monospaced arithmetic with the measured walk and cover
 * the UTF-8 mode, linear time on a huge line, and TWrapTable's lazy per-line cache and how it
 * drops entries.
 */
#include "text/WrapTable.h"

#include "core/CodePages.h"
#include "support/SystemCodePageGuard.h"

#include <gtest/gtest.h>
#include <string>

namespace quillet {
namespace {

// Every character is one unit wide except 'W', which is three, so measured widths differ from the
// cell count only where a 'W' appears.
class TCellFont : public IFontMeasure {
public:
    int AverageCharWidth() const override { return 1; }
    int LineHeight() const override { return 1; }
    int CharWidth(unsigned char c) const override { return c == 'W' ? 3 : 1; }
};

// A row may end just after one of these bytes, so the delimiter stays at the end of the earlier
// row.
bool IsBlankOrComma(unsigned char c)
{
    return c == ' ' || c == ',';
}

// Breaks are ascending row-start offsets; each row runs from the previous break to the next, and
// the last row runs to the end. With no breaks the whole text is one row, so "" gives {""}. For
// example, "aaaa bbbb cccc" with breaks {10} gives "aaaa bbbb " and "cccc".
std::vector<std::string> Rows(std::string_view text, const std::vector<std::uint32_t>& breaks)
{
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::uint32_t b : breaks) {
        rows.emplace_back(text.substr(start, b - start));
        start = b;
    }
    rows.emplace_back(text.substr(start));
    return rows;
}

TEST(WrapTable, WrapLineRules)
{
    struct Case {
        const char* name;
        std::string text;
        std::int64_t width;
        bool mono;
        std::vector<std::string> rows;
    };
    // Worked cases: for "WWWa" at width 7, WW is 6 and WWW would be 9, so the first row is "WW"
    // and "Wa" (4) follows. At widths 0 and -5 each row still takes one character, so wrapping
    // always advances. For "a\tbcdefgh" at width 10 the first row ends after 'b', so 'a', the tab
    // and 'b' fill the ten columns.
    const std::vector<Case> cases = {
        {"breaks after the last delimiter that fits", "aaaa bbbb cccc", 10, true, {"aaaa bbbb ", "cccc"}},
        {"no delimiter breaks hard", "abcdefghijklmnopqrstuvwxy", 10, true, {"abcdefghij", "klmnopqrst", "uvwxy"}},
        {"rest that fits is one row", "short", 10, true, {"short"}},
        {"empty line", "", 10, true, {""}},
        {"exact fit", "abcdefghij", 10, true, {"abcdefghij"}},
        {"width below one cell takes one char per row", "abc", 0, true, {"a", "b", "c"}},
        {"negative width too", "ab", -5, true, {"a", "b"}},
        {"measured widths", "WWWa", 7, false, {"WW", "Wa"}},
        {"wide char wider than the row still moves", "W", 2, false, {"W"}},
        {"tab spans its columns", "a\tbcdefgh", 10, true, {"a\tb", "cdefgh"}},
    };
    TCellFont font;
    TTabStops tabs;
    tabs.Parse("9");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A geometry is built per case because the monospaced flag varies.
        TLineGeometry g(font, tabs, c.mono);
        EXPECT_EQ(Rows(c.text, WrapLine(c.text, c.width, g, IsBlankOrComma)), c.rows);
    }
}

// Every glyph as wide as the average cell: the measured walk, character by
// character, is the reference for the monospaced arithmetic.
class TEvenFont : public IFontMeasure {
public:
    // The average cell equals every glyph's width, so the monospaced shortcut and the measured
    // walk must give identical breaks and columns.
    int AverageCharWidth() const override { return 2; }
    int LineHeight() const override { return 1; }
    int CharWidth(unsigned char) const override { return 2; }
};

TEST(WrapTable, MonospacedRunsAgreeWithTheCharacterWalk)
{
    TEvenFont font;
    TTabStops tabs;
    // Two stops, and lines whose tabs fall before, between and far past them.
    tabs.Parse("5,9");
    const TLineGeometry mono(font, tabs, true);
    const TLineGeometry walked(font, tabs, false);
    const std::vector<std::string> lines = {"",
        "plain text without tabs, long enough to wrap a few times over",
        "\tlead\ttabs\t\tand, commas,in between\t",
        std::string(300, 'x') + "\t" + std::string(50, 'y'),
        "a\tb\tc\td\te\tf\tg\th"};
    for (const std::string& line : lines) {
        // The widths include negative, zero and sub-cell widths, to exercise the
        // one-character-per-row floor on both paths.
        for (const std::int64_t width : {-2, 0, 1, 2, 7, 20, 33, 200}) {
            EXPECT_EQ(WrapLine(line, width, mono, IsBlankOrComma), WrapLine(line, width, walked, IsBlankOrComma))
                << line << " width " << width;
        }
        // Positions run two past the end, to check columns beyond the last character too.
        for (std::size_t pos = 0; pos <= line.size() + 2; ++pos) {
            std::int64_t column = 0;
            // Reference column: sum the walked width of each character before pos, passing the
            // running column so each tab knows where it starts.
            for (std::size_t i = 0; i < std::min(pos, line.size()); ++i) {
                column += walked.CharColumns(line, i, column);
            }
            // Each position past the end adds exactly one column, e.g. pos = size + 2 lies two
            // columns after the line's last column.
            column += static_cast<std::int64_t>(pos - std::min(pos, line.size()));
            ASSERT_EQ(mono.ColumnOfPosition(line, pos), column) << line << " pos " << pos;
            // The inverse is checked only for positions inside the line, or position 0 of an empty
            // line, where a column maps back to exactly one position.
            if (pos < line.size() || line.empty()) {
                ASSERT_EQ(mono.PositionOfColumn(line, column), pos) << line << " column " << column;
            }
        }
    }
}

// In the UTF-8 mode rows break between characters and count cells: a wide
// character that would cross the edge starts the next row, marks stay with
// their base, and only ASCII delimiters end a row.
TEST(WrapTable, Utf8RowsBreakBetweenCharacters)
{
    struct Case {
        const char* name;
        std::string text;
        std::int64_t width;
        bool mono;
        std::vector<std::string> rows;
    };
    const std::string kan = "\xE6\xBC\xA2"; // 漢, two cells
    const std::string zhuk = "\xD0\xB6\xD1\x83\xD0\xBA"; // жук
    const std::string e = "e\xCC\x81"; // e with a combining acute
    const std::vector<Case> cases = {
        {"wide characters fill whole rows", kan + kan + kan, 4, true, {kan + kan, kan}},
        {"a wide character never straddles", "a" + kan + kan, 4, true, {"a" + kan, kan}},
        {"narrower than one wide character", kan + kan, 1, true, {kan, kan}},
        {"marks stay with their base", e + e + e, 2, true, {e + e, e}},
        {"ASCII delimiter between words", zhuk + " " + zhuk, 5, true, {zhuk + " ", zhuk}},
        {"measured the same way", "a" + kan + kan, 4, false, {"a" + kan, kan}},
    };
    // UTF-8 mode depends on the system code page, which this guard sets to UTF-8.
    test::TSystemCodePageGuard guard(kCpUtf8);
    TCellFont font;
    TTabStops tabs;
    // Worked cases: at width 4 a two-cell character after "a" would reach 5 cells, so it starts
    // the next row. At width 1 a wide character still takes a row of its own. A combining mark
    // takes no cell, so two accented e fill width 2. The three-letter word plus a blank is 4
    // cells, and the next word would pass 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLineGeometry g(font, tabs, c.mono);
        EXPECT_EQ(Rows(c.text, WrapLine(c.text, c.width, g, IsBlankOrComma)), c.rows);
    }
}

TEST(WrapTable, LongLineWithoutDelimitersIsLinear)
{
    // 10 MB of one character in rows of 100 cells: must finish promptly and
    // cover the whole line exactly once.
    const std::string text(10'000'000, 'x');
    TCellFont font;
    TTabStops tabs;
    TLineGeometry g(font, tabs, true);
    const auto breaks = WrapLine(text, 100, g, IsBlankOrComma);
    // 10,000,000 bytes in rows of 100 make 100,000 rows, so 99,999 breaks from 100 up to
    // 9,999,900.
    ASSERT_EQ(breaks.size(), 99'999u);
    EXPECT_EQ(breaks.front(), 100u);
    EXPECT_EQ(breaks.back(), 9'999'900u);
}

TEST(WrapTable, CachesLazilyAndForgetsChangedLines)
{
    TCellFont font;
    TTabStops tabs;
    TLineGeometry g(font, tabs, true);
    TWrapTable table;
    table.SetWidth(4);
    // Line numbers need not be dense; asking for an unseen line returns null and computes nothing.
    EXPECT_EQ(table.Find(1'999'999), nullptr);
    EXPECT_EQ(table.RowCount(1'999'999, "abcdefgh", g, IsBlankOrComma), 2u);
    EXPECT_EQ(table.CachedLines(), 1u); // only what was asked for
    table.RowCount(10, "ab", g, IsBlankOrComma);
    table.RowCount(11, "ab", g, IsBlankOrComma);

    table.TextChanged(10, 10, 0);
    EXPECT_EQ(table.Find(10), nullptr);
    EXPECT_NE(table.Find(11), nullptr);
    EXPECT_NE(table.Find(1'999'999), nullptr);

    table.TextChanged(11, 11, 1); // a line inserted: everything below forgotten
    EXPECT_EQ(table.Find(11), nullptr);
    EXPECT_EQ(table.Find(1'999'999), nullptr);

    table.RowCount(3, "abcdefgh", g, IsBlankOrComma);
    table.SetWidth(4); // same width keeps rows
    EXPECT_NE(table.Find(3), nullptr);
    // A new width drops every cached line, because every break depends on it.
    table.SetWidth(5);
    EXPECT_EQ(table.Find(3), nullptr);
}

TEST(WrapTable, RowOfPosition)
{
    // Breaks {4, 8} give three rows, [0,4), [4,8) and [8,end). A position at a break belongs to
    // the later row, and positions past the end fall in the last row, whose end is the line length
    // passed to RowEnd.
    const TWrapTable::TBreaks breaks = {4, 8};
    EXPECT_EQ(TWrapTable::RowOfPosition(breaks, 0), 0u);
    EXPECT_EQ(TWrapTable::RowOfPosition(breaks, 3), 0u);
    EXPECT_EQ(TWrapTable::RowOfPosition(breaks, 4), 1u);
    EXPECT_EQ(TWrapTable::RowOfPosition(breaks, 99), 2u);
    EXPECT_EQ(TWrapTable::RowStart(breaks, 2), 8u);
    EXPECT_EQ(TWrapTable::RowEnd(breaks, 1, 10), 8u);
    EXPECT_EQ(TWrapTable::RowEnd(breaks, 2, 10), 10u);
}

} // namespace
} // namespace quillet
