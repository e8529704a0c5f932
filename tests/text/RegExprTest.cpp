/*
 * Checks TRegExpr, a line matcher whose dialect groups with braces, treats ( ) ? | as plain
 * characters, escapes with a backslash, and supports sets, the ^ and $ anchors and the * and +
 * quantifiers. A pattern is compiled by the constructor or by Compile. It is then searched with
 * FindForward, FindBackward or MatchAt, which give a start and length or an end offset. An invalid
 * pattern reports a 1-based error position and a translatable message. The later tests bound the
 * work of a search: step counts stay within pattern size times line length, and very long lines
 * and patterns must neither hang nor fail.
 */
#include "text/RegExpr.h"

#include "core/Translations.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quillet {
namespace {

// Compiles the pattern and searches the whole line from offset 0; an invalid pattern fails the
// test with its message but is still searched.
std::optional<TLineMatch> FirstMatch(std::string_view pattern, std::string_view line, bool caseSensitive = true)
{
    TRegExpr re(pattern, caseSensitive);
    EXPECT_TRUE(re.IsValid()) << re.ErrorMessage();
    return re.FindForward(line, 0);
}

TEST(RegExpr, SyntaxAndMatching)
{
    struct Case {
        const char* pattern;
        const char* line;
        bool caseSensitive;
        std::optional<TLineMatch> expected;
    };
    const std::optional<TLineMatch> none;
    // Each expected match is {start, length}: abc in xxabcx starts at offset 2 and spans 3 bytes,
    // and none means no match anywhere on the line.
    const Case cases[] = {
        {"abc", "xxabcx", true, TLineMatch{2, 3}},
        {"abc", "xxABC", true, none},
        {"abc", "xxABC", false, TLineMatch{2, 3}},
        {"ABC", "abc", false, TLineMatch{0, 3}},
        {"[a-z]+", "12QRs3", false, TLineMatch{2, 3}},
        {"\xe9", "\xc9", false, none}, // only a-z fold, never accented letters
        {".", "\t", true, TLineMatch{0, 1}},
        {"a.c", "abc", true, TLineMatch{0, 3}},
        {"a(", "xa(", true, TLineMatch{1, 2}},
        {"(a)", "(a)", true, TLineMatch{0, 3}},
        {"a?", "ba?", true, TLineMatch{1, 2}},
        {"a|b", "b a|b", true, TLineMatch{2, 3}},
        {"a}", "a}", true, TLineMatch{0, 2}},
        {"\\.", "a.", true, TLineMatch{1, 1}},
        {"\\\\", "a\\", true, TLineMatch{1, 1}},
        {"\\*+", "a**", true, TLineMatch{1, 2}},
        {"[abc]", "xxc", true, TLineMatch{2, 1}},
        {"[^abc]", "abcd", true, TLineMatch{3, 1}},
        {"[^a]", "Ab", false, TLineMatch{1, 1}}, // negation applies after folding
        {"[c-a]", "abc", true, none}, // a range ending below its start adds nothing
        {"[c-ax]", "abcx", true, TLineMatch{3, 1}},
        {"[a-]", "-", true, TLineMatch{0, 1}},
        {"[\\]]", "a]", true, TLineMatch{1, 1}},
        {"[\\-a]", "-", true, TLineMatch{0, 1}},
        {"[\\d]", "\\", true, TLineMatch{0, 1}}, // backslash before other characters is a member
        {"[\\d]", "d", true, TLineMatch{0, 1}},
        {"[\\^]", "^", true, TLineMatch{0, 1}},
        {"[a-c]+", "xbcab", true, TLineMatch{1, 4}},
        {"^ab", "abab", true, TLineMatch{0, 2}},
        {"^b", "ab", true, none},
        {"ab$", "abab", true, TLineMatch{2, 2}},
        {"$", "abc", true, TLineMatch{3, 0}},
        {"^", "abc", true, TLineMatch{0, 0}},
        {"^$", "", true, TLineMatch{0, 0}},
        {"^$", "a", true, none},
        {"x*", "abc", true, TLineMatch{0, 0}},
        {"{ab}+", "ababab", true, TLineMatch{0, 6}},
        {"{ab}+c", "abababc", true, TLineMatch{0, 7}},
        {"{ab}*abc", "ababc", true, TLineMatch{0, 5}}, // the group gives back an iteration
        {"a*ab", "aaab", true, TLineMatch{0, 4}},
        {"a.*b", "axbxbx", true, TLineMatch{0, 5}}, // greedy: the last b
        {"{a*}*b", "aab", true, TLineMatch{0, 3}},
        {"{x*}+y", "y", true, TLineMatch{0, 1}},
        {"{a{bc}*}+d", "abcbcad", true, TLineMatch{0, 7}},
        {"a+", "baaa", true, TLineMatch{1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " in " + c.line);
        EXPECT_EQ(FirstMatch(c.pattern, c.line, c.caseSensitive), c.expected);
    }
}

TEST(RegExpr, MatchesAcrossNulBytes)
{
    TRegExpr re("a.b", true);
    // The explicit length keeps both NUL bytes, so the dot must match a NUL, and the match is a,
    // NUL, b at offset 2.
    const std::string line("x\0a\0b", 5);
    EXPECT_EQ(re.FindForward(line, 0), (TLineMatch{2, 3}));
}

TEST(RegExpr, InvalidMaskPositions)
{
    struct Case {
        const char* pattern;
        int position;
    };
    const Case cases[] = {
        {"+a", 1}, // quantifier at the start
        {"*", 1},
        {"^*", 2}, // after ^
        {"a$+", 3}, // after $
        {"a**", 3}, // after another quantifier
        {"a+*", 3},
        {"{*a}", 2}, // nothing to repeat at the start of a group
        {"ab\\", 3}, // trailing backslash
        {"[]", 2}, // empty set
        {"[^]", 3},
        {"a[-z]", 3}, // set starting with -
        {"[^-z]", 3},
        {"[abc", 1}, // set without ]
        {"[a\\]", 1}, // the ] is escaped, so the set never closes
        {"[", 1},
        {"[^", 1},
        {"{ab", 1}, // { without }
        {"{{a}", 1},
        {"{a{b", 3}, // the innermost open group
        {"ab{c}{", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        TRegExpr re(c.pattern, true);
        EXPECT_FALSE(re.IsValid());
        EXPECT_EQ(re.ErrorPosition(), c.position);
        EXPECT_EQ(
            re.ErrorMessage(), std::string(c.pattern) + " is invalid mask at (" + std::to_string(c.position) + ")");
        // An invalid pattern finds nothing, even on a line that a plain a would match.
        EXPECT_EQ(re.FindForward("aaa", 0), std::nullopt);
    }
}

TEST(RegExpr, ErrorMessageIsTranslatedWithCheckedPlaceholders)
{
    test::TTempDir dir;
    // The three files give the message with %s then %d, with the two swapped, and with extra
    // conversions; only the first keeps the expected placeholders in order.
    dir.Write("Ordered.lng", "[Translations]\nInvalidMask=%s ist keine Maske (Stelle %d)\n");
    dir.Write("Swapped.lng", "[Translations]\nInvalidMask=Stelle %d in %s\n");
    dir.Write("Hostile.lng", "[Translations]\nInvalidMask=%s%s%s%n%d\n");
    // The language folders belong to the shared translator, so they are saved here and put back,
    // with the default language, at the end.
    const auto folders = Translator().LanguageFolders();
    Translator().SetLanguageFolders({dir.Path()});
    struct Case {
        const char* language;
        const char* expected;
    };
    const Case cases[] = {
        {"Ordered.lng", "+a ist keine Maske (Stelle 1)"},
        // Placeholders out of order or of another number: the English text.
        {"Swapped.lng", "+a is invalid mask at (1)"},
        {"Hostile.lng", "+a is invalid mask at (1)"},
        {"", "+a is invalid mask at (1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // An empty language name returns to the built-in English text, as the last case checks.
        ResetLang(c.language);
        EXPECT_EQ(TRegExpr("+a", true).ErrorMessage(), c.expected);
    }
    ResetLang("");
    Translator().SetLanguageFolders(folders);
}

TEST(RegExpr, NestedRepetitionStaysWithinTheStepBound)
{
    // Patterns that take plain backtracking exponential or quadratic time on
    // a long line that almost matches.
    const std::string line(5000, 'a');
    for (const char* pattern : {"{a*}*b", "{{a}+}+{a}+c", "a*a*a*a*a*b", "{a*a*}*$b", ".*.*=.*"}) {
        SCOPED_TRACE(pattern);
        TRegExpr re(pattern, true);
        ASSERT_TRUE(re.IsValid()) << re.ErrorMessage();
        EXPECT_EQ(re.FindForward(line, 0), std::nullopt);
        // The bound grows with program size times line length: for a program size of 10 it is
        // 4·11·5002 = 220088 steps, far below what exponential backtracking would reach.
        EXPECT_LE(re.StepsOfLastSearch(), 4 * (re.ProgramSize() + 1) * (line.size() + 2));
        // before is line.size()+1, so a match starting at the very line end is still allowed.
        EXPECT_EQ(re.FindBackward(line, line.size() + 1), std::nullopt);
        EXPECT_LE(re.StepsOfLastSearch(), 4 * (re.ProgramSize() + 1) * (line.size() + 2));
    }
}

TEST(RegExpr, FindForwardAndBackwardFromAPosition)
{
    TRegExpr re("ab", true);
    // A match must start at or after the given offset, so from 1 the first ab is skipped, and from
    // 4 no ab fits.
    EXPECT_EQ(re.FindForward("abxab", 1), (TLineMatch{3, 2}));
    EXPECT_EQ(re.FindForward("abxab", 3), (TLineMatch{3, 2}));
    EXPECT_EQ(re.FindForward("abxab", 4), std::nullopt);
    // An offset past the line end finds nothing.
    EXPECT_EQ(re.FindForward("abxab", 99), std::nullopt);
    EXPECT_EQ(re.FindBackward("abxab", 3), (TLineMatch{0, 2})); // starts strictly before 3
    EXPECT_EQ(re.FindBackward("abxab", 4), (TLineMatch{3, 2})); // may run past `before`
    EXPECT_EQ(re.FindBackward("abxab", 0), std::nullopt);

    TRegExpr end("$", true);
    // $ matches only at offset 3, which is not strictly before 3; size_t(-1) puts no limit on
    // where the match may start.
    EXPECT_EQ(end.FindBackward("abc", 3), std::nullopt);
    EXPECT_EQ(end.FindBackward("abc", static_cast<std::size_t>(-1)), (TLineMatch{3, 0}));
    // MatchAt tries one start only and gives the end offset of the match, here 3 for the empty
    // match at the line end.
    EXPECT_EQ(end.MatchAt("abc", 3), std::optional<std::size_t>(3));
    EXPECT_EQ(end.MatchAt("abc", 2), std::nullopt);
}

// A place of the required literal the caller claims only spares a search when
// the literal is really there, at or after the start.
TEST(RegExpr, ClaimedPlaceOfTheRequiredLiteralIsChecked)
{
    TRegExpr re("{ab}+c", true);
    const std::string_view line = "abab ababc";
    struct TCase {
        std::size_t from;
        std::size_t claimed;
        std::optional<TLineMatch> match;
    } const cases[] = {
        {0, 7, TLineMatch{5, 5}}, // right
        {0, 0, TLineMatch{5, 5}}, // "abc" is not at 0
        {0, 99, TLineMatch{5, 5}}, // past the line
        {8, 7, std::nullopt}, // before the start
        {6, 7, TLineMatch{7, 3}},
    };
    // A wrong or out-of-range claim must give the same answer as the real search: the match at 5
    // is found whatever the claim, while from 8 no match can start.
    for (const TCase& c : cases) {
        EXPECT_EQ(re.FindForward(line, c.from, c.claimed), c.match) << c.from << " " << c.claimed;
    }
    // With no c on the line, no claim can produce a match.
    EXPECT_EQ(re.FindForward("abab abab", 0, 2), std::nullopt);
}

// Patterns that make a plain backtracking matcher take exponential time must
// answer at once; the test finishing is the assertion.
TEST(RegExpr, NestedRepetitionOnLongLinesStaysBounded)
{
    const std::string as(10000, 'a');
    // 10000 a's with no b: the empty-looping {a*}* must neither spin forever nor explode in time,
    // forward or backward.
    TRegExpr emptyLoop("{a*}*b", true);
    EXPECT_EQ(emptyLoop.FindForward(as, 0), std::nullopt);
    EXPECT_EQ(emptyLoop.FindBackward(as, static_cast<std::size_t>(-1)), std::nullopt);

    // Nested pluses must take the whole line at once, and must fail at once when a b is required
    // after them.
    TRegExpr nested("{{a+}+}+", true);
    EXPECT_EQ(nested.FindForward(as, 0), (TLineMatch{0, 10000}));
    TRegExpr nestedFail("{{a+}+}+b", true);
    EXPECT_EQ(nestedFail.FindForward(as, 0), std::nullopt);

    // {x*}+ repeats an empty match; the search must still go on to {a*}* and take all 10000 a's.
    TRegExpr emptyGroups("{x*}+{a*}*", true);
    EXPECT_EQ(emptyGroups.FindForward(as, 0), (TLineMatch{0, 10000}));
}

TEST(RegExpr, AnyRunOverAMegabyteLineNeedsNoDeepStack)
{
    // 2^20 x's ending in y: .* and {.}*y must run the whole megabyte, and x.*z must fail after
    // scanning it.
    std::string line(1 << 20, 'x');
    line.back() = 'y';
    TRegExpr all(".*", true);
    EXPECT_EQ(all.FindForward(line, 0), (TLineMatch{0, line.size()}));
    TRegExpr lastY("{.}*y", true);
    EXPECT_EQ(lastY.FindForward(line, 0), (TLineMatch{0, line.size()}));
    TRegExpr missing("x.*z", true);
    EXPECT_EQ(missing.FindForward(line, 0), std::nullopt);
}

TEST(RegExpr, VeryLongPatternCompilesAndMatches)
{
    // 100000 literal a's matched without case against 100001 A's match the first 100000 bytes; a
    // line of 99999 a's is one short.
    std::string pattern(100000, 'a');
    TRegExpr re(pattern, false);
    ASSERT_TRUE(re.IsValid());
    EXPECT_EQ(re.FindForward(std::string(100001, 'A'), 0), (TLineMatch{0, 100000}));
    EXPECT_EQ(re.FindForward(std::string(99999, 'a'), 0), std::nullopt);

    // 50000 nested groups around one a, repeated with +, must compile; in baaa the match skips the
    // b and takes the three a's.
    TRegExpr deep(std::string(50000, '{') + "a" + std::string(50000, '}') + "+", true);
    ASSERT_TRUE(deep.IsValid());
    EXPECT_EQ(deep.FindForward("baaa", 0), (TLineMatch{1, 3}));
}

TEST(RegExpr, RecompileReplacesThePattern)
{
    // A default-constructed matcher holds no pattern and reports invalid; a failed Compile
    // followed by a successful one leaves no error message.
    TRegExpr re;
    EXPECT_FALSE(re.IsValid());
    EXPECT_FALSE(re.Compile("[", true));
    EXPECT_TRUE(re.Compile("b+", true));
    EXPECT_TRUE(re.ErrorMessage().empty());
    EXPECT_EQ(re.FindForward("abb", 0), (TLineMatch{1, 2}));
}

} // namespace
} // namespace quillet
