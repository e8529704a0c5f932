/*
 * Table-driven tests of TTextMatcher, built from a needle, three flags and a shared delimiter set.
 * FindForward and FindBackward search one line and give a byte position and length. Find searches
 * a line list from a {line, column} point. Further tests check that tab-keeping raw bytes give the
 * same results as the expanded lines, that repeated empty matches move on, and that a line changed
 * in place is searched again. The rest cover pattern errors, a long line scanned match after
 * match, and which bytes delimit words.
 */
#include "text/TextMatch.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Every matcher here uses this set. The Delimiters test shows it also holds NUL and space, which
// the string does not list, while '_' stays a word character.
const TCharSet kDelimiters = MakeDelimiters("/{}+-*():=,;><$.#[]^@&~|%'\"");

TEST(SearchMatch, LiteralInOneLine)
{
    // from is a byte column: a forward search takes the first match starting at or after it, a
    // backward one the last match starting strictly before it, with kLineEnd meaning the line's
    // end; expected is position then length, or nothing.
    struct Case {
        const char* name;
        std::string text;
        TMatchFlags flags;
        std::string line;
        std::size_t from;
        bool backward;
        std::optional<TLineMatch> expected;
    };
    const std::optional<TLineMatch> none;
    // As the cases use them, the three flags are case sensitivity, whole words and pattern mode.
    const TMatchFlags exact{true, false, false};
    const TMatchFlags anyCase{false, false, false};
    const TMatchFlags words{true, true, false};
    // Whole words: in "aab abc ab" the first two occurrences touch a letter, so the hit is the
    // third at 8. Backward: in "abxab" from 4 the match at 3 may run past the start column, but
    // from 3 only the one at 0 qualifies. "b " is not found in "ab   " because backward search
    // ignores the trailing blanks.
    const Case cases[] = {
        {"match right at the start column", "ab", exact, "xxab", 2, false, TLineMatch{2, 2}},
        {"first occurrence after the start", "ab", exact, "abxab", 1, false, TLineMatch{3, 2}},
        {"case differs", "AB", exact, "ab", 0, false, none},
        {"ignoring case", "AB", anyCase, "xaB", 0, false, TLineMatch{1, 2}},
        {"accented letters follow the code page", "\xe9t\xe9", anyCase, "x\xc9T\xc9", 0, false, TLineMatch{1, 3}},
        {"whole word skips word parts", "ab", words, "aab abc ab", 0, false, TLineMatch{8, 2}},
        {"whole word between delimiters", "ab", words, "x.ab(y)", 0, false, TLineMatch{2, 2}},
        {"whole word never found", "ab", words, "abab", 0, false, none},
        {"NUL bytes are ordinary", std::string("a\0b", 3), exact, std::string("xa\0b", 4), 0, false, TLineMatch{1, 3}},
        {"start beyond the line", "a", exact, "a", 5, false, none},
        {"empty text finds nothing", "", exact, "abc", 0, false, none},
        {"backward: start strictly before", "ab", exact, "abxab", 3, true, TLineMatch{0, 2}},
        {"backward: may end after the start", "ab", exact, "abxab", 4, true, TLineMatch{3, 2}},
        {"backward: from the line end", "ab", exact, "abxab", kLineEnd, true, TLineMatch{3, 2}},
        {"backward ignores trailing blanks", "b ", exact, "ab   ", kLineEnd, true, none},
        {"backward finds the text before the blanks", "ab", exact, "ab \t ", kLineEnd, true, TLineMatch{0, 2}},
        {"backward whole words", "ab", words, "ab abc", kLineEnd, true, TLineMatch{0, 2}},
        {"backward ignoring case", "x", anyCase, "XaX", 2, true, TLineMatch{0, 1}},
    };
    for (const Case& c : cases) {
        // Names the failing case in the report, since all cases share one loop.
        SCOPED_TRACE(c.name);
        TTextMatcher matcher(c.text, c.flags, kDelimiters);
        ASSERT_TRUE(matcher.IsValid());
        if (c.backward) {
            EXPECT_EQ(matcher.FindBackward(c.line, c.from), c.expected);
        } else {
            EXPECT_EQ(matcher.FindForward(c.line, c.from), c.expected);
        }
    }
}

TEST(SearchMatch, AcrossLines)
{
    const std::vector<std::string> text{"one ab", "", "ab two ab  ", "end"};
    const TStringLineList lines(text);
    struct Case {
        const char* name;
        const char* find;
        TMatchFlags flags;
        TLinePoint start;
        bool backward;
        std::optional<TTextMatch> expected;
    };
    const std::optional<TTextMatch> none;
    const TMatchFlags plain{true, false, false};
    const TMatchFlags regex{true, false, true};
    const Case cases[] = {
        {"caret right before a match", "ab", plain, {0, 4}, false, TTextMatch{{0, 4}, 2}},
        {"after the caret's match, the next line", "ab", plain, {0, 5}, false, TTextMatch{{2, 0}, 2}},
        {"caret beyond a short line", "ab", plain, {1, 7}, false, TTextMatch{{2, 0}, 2}},
        {"nothing further", "ab", plain, {2, 8}, false, none},
        {"start below the last line", "ab", plain, {9, 0}, false, none},
        {"backward within the line", "ab", plain, {2, 7}, true, TTextMatch{{2, 0}, 2}},
        {"backward to an earlier line", "ab", plain, {2, 0}, true, TTextMatch{{0, 4}, 2}},
        {"backward from below the end", "ab", plain, {9, 0}, true, TTextMatch{{2, 7}, 2}},
        {"pattern: empty line", "^$", regex, {0, 0}, false, TTextMatch{{1, 0}, 0}},
        {"pattern: backward", "a.", regex, {3, 0}, true, TTextMatch{{2, 7}, 2}},
        {"pattern: line end", "$", regex, {0, 2}, false, TTextMatch{{0, 6}, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTextMatcher matcher(c.find, c.flags, kDelimiters);
        EXPECT_EQ(matcher.Find(lines, c.start, c.backward), c.expected);
    }
}

// Lines whose stored bytes keep their tabs: a search skips lines by their
// stored bytes but must find what the expanded lines hold, so it gives the
// same results as a search over the expanded lines themselves.
TEST(SearchMatch, StoredBytesWithTabsHideNoMatch)
{
    // Line returns the expanded text and RawLine the tab-keeping bytes. Both vectors are held by
    // reference and must outlive the object.
    class TTabbedLines final : public ILineList {
    public:
        TTabbedLines(const std::vector<std::string>& raw, const std::vector<std::string>& expanded)
            : m_raw(raw)
            , m_expanded(expanded)
        {
        }
        std::size_t LineCount() const override { return m_raw.size(); }
        std::string_view Line(std::size_t index) const override { return m_expanded[index]; }
        std::string_view RawLine(std::size_t index) const override { return m_raw[index]; }

    private:
        const std::vector<std::string>& m_raw;
        const std::vector<std::string>& m_expanded;
    };
    const std::vector<std::string> raw{"a\tb", "x", "\tc d", "ab\tcd"};
    const std::vector<std::string> expanded{"a       b", "x", "        c d", "ab      cd"};
    const TTabbedLines tabbed(raw, expanded);
    const TStringLineList plain(expanded);
    // Some needles exist only after expansion, such as " b" and "  c". Others use the pattern
    // dialect's group and class syntax, which counts as plain text without the third flag.
    const char* const finds[] = {" b", "  c", "b", "C D", "d", "{ }+c", "a +b", "b *c", "[x]"};
    for (const char* find : finds) {
        for (const TMatchFlags flags : {TMatchFlags{true, false, false},
                 TMatchFlags{false, false, false},
                 TMatchFlags{false, false, true},
                 TMatchFlags{true, true, false}}) {
            for (const bool backward : {false, true}) {
                SCOPED_TRACE(std::string(find) + (backward ? " backward" : " forward"));
                // Two matchers, so neither search can start from anything the other left in its
                // matcher.
                TTextMatcher viaRaw(find, flags, kDelimiters);
                TTextMatcher viaExpanded(find, flags, kDelimiters);
                // Row 4 is one past the last line, so a backward search covers all four lines.
                const TLinePoint start = backward ? TLinePoint{4, 0} : TLinePoint{0, 0};
                EXPECT_EQ(viaRaw.Find(tabbed, start, backward), viaExpanded.Find(plain, start, backward));
            }
        }
    }
}

// Repeating a search from where the last empty match left the caret must move on.
TEST(SearchMatch, EmptyMatchesAdvance)
{
    const std::vector<std::string> text{"ab", "c"};
    const TStringLineList lines(text);
    // "x*" matches the empty string at every column.
    TTextMatcher matcher("x*", {true, false, true}, kDelimiters);
    std::vector<TLinePoint> found;
    TLinePoint caret{0, 0};
    // An empty match exactly at the caret is not reported. From {0,0} the first hit is {0,1}, then
    // the line end {0,2}, then {1,0} and {1,1}, after which Find gives nothing and the loop ends.
    while (std::optional<TTextMatch> match = matcher.Find(lines, caret, false)) {
        EXPECT_EQ(match->length, 0u);
        found.push_back(match->point);
        caret = match->point;
        // Stops the loop with a failure if the search ever stops advancing.
        ASSERT_LT(found.size(), 10u);
    }
    const std::vector<TLinePoint> expected{{0, 1}, {0, 2}, {1, 0}, {1, 1}};
    EXPECT_EQ(found, expected);
}

// A search remembers where it found the needle in a line's bytes only while
// it runs: a line changed in place afterwards is searched again.
TEST(SearchMatch, LinesChangedAfterASearchAreSearchedAgain)
{
    std::vector<std::string> text{"abcdefneedle"};
    const TStringLineList lines(text);
    for (const bool regularExpr : {false, true}) {
        TTextMatcher matcher("needle", {true, false, regularExpr}, kDelimiters);
        // Restores the line each round, because the replace at the end of the round changes it.
        text[0] = "abcdefneedle";
        // A backward search from the line end finds the only needle at column 6.
        const std::optional<TTextMatch> last = matcher.Find(lines, {0, kLineEnd}, true);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->point.column, 6u);
        // The line keeps its length, but now also holds the needle at 0; FindForward must report
        // 0, not a position kept from the earlier search.
        text[0].replace(0, 6, "needle"); // same bytes, an earlier occurrence
        EXPECT_EQ(matcher.FindForward(text[0], 0), (TLineMatch{0, 6})) << regularExpr;
    }
}

TEST(SearchMatch, PatternWholeWordsAndErrors)
{
    // In "baa aa" the run inside "baa" touches a letter, so the whole-word hit is at 4. Backward
    // in "aa baa" the same rule leaves the run at 0.
    TTextMatcher words("a+", {true, true, true}, kDelimiters);
    EXPECT_EQ(words.FindForward("baa aa", 0), (TLineMatch{4, 2}));
    EXPECT_EQ(words.FindBackward("aa baa", kLineEnd), (TLineMatch{0, 2}));

    // The pattern starts with a repeat that follows nothing, so compilation fails. The message
    // quotes the needle and the position where the error was found.
    TTextMatcher broken("+a", {true, false, true}, kDelimiters);
    EXPECT_FALSE(broken.IsValid());
    EXPECT_EQ(broken.ErrorMessage(), "+a is invalid mask at (1)");
    const std::vector<std::string> text{"+a"};
    // An invalid matcher finds nothing, even on a line holding the needle's exact text.
    EXPECT_EQ(broken.Find(TStringLineList(text), {0, 0}, false), std::nullopt);
}

// Every match of a long line, one search after the other, must cost about one
// pass over the line; the test finishing is the assertion.
TEST(SearchMatch, AllMatchesOfALongLine)
{
    // 300000 copies of "aB " make a 900000-byte line.
    std::string line;
    for (int i = 0; i < 300000; ++i) {
        line += "aB ";
    }
    // The first round ignores case. The second ignores case and matches whole words as a pattern;
    // every "aB" sits between blanks, so each one counts.
    for (const TMatchFlags flags : {TMatchFlags{false, false, false}, TMatchFlags{false, true, true}}) {
        TTextMatcher matcher(flags.regularExpr ? "ab" : "AB", flags, kDelimiters);
        std::size_t count = 0;
        std::size_t from = 0;
        while (std::optional<TLineMatch> match = matcher.FindForward(line, from)) {
            ++count;
            // Each search resumes at the end of the last match; if every search rescanned from the
            // start, the loop would be quadratic.
            from = match->position + match->length;
        }
        EXPECT_EQ(count, 300000u);
    }
}

TEST(SearchMatch, Delimiters)
{
    // Indexing is by byte value; 127 is not in the set.
    EXPECT_TRUE(kDelimiters[0]);
    EXPECT_TRUE(kDelimiters[' ']);
    EXPECT_TRUE(kDelimiters['.']);
    EXPECT_FALSE(kDelimiters['_']);
    EXPECT_FALSE(kDelimiters[127]);
    // ContainsDelimiter is true when any byte of the text is in the set.
    EXPECT_TRUE(ContainsDelimiter("a.b", kDelimiters));
    EXPECT_FALSE(ContainsDelimiter("a_b", kDelimiters));
}

} // namespace
} // namespace quillet
