#include "text/TabStops.h"

#include "core/CodePages.h"
#include "core/LineChars.h"
#include "support/SystemCodePageGuard.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace quillet {
namespace {

TEST(TabStops, ParseAcceptsAndRejects)
{
    struct Case {
        const char* text;
        bool ok;
        int next0; // first stop right of column 0
        int next20; // first stop right of column 20
    };
    const Case cases[] = {
        {"9,17", true, 9, 25},
        {"", true, 8, 24},
        {"4", true, 4, 24},
        {"3,5,10", true, 3, 25},
        {"0", false, 9, 25},
        {"5,5", false, 9, 25},
        {"9,x", false, 9, 25},
        {"-3", false, 9, 25},
        {"9,17,", false, 9, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TTabStops stops;
        std::string error;
        EXPECT_EQ(stops.Parse(c.text, &error), c.ok);
        EXPECT_EQ(error, c.ok ? "" : "Invalid Tab Rack");
        EXPECT_EQ(stops.NextStop(0), c.next0);
        EXPECT_EQ(stops.NextStop(20), c.next20);
    }
}

TEST(TabStops, ColumnArithmeticDoesNotOverflow)
{
    TTabStops stops;
    EXPECT_EQ(stops.NextStop(INT_MAX - 1), INT_MAX);
    EXPECT_EQ(stops.NextStop(INT_MAX), INT_MAX);
    EXPECT_GE(tabs::RawToCol("\t\t", 5, stops), 0);
    EXPECT_EQ(tabs::ColToRaw("ab", INT_MAX, stops), INT_MAX);
}

TEST(TabStops, ExpansionAndConversions)
{
    struct Case {
        const char* raw;
        const char* expanded;
        int col; // a display column
        int rawIndex; // the raw index covering it
        int spanStart; // where that character starts
    };
    const Case cases[] = {
        {"a\tb", "a        b", 4, 1, 1},
        {"a\tb", "a        b", 9, 2, 9},
        {"\t\tx", "                 x", 10, 1, 9},
        {"abc", "abc", 5, 5, 5},
        {"", "", 0, 0, 0},
    };
    TTabStops stops;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(tabs::Expand(c.raw, stops), c.expanded);
        EXPECT_EQ(tabs::DisplayLength(c.raw, stops), static_cast<int>(std::string(c.expanded).size()));
        int span = -1;
        EXPECT_EQ(tabs::ColToRaw(c.raw, c.col, stops, &span), c.rawIndex);
        EXPECT_EQ(span, c.spanStart);
    }
}

// In the UTF-8 mode columns are cells: wide characters take two, combining
// marks none (an orphan one, with nothing before it, a cell of its own),
// invalid bytes one, tabs run to their stop. colOfRaw lists RawToCol for every
// raw index up to the size, rawOfCol ColToRaw for every column up to the
// display length.
TEST(TabStops, Utf8ColumnsAreCells)
{
    struct Case {
        const char* name;
        std::string raw;
        std::vector<int> colOfRaw;
        std::vector<int> rawOfCol;
    };
    const std::vector<Case> cases = {
        {"1- to 4-byte characters",
            "a\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80"
            "b",
            {0, 1, 1, 2, 2, 2, 4, 4, 4, 4, 6, 7},
            {0, 1, 3, 3, 6, 6, 10, 11}},
        {"combining mark stays on its base", "e\xCC\x81x", {0, 1, 1, 1, 2}, {0, 3, 4}},
        {"orphan mark at the start",
            "\xCC\x81"
            "a",
            {0, 0, 1, 2},
            {0, 2, 3}},
        {"invalid and truncated bytes", "\xFF\xC3x", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"tab after a wide character", "\xE6\xBC\xA2\tx", {0, 0, 0, 2, 4, 5}, {0, 0, 3, 3, 4, 5}},
        {"orphan mark after a tab", "\xD0\xB6\t\xCC\x81", {0, 0, 1, 4, 4, 5}, {0, 2, 2, 2, 3, 5}},
    };
    test::TSystemCodePageGuard guard(kCpUtf8);
    TTabStops stops;
    stops.Parse("4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int size = static_cast<int>(c.raw.size());
        const int length = static_cast<int>(c.rawOfCol.size()) - 1;
        EXPECT_EQ(tabs::DisplayLength(c.raw, stops), length);
        for (int i = 0; i <= size; ++i) {
            EXPECT_EQ(tabs::RawToCol(c.raw, i, stops), c.colOfRaw[static_cast<std::size_t>(i)]) << "raw " << i;
        }
        for (int col = 0; col <= length; ++col) {
            const int r = tabs::ColToRaw(c.raw, col, stops);
            EXPECT_EQ(r, c.rawOfCol[static_cast<std::size_t>(col)]) << "col " << col;
            EXPECT_EQ(LineCharStart(c.raw, static_cast<std::size_t>(r)), static_cast<std::size_t>(r));
            EXPECT_LE(tabs::RawToCol(c.raw, r, stops), col) << "a column maps back to the start of its character";
        }
        EXPECT_EQ(tabs::ColToRaw(c.raw, length + 2, stops), size + 2) << "past the end: one index per column";
        EXPECT_EQ(
            tabs::ExpandStyle(c.raw, std::string(c.raw.size(), 'S'), stops).size(), tabs::Expand(c.raw, stops).size());
    }
}

TEST(TabStops, Utf8ExpansionRightEdgeAndCells)
{
    test::TSystemCodePageGuard guard(kCpUtf8);
    TTabStops stops;
    stops.Parse("4");
    const std::string line = "\xE6\xBC\xA2\tx"; // 漢, tab, x
    EXPECT_EQ(tabs::Expand(line, stops), "\xE6\xBC\xA2  x");
    EXPECT_EQ(tabs::ExpandStyle(line, "ABCDE", stops), "ABCDDE");
    EXPECT_EQ(tabs::CellCodes(line, stops), (std::u32string{U'漢', U'漢', U' ', U' ', U'x'}));
    EXPECT_EQ(tabs::CellCodes("a\xFF", stops), (std::u32string{U'a', U'\uFFFD'}));

    // A right edge through a wide character takes it whole; through a tab not.
    const std::string wide = "a\xE6\xBC\xA2\xCC\x81"
                             "b"; // a, 漢 with a mark, b
    EXPECT_EQ(tabs::ColToRawEnd(wide, 1, stops), 1);
    EXPECT_EQ(tabs::ColToRawEnd(wide, 2, stops), 6);
    EXPECT_EQ(tabs::ColToRawEnd(wide, 3, stops), 6);
    EXPECT_EQ(tabs::ColToRawEnd("a\tb", 2, stops), 1);

    // Byte offsets of the expanded text (found text) as cells: 漢 is 3 bytes
    // and 2 cells, the tab 2 spaces.
    EXPECT_EQ(tabs::ExpandedToCol(line, 0, stops), 0);
    EXPECT_EQ(tabs::ExpandedToCol(line, 3, stops), 2);
    EXPECT_EQ(tabs::ExpandedToCol(line, 5, stops), 4);
    EXPECT_EQ(tabs::ExpandedToCol(line, 7, stops), 6) << "past the end, one column per byte";

    // The 8-bit mode keeps one cell per byte.
    test::TSystemCodePageGuard eightBit(1252);
    EXPECT_EQ(tabs::DisplayLength(line, stops), 5);
    EXPECT_EQ(tabs::ColToRawEnd(wide, 2, stops), 2);
    EXPECT_EQ(tabs::ExpandedToCol(line, 5, stops), 5);
}

} // namespace
} // namespace quillet
