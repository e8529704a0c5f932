// Search, whole words and the pattern dialect when the buffer holds UTF-8.
#include "core/CodePages.h"
#include "core/Unicode.h"
#include "support/SystemCodePageGuard.h"
#include "text/LiteralFinder.h"
#include "text/RegExpr.h"
#include "text/TextMatch.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quillet {
namespace {

// The set lists only ASCII bytes. The cases show that in the UTF-8 mode a non-letter symbol such
// as an arrow also ends a word, while a letter of any script continues it.
const TCharSet kDelimiters = MakeDelimiters("/{}+-*():=,;><$.#[]^@&~|%'\"");

// Positions and lengths are byte offsets in the UTF-8 line, not character counts. For example,
// "ДОМ" in "в доме" is found at 3 with length 6, since в takes two bytes and the space one.
struct TSearchCase {
    const char* name;
    std::string text;
    TMatchFlags flags;
    std::string line;
    std::size_t from;
    bool backward;
    std::optional<TLineMatch> expected;
};

// On an invalid pattern, the matcher's own error text is added to the failure.
void RunCases(const std::vector<TSearchCase>& cases)
{
    for (const TSearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTextMatcher matcher(c.text, c.flags, kDelimiters);
        ASSERT_TRUE(matcher.IsValid()) << matcher.ErrorMessage();
        if (c.backward) {
            EXPECT_EQ(matcher.FindBackward(c.line, c.from), c.expected);
        } else {
            EXPECT_EQ(matcher.FindForward(c.line, c.from), c.expected);
        }
    }
}

// Flag order is case sensitivity, whole words, then pattern mode.
const std::optional<TLineMatch> kNone;
constexpr TMatchFlags kExact{true, false, false};
constexpr TMatchFlags kAnyCase{false, false, false};
constexpr TMatchFlags kWords{true, true, false};
constexpr TMatchFlags kAnyCaseWords{false, true, false};
constexpr TMatchFlags kPattern{true, false, true};
constexpr TMatchFlags kPatternAnyCase{false, false, true};

TEST(Utf8Search, Literals)
{
    // The expected offsets hold only under the UTF-8 code page that the guard sets.
    test::TSystemCodePageGuard guard(kCpUtf8);
    // The Kelvin sign takes three bytes, so ignoring case, k finds it as {1,3}. Backward from 4 in
    // "ДдД", the two-byte letters start at 0, 2 and 4; the nearest start before 4 gives {2,2}. The
    // invalid byte after Д is found alone at 2.
    RunCases({
        {"2-byte letter ignoring case", "ž", kAnyCase, "xŽy", 0, false, TLineMatch{1, 2}},
        {"Cyrillic word ignoring case", "ДОМ", kAnyCase, "в доме", 0, false, TLineMatch{3, 6}},
        {"exact case differs", "Ž", kExact, "ž", 0, false, kNone},
        {"3-byte characters", "漢字", kAnyCase, "a漢字b", 0, false, TLineMatch{1, 6}},
        {"4-byte emoji", "😀", kExact, "a😀😀", 2, false, TLineMatch{5, 4}},
        {"Kelvin sign is a k", "k", kAnyCase, "o\u212Am", 0, false, TLineMatch{1, 3}},
        {"longer other case: ſ folds to s", "S", kAnyCase, "aſ", 0, false, TLineMatch{1, 2}},
        {"final sigma", "ΣΑΣ", kAnyCase, "σας", 0, false, TLineMatch{0, 6}},
        {"invalid byte finds only itself", "\x94", kExact, "Д\x94", 0, false, TLineMatch{2, 1}},
        {"invalid byte ignoring case", "\x94", kAnyCase, "Д\x94", 0, false, TLineMatch{2, 1}},
        {"truncated sequence is not the character", "\xD0", kAnyCase, "Д\xD0", 0, false, TLineMatch{2, 1}},
        {"combining mark is a character", "e\u0301", kAnyCase, "E\u0301", 0, false, TLineMatch{0, 3}},
        {"Łódź whole word", "łódź", kAnyCaseWords, "Łódź, Łódźia", 0, false, TLineMatch{0, 7}},
        {"no whole word inside Łódź", "ód", kWords, "Łódź", 0, false, kNone},
        {"letter after the word", "dom", kWords, "domž dom", 0, false, TLineMatch{6, 3}},
        {"non-word symbol delimits", "dom", kWords, "→dom→", 0, false, TLineMatch{3, 3}},
        {"backward ignoring case", "д", kAnyCase, "ДдД", 4, true, TLineMatch{2, 2}},
        {"backward from the end", "漢", kExact, "漢x漢", kLineEnd, true, TLineMatch{4, 3}},
        {"backward whole words", "ab", kWords, "ab abž", kLineEnd, true, TLineMatch{0, 2}},
    });
}

TEST(Utf8Search, Patterns)
{
    test::TSystemCodePageGuard guard(kCpUtf8);
    // "a.b" over "a漢b" has length 1+3+1 = 5. In "ааžаž" every letter takes two bytes, so "{.}*ž"
    // backs off whole characters and ends at the last ž, length 10. "{д}+" from 3 in "дд ддx дд"
    // skips the run at 5, which x continues, and hits {11,4}.
    RunCases({
        {"dot takes a whole character", "a.b", kPattern, "a漢b", 0, false, TLineMatch{0, 5}},
        {"dot takes one invalid byte",
            "a.b",
            kPattern,
            "a\xFF"
            "b",
            0,
            false,
            TLineMatch{0, 3}},
        {"dot takes a 4-byte character", "^.$", kPattern, "😀", 0, false, TLineMatch{0, 4}},
        {"Cyrillic range", "[а-я]+", kPattern, "12дом!", 0, false, TLineMatch{2, 6}},
        {"Cyrillic range ignoring case", "[а-я]+", kPatternAnyCase, "ДОМ", 0, false, TLineMatch{0, 6}},
        {"class of one Polish letter", "[ł]", kPattern, "Łł", 0, false, TLineMatch{2, 2}},
        {"class ignoring case", "[ł]", kPatternAnyCase, "xŁ", 0, false, TLineMatch{1, 2}},
        {"negated class skips a whole character", "[^a]b", kPattern, "жb", 0, false, TLineMatch{0, 3}},
        {"negated class rejects its member", "[^ж]", kPattern, "жx", 0, false, TLineMatch{2, 1}},
        {"star gives back whole characters", "{.}*ž", kPattern, "ааžаž", 0, false, TLineMatch{0, 10}},
        {"literal character ignoring case", "žluť", kPatternAnyCase, "ŽLUŤ", 0, false, TLineMatch{0, 6}},
        {"k matches the Kelvin sign", "ok", kPatternAnyCase, "O\u212A", 0, false, TLineMatch{0, 4}},
        {"Kelvin sign matches k", "[\u212A]", kPatternAnyCase, "k", 0, false, TLineMatch{0, 1}},
        {"exact pattern keeps case", "ž", kPattern, "Ž", 0, false, kNone},
        {"end anchor after a wide character", "字$", kPattern, "字x字", 0, false, TLineMatch{4, 3}},
        {"start never inside a character", "\x94", kPattern, "Д\x94", 0, false, TLineMatch{2, 1}},
        {"from inside a character moves on", ".", kPattern, "ДЖ", 1, false, TLineMatch{2, 2}},
        {"backward by characters", ".", kPattern, "ДЖ", 4, true, TLineMatch{2, 2}},
        {"backward set", "[ж]", kPatternAnyCase, "ЖaЖa", kLineEnd, true, TLineMatch{3, 2}},
        {"whole words by letters", "{д}+", TMatchFlags{true, true, true}, "дд ддx дд", 3, false, TLineMatch{11, 4}},
    });
}

TEST(Utf8Search, PatternErrorsCountCharacters)
{
    test::TSystemCodePageGuard guard(kCpUtf8);
    TRegExpr regExpr;
    // Both positions count characters: each ж takes two bytes, so a byte count would be larger.
    EXPECT_FALSE(regExpr.Compile("жж**", true));
    EXPECT_EQ(regExpr.ErrorPosition(), 4);
    EXPECT_FALSE(regExpr.Compile("ж[", true));
    EXPECT_EQ(regExpr.ErrorPosition(), 2);
}

TEST(Utf8Search, PathologicalPatternStaysBounded)
{
    test::TSystemCodePageGuard guard(kCpUtf8);
    // Ignoring case, the stars match every Ж, but ш never appears, so the search must try and fail
    // at every start.
    TRegExpr regExpr("{{ж*}*}*ш", false);
    ASSERT_TRUE(regExpr.IsValid());
    std::string line;
    for (int i = 0; i < 2000; ++i) {
        line += "Ж";
    }
    EXPECT_EQ(regExpr.FindForward(line, 0), std::nullopt);
    // The step count must stay linear in the line's bytes, at most 8 × program size × (bytes + 1),
    // despite the nested stars.
    EXPECT_LE(regExpr.StepsOfLastSearch(), 8 * regExpr.ProgramSize() * (line.size() + 1));
}

// Text of 1- to 4-byte characters, their other cases and invalid bytes.
std::string RandomText(std::mt19937& rng, std::size_t characters)
{
    static const char* const kPieces[] = {
        "a", "A", "k", "\u212A", "ž", "Ž", "д", "Д", "р", "Р", "ς", "σ", "Σ", "漢", "😀", "\u0301", "\x94", "\xD0", " "};
    std::string text;
    for (std::size_t i = 0; i < characters; ++i) {
        // Pieces are picked with rng() % count; the fixed seeds below make every run draw the same
        // texts.
        text += kPieces[rng() % std::size(kPieces)];
    }
    return text;
}

// Every start of a character where the needle matches, folded character by
// character: what the finder must report.
std::vector<std::size_t> SlowFoldedMatches(std::string_view text, std::string_view needle)
{
    // Tries every byte offset up to and including the end. Any offset MatchesAt accepts is one
    // Find must also report.
    const TLiteralFinder slow = TLiteralFinder::Utf8IgnoringCase(needle);
    std::vector<std::size_t> out;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (slow.MatchesAt(text, at)) {
            out.push_back(at);
        }
    }
    return out;
}

TEST(Utf8Search, FoldingFinderAgreesWithCharacterComparison)
{
    test::TSystemCodePageGuard guard(kCpUtf8);
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const std::string text = RandomText(rng, 1 + rng() % 80);
        const std::string needle = RandomText(rng, 1 + rng() % 3);
        const TLiteralFinder finder = TLiteralFinder::Utf8IgnoringCase(needle);
        std::vector<std::size_t> found;
        // Restarting one byte past each hit also finds overlapping matches; npos ends the loop.
        for (std::size_t at = finder.Find(text, 0); at != TLiteralFinder::npos; at = finder.Find(text, at + 1)) {
            found.push_back(at);
        }
        ASSERT_EQ(found, SlowFoldedMatches(text, needle)) << "needle " << needle << " text " << text;
    }
}

// A pattern of plain characters finds what the literal search finds, with
// and without case, on text of mixed lengths, combining marks and invalid
// bytes; "." finds one character at each character start.
TEST(Utf8Search, PatternsAgreeWithLiteralsOnRandomText)
{
    test::TSystemCodePageGuard guard(kCpUtf8);
    std::mt19937 rng(9);
    for (int round = 0; round < 300; ++round) {
        const std::string line = RandomText(rng, 1 + rng() % 40);
        const std::string needle = RandomText(rng, 1 + rng() % 3);
        for (const bool caseSensitive : {true, false}) {
            TTextMatcher literal(needle, {caseSensitive, false, false}, kDelimiters);
            TTextMatcher pattern(needle, {caseSensitive, false, true}, kDelimiters);
            ASSERT_TRUE(pattern.IsValid());
            // Steps from one character start to the next. The added 1 at the end lets from pass
            // line.size(), so the loop ends after trying the end itself.
            for (std::size_t from = 0; from <= line.size(); from = NextUtf8Char(line, from) + (from == line.size())) {
                ASSERT_EQ(pattern.FindForward(line, from), literal.FindForward(line, from))
                    << "needle " << needle << " line " << line << " from " << from;
            }
        }
        // Pattern "." must match each character exactly once, from its start to where NextUtf8Char
        // places the next one. Reaching line.size() shows that no byte was skipped.
        TRegExpr dot(".", true);
        std::size_t at = 0;
        while (std::optional<TLineMatch> m = dot.FindForward(line, at)) {
            ASSERT_EQ(m->position, at);
            ASSERT_EQ(m->position + m->length, NextUtf8Char(line, at));
            at = m->position + m->length;
        }
        ASSERT_EQ(at, line.size());
    }
}

TEST(Utf8Search, AcrossLinesIgnoringCase)
{
    test::TSystemCodePageGuard guard(kCpUtf8);
    const std::vector<std::string> lines = {"первая строка", "вторая СТРОКА", "третья"};
    TStringLineList list(lines);
    TTextMatcher matcher("строка", kAnyCase, kDelimiters);
    EXPECT_EQ(matcher.Find(list, {0, 1}, false), (TTextMatch{{0, 13}, 12}));
    EXPECT_EQ(matcher.Find(list, {0, 14}, false), (TTextMatch{{1, 13}, 12}));
    EXPECT_EQ(matcher.Find(list, {2, 0}, true), (TTextMatch{{1, 13}, 12}));
}

} // namespace
} // namespace quillet
