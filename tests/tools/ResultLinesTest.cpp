/*
 * Tests the text forms of find results. FindResultLine builds "file(line:column): text" with
 * one-based numbers and wraps the match in [(+b)] and [(-b)] markers. FindResultExcerpt bounds
 * what is drawn around a match in a huge line. Navigation records store column, line and file as
 * "column;line;file" and parse back into their fields. StripMarkers, LayoutDisplayLine and
 * TResultList keep the markers out of what is drawn or copied.
 */
#include "tools/ResultList.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(ResultLines, DisplayLineAndRecordOfAMatch)
{
    EXPECT_EQ(FindResultLine("C:\\x\\u.pas", 2, 7, 1, "if a = b then"), "C:\\x\\u.pas(3:8): if a = [(+b)]b[(-b)] then");
    EXPECT_EQ(NavigationRecordText(7, 2, "C:\\x\\u.pas"), "7;2;C:\\x\\u.pas");
    EXPECT_EQ(FindResultLine("f", 0, 0, 2, "ab ab"), "f(1:1): [(+b)]ab[(-b)] ab");
    EXPECT_EQ(FindResultLine("f", 0, 3, 2, "ab ab"), "f(1:4): ab [(+b)]ab[(-b)]");
    // A zero-length match puts its two markers next to each other.
    EXPECT_EQ(FindResultLine("f", 0, 2, 0, "ab"), "f(1:3): ab[(+b)][(-b)]");
    // With the last argument true, the marked part runs from the match start to the end of the
    // line.
    EXPECT_EQ(FindResultLine("f", 4, 1, 1, "abc", true), "f(5:2): a[(+b)]bc[(-b)]");
    EXPECT_EQ(FindResultLine("f", 0, 9, 5, "abc"), "f(1:10): abc[(+b)][(-b)]"); // out of range is clamped
}

TEST(ResultLines, HugeLineShowsBoundedContext)
{
    const std::string line = std::string(1'000'000, 'a') + "NEEDLE" + std::string(1'000'000, 'z');
    // The match at byte 1,000,000 shows as column 1000001, with kDisplayContext bytes on each side
    // and "..." where text was dropped.
    const std::string shown = FindResultExcerpt("min.js", 0, 1'000'000, 6, line);
    EXPECT_EQ(shown,
        "min.js(1:1000001): ..." + std::string(kDisplayContext, 'a') + "[(+b)]NEEDLE[(-b)]"
            + std::string(kDisplayContext, 'z') + "...");
    // A match longer than kDisplayMatchLimit is cut, with "..." inside the end marker.
    const std::string longMatch = FindResultExcerpt("f", 0, 0, line.size(), line);
    EXPECT_EQ(longMatch, "f(1:1): [(+b)]" + std::string(kDisplayMatchLimit, 'a') + "...[(-b)]");
}

// Copies take the display line: the whole line up to the bound, and around the
// match beyond it with each cut marked.
TEST(ResultLines, LongLinesAreKeptWholeUpToTheBound)
{
    struct Case {
        const char* name;
        std::size_t before, after; // bytes around a 6-byte match
        std::size_t keptBefore, keptAfter; // of them in the display line
    };
    // When the line passes kMaxKeptLine, the bound minus the 6-byte match is split, half before;
    // an odd remainder goes after the match.
    const std::size_t half = (kMaxKeptLine - 6) / 2;
    // "Exactly the bound": (kMaxKeptLine - 106) + 6 + 100 equals kMaxKeptLine, so nothing is cut.
    // A match at the start or the end gives the whole allowance to one side.
    const Case cases[] = {
        {"50 KB line, match in the middle", 25'000, 25'000, 25'000, 25'000},
        {"line of exactly the bound", kMaxKeptLine - 106, 100, kMaxKeptLine - 106, 100},
        {"100 KB line, match in the middle", 50'000, 50'000, half, kMaxKeptLine - 6 - half},
        {"100 KB line, match at the start", 0, 100'000, 0, kMaxKeptLine - 6},
        {"100 KB line, match at the end", 100'000, 0, kMaxKeptLine - 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = std::string(c.before, 'a') + "NEEDLE" + std::string(c.after, 'z');
        // "..." appears only on a side that lost bytes.
        const std::string cutBefore = c.keptBefore < c.before ? "..." : "";
        const std::string cutAfter = c.keptAfter < c.after ? "..." : "";
        const std::string expected = "f(1:" + std::to_string(c.before + 1) + "): " + cutBefore
            + std::string(c.keptBefore, 'a') + "[(+b)]NEEDLE[(-b)]" + std::string(c.keptAfter, 'z') + cutAfter;
        EXPECT_EQ(FindResultLine("f", 0, c.before, 6, line), expected);
    }
    // A match longer than the bound is kept from its start, after the context
    // the list draws before it, and marked where it is cut.
    const std::string line = std::string(1000, 'a') + std::string(100'000, 'M') + "tail";
    EXPECT_EQ(FindResultLine("f", 0, 1000, 100'000, line),
        "f(1:1001): ..." + std::string(kDisplayContext, 'a') + "[(+b)]"
            + std::string(kMaxKeptLine - kDisplayContext, 'M') + "...[(-b)]");
}

TEST(ResultLines, ParsesNavigationRecords)
{
    struct Case {
        const char* record;
        int column, line;
        const char* file;
    };
    // Only the first two fields are split off, so a file name may contain ';'. A field that is not
    // a number reads as -1, and a missing file reads as an empty name.
    const Case cases[] = {
        {"7;2;/x/u.pas", 7, 2, "/x/u.pas"},
        {"7;2;/x/a;b.pas", 7, 2, "/x/a;b.pas"},
        {"x;2;f", -1, 2, "f"},
        {"3;;f", 3, -1, "f"},
        {"3", 3, -1, ""},
        {"1;2", 1, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const auto target = ParseNavigationRecord(c.record);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->column, c.column);
        EXPECT_EQ(target->line, c.line);
        EXPECT_EQ(target->fileName, c.file);
    }
    // Only an empty record fails to parse.
    EXPECT_FALSE(ParseNavigationRecord(""));
}

TEST(ResultLines, MarkersAreNeverDrawnOrCopied)
{
    EXPECT_EQ(StripMarkers("C:\\x\\u.pas(3:8): if a = [(+b)]b[(-b)] then"), "C:\\x\\u.pas(3:8): if a = b then");
    // Bracket sequences that are not complete markers are left as they are.
    EXPECT_EQ(StripMarkers("a[(x)]b[("), "a[(x)]b[(");

    // Markers split a line into runs flagged as highlighted, and CR LF starts a new row with the
    // highlight still on; an empty line is still one row.
    const std::vector<TDisplayRow> rows = LayoutDisplayLine("ab[(+b)]cd\r\nef[(-b)]g");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (TDisplayRow{{"ab", false}, {"cd", true}}));
    EXPECT_EQ(rows[1], (TDisplayRow{{"ef", true}, {"g", false}}));
    EXPECT_EQ(LayoutDisplayLine("").size(), 1u);

    TResultList list;
    list.Append("f(1:1): [(+b)]ab[(-b)] ab", {"0;0;f", 3});
    list.Append("f(1:4): ab [(+b)]ab[(-b)]", {"3;0;f", 3});
    EXPECT_EQ(list.PlainText("\n"), "f(1:1): ab ab\nf(1:4): ab ab");
    // Each record keeps its text alongside the line.
    EXPECT_EQ(list.Record(1).text, "3;0;f");
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
} // namespace quillet
