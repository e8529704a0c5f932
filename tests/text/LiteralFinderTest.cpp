/*
 * Checks TLiteralFinder against fixed cases and against NaiveFind, a byte-by-byte reference
 * search. The finder looks for a needle that is already in folded form, mapping each text byte
 * through a 256-entry fold table. TFolds supplies three such tables: identity, ASCII lower case
 * onto upper case, and one that sends three letters to the same byte. Find returns the first match
 * at or after from, or npos. In the fixed cases, MatchesAt is also checked at each expected
 * position.
 */
#include "text/LiteralFinder.h"

#include "core/CharCase.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace quillet {
namespace {

// Built once per test; every table maps each of the 256 byte values.
struct TFolds {
    unsigned char identity[256];
    unsigned char ascii[256]; // a-z onto A-Z
    unsigned char crowded[256]; // a, b and c onto A: too many to compare in parallel
    TFolds()
    {
        for (int c = 0; c < 256; ++c) {
            const auto ch = static_cast<unsigned char>(c);
            identity[c] = ch;
            // ASCII lower and upper letters differ by 32, so 'a' (97) becomes 'A' (65).
            ascii[c] = (ch >= 'a' && ch <= 'z') ? static_cast<unsigned char>(ch - 32) : ch;
            crowded[c] = (ch >= 'a' && ch <= 'c') ? 'A' : ch;
        }
    }
};

// Reference search: only text bytes pass through fold, so the needle must already be folded. An
// empty needle returns from when from is at most the text length; a from past the end returns
// npos.
std::size_t NaiveFind(std::string_view text, std::string_view needle, std::size_t from, const unsigned char* fold)
{
    // Written as an addition so that a needle longer than the text ends the loop instead of
    // wrapping an unsigned subtraction.
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < needle.size() && same; ++i) {
            same = fold[static_cast<unsigned char>(text[at + i])] == static_cast<unsigned char>(needle[i]);
        }
        if (same) {
            return at;
        }
    }
    return std::string_view::npos;
}

TEST(LiteralFinder, Cases)
{
    const TFolds folds;
    struct Case {
        const char* name;
        std::string needle; // folded
        const unsigned char (*fold)[256];
        std::string text;
        std::size_t from;
        std::size_t expected;
    };
    const std::size_t npos = TLiteralFinder::npos;
    // In "first and last agree, middle differs" the candidate at 20 ("a+b") agrees on the outer
    // bytes only, so the answer is the "a-b" at 24. "crowded fold falls back" finds "cb" at 2
    // because both c and b fold to A.
    const Case cases[] = {
        {"at the start", "ab", &folds.identity, "abc", 0, 0},
        {"from skips an earlier one", "ab", &folds.identity, "abab", 1, 2},
        {"overlapping occurrences", "aa", &folds.identity, "xaaa", 2, 2},
        {"last bytes of the text", "xyz", &folds.identity, std::string(40, '.') + "xyz", 0, 40},
        {"one byte short", "xyz", &folds.identity, std::string(40, '.') + "xy", 0, npos},
        {"first and last agree, middle differs", "a-b", &folds.identity, std::string(20, '.') + "a+b a-b", 0, 24},
        {"from past the end", "a", &folds.identity, "a", 2, npos},
        {"empty needle is found at from", "", &folds.identity, "abc", 1, 1},
        {"folded both ends", "NEEDLE", &folds.ascii, std::string(30, ' ') + "nEeDlE", 0, 30},
        {"one folded byte", "Q", &folds.ascii, "xxq", 0, 2},
        {"crowded fold falls back", "AA", &folds.crowded, "xxcb", 0, 2},
        {"NUL bytes", std::string("\0a", 2), &folds.identity, std::string("b\0\0a", 4), 0, 2},
        {"high bytes", "\xe9\xe8", &folds.identity, std::string(17, 'e') + "\xe9\xe8", 0, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLiteralFinder finder(c.needle, *c.fold);
        EXPECT_EQ(finder.Find(c.text, c.from), c.expected);
        if (c.expected != npos) {
            EXPECT_TRUE(finder.MatchesAt(c.text, c.expected));
        }
    }
}

// Random texts over a small alphabet so that near-matches are everywhere, and
// lengths that put occurrences on every side of a 16- or 32-byte block.
TEST(LiteralFinder, SameAsNaiveSearch)
{
    const TFolds folds;
    unsigned char upper[256];
    for (int c = 0; c < 256; ++c) {
        upper[c] = UpperChar(static_cast<unsigned char>(c));
    }
    const unsigned char* tables[] = {folds.identity, folds.ascii, folds.crowded, upper};
    const char alphabet[] = {'a', 'b', 'A', 'B', 'c', '\xe9', '\xc9', '\0'};
    // Fixed seed so a failing round repeats.
    std::mt19937 rng(20261210);
    for (int round = 0; round < 3000; ++round) {
        // round % 4 cycles through all four tables, so each is used in 750 rounds.
        const unsigned char* fold = tables[round % 4];
        std::string needle;
        const int needleLength = 1 + static_cast<int>(rng() % 5);
        for (int i = 0; i < needleLength; ++i) {
            // Needle bytes pass through the same table, so the needle is in the folded form the
            // finder expects.
            needle.push_back(static_cast<char>(fold[static_cast<unsigned char>(alphabet[rng() % 8])]));
        }
        std::string text;
        // Every third text is long enough for the 32-byte scan where the processor has one.
        const int textLength = static_cast<int>(rng() % (round % 3 == 2 ? 200 : 70));
        for (int i = 0; i < textLength; ++i) {
            text.push_back(alphabet[rng() % 8]);
        }
        unsigned char table[256];
        std::copy(fold, fold + 256, table);
        const TLiteralFinder finder(needle, table);
        // from steps by 1 to 7 and may land on text.size(), where both searches must give npos
        // since the needle is at least one byte long.
        for (std::size_t from = 0; from <= text.size(); from += 1 + rng() % 7) {
            ASSERT_EQ(finder.Find(text, from), NaiveFind(text, needle, from, fold))
                << "round " << round << " from " << from;
        }
    }
}

} // namespace
} // namespace quillet
