/*
 * Tests that single-byte case mapping and letter tests follow the system code page, which
 * TSystemCodePageGuard sets for its scope; nested guards switch it for an inner block. It also
 * tests whole-text conversion and case-insensitive comparison for single-byte pages. Under UTF-8
 * it tests the buffer functions that work by whole characters, folding comparison and the case
 * variants of a code point.
 */
#include "core/CharCase.h"

#include "core/CodePages.h"
#include "support/SystemCodePageGuard.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::TSystemCodePageGuard;

// The same letter has different bytes in different pages, for example the s caron pair 0x9A/0x8A
// in 1252 against 0xB9/0xA9 in ISO-8859-2. So each case sets its page, maps both ways, and checks
// that both bytes count as letters.
TEST(CharCase, FollowsTheSystemCodePage)
{
    struct Case {
        const char* name;
        int cp;
        unsigned char lower;
        unsigned char upper;
    };
    const Case cases[] = {
        {"ASCII", kCpWindows1252, 'q', 'Q'},
        {"1252 e acute", kCpWindows1252, 0xE9, 0xC9},
        {"1252 y diaeresis", kCpWindows1252, 0xFF, 0x9F},
        {"1252 s caron", kCpWindows1252, 0x9A, 0x8A},
        {"1250 c caron", kCpWindows1250, 0xE8, 0xC8},
        {"1250 z caron", kCpWindows1250, 0x9E, 0x8E},
        {"ISO-8859-2 s caron", kCpIso8859_2, 0xB9, 0xA9},
        {"852 u ring", kCpDos852, 0x85, 0xDE},
        {"Kamenicky r caron", kCpKamenicky, 0xA9, 0x9E},
        {"1251 ya", kCpWindows1251, 0xFF, 0xDF},
        {"1251 yo", kCpWindows1251, 0xB8, 0xA8},
        {"KOI8-R a", kCpKoi8R, 0xC1, 0xE1},
        {"1253 alpha with tonos", kCpWindows1253, 0xDC, 0xA2},
        {"1253 omega", kCpWindows1253, 0xF9, 0xD9},
        {"1254 s cedilla", kCpWindows1254, 0xFE, 0xDE},
        {"1258 u horn", kCpWindows1258, 0xFD, 0xDD},
        {"ISO-8859-14 w circumflex", kCpIso8859_14, 0xF0, 0xD0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSystemCodePageGuard guard(c.cp);
        EXPECT_EQ(UpperChar(c.lower), c.upper);
        EXPECT_EQ(LowerChar(c.upper), c.lower);
        EXPECT_TRUE(IsLetterChar(c.lower));
        EXPECT_TRUE(IsLetterChar(c.upper));
    }
}

TEST(CharCase, LettersWithoutPartnerKeepTheirByte)
{
    TSystemCodePageGuard guard(kCpIso8859_1);
    // A letter with no partner in the page maps to its own byte yet stays a letter, as the 0xDF
    // checks show.
    EXPECT_EQ(UpperChar(0xFF), 0xFF) << "no capital y diaeresis in ISO-8859-1";
    EXPECT_EQ(UpperChar(0xDF), 0xDF);
    EXPECT_TRUE(IsLetterChar(0xDF));
    EXPECT_FALSE(IsLetterChar(0xD7)) << "multiplication sign";
    EXPECT_FALSE(IsLetterChar('7'));
    {
        TSystemCodePageGuard greek(kCpWindows1253);
        // Mapping need not round-trip: final sigma goes up to capital sigma, and capital sigma
        // comes back down as the ordinary sigma.
        EXPECT_EQ(UpperChar(0xF2), 0xD3) << "final sigma";
        EXPECT_EQ(LowerChar(0xD3), 0xF3);
    }
    {
        TSystemCodePageGuard hebrew(kCpWindows1255);
        // Hebrew letters are letters with no case, so upper-casing keeps the byte.
        EXPECT_TRUE(IsLetterChar(0xE0));
        EXPECT_EQ(UpperChar(0xE0), 0xE0);
    }
}

TEST(CharCase, TextAndComparison)
{
    TSystemCodePageGuard guard(kCpWindows1250);
    // Each byte of the text maps through the 1250 table, and ASCII letters map as usual.
    EXPECT_EQ(UpperText("\x9Elu\x9Dou\xE8k\xFD k\xF9\xF2"), "\x8ELU\x8DOU\xC8K\xDD K\xD9\xD2");
    EXPECT_EQ(LowerText("\x8ELU\x8DOU\xC8K\xDD"), "\x9Elu\x9Dou\xE8k\xFD");
    EXPECT_EQ(CompareTextIgnoreCase("\xC8"
                                    "aj",
                  "\xE8"
                  "AJ"),
        0);
    EXPECT_LT(CompareTextIgnoreCase("abc", "ABD"), 0);
    // With equal leading characters, the longer text compares greater.
    EXPECT_GT(CompareTextIgnoreCase("abcd", "ABC"), 0);
    EXPECT_EQ(CompareTextIgnoreCase("", ""), 0);
}

TEST(CharCase, Utf8BufferTextByCharacters)
{
    TSystemCodePageGuard guard(kCpUtf8);
    // The delimiters are control characters, space and comma. Capitalising upper-cases the first
    // letter after a delimiter and lower-cases the rest of the word.
    std::bitset<256> delimiters;
    for (int c = 0; c <= ' '; ++c) {
        delimiters.set(static_cast<std::size_t>(c));
    }
    delimiters.set(',');
    struct Case {
        const char* name;
        std::string text;
        std::string upper;
        std::string lower;
        std::string inverted;
        std::string capitalized;
    };
    // Lengths in bytes may change: two-byte ſ becomes one-byte S, and two-byte U+0250 becomes
    // three-byte U+2C6F. Bytes that are not valid UTF-8 stay as they are but still end a word, so
    // the b after them is taken as a word start. An emoji also ends a word, so the x after it is
    // capitalised. A combining mark does not end a word, so the x after é is lowered.
    const Case cases[] = {
        {"ASCII", "aB1", "AB1", "ab1", "Ab1", "Ab1"},
        {"2-byte letters", "łÓdź", "ŁÓDŹ", "łódź", "ŁóDŹ", "Łódź"},
        {"Cyrillic words", "дом,ЖУК", "ДОМ,ЖУК", "дом,жук", "ДОМ,жук", "Дом,Жук"},
        {"3-byte and 4-byte stay, an emoji delimits", "漢😀x", "漢😀X", "漢😀x", "漢😀X", "漢😀X"},
        {"longer other case", "ſ\u0250", "S\u2C6F", "ſ\u0250", "S\u2C6F", "S\u0250"},
        {"sharp s has no simple upper case", "ß", "ß", "ß", "ß", "ß"},
        {"invalid bytes stay",
            "a\xD0\xFF"
            "b\x94",
            "A\xD0\xFF"
            "B\x94",
            "a\xD0\xFF"
            "b\x94",
            "A\xD0\xFF"
            "B\x94",
            "A\xD0\xFF"
            "b\x94"},
        {"combining mark keeps the word going",
            "e\u0301x yz",
            "E\u0301X YZ",
            "e\u0301x yz",
            "E\u0301X YZ",
            "E\u0301x Yz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpperBufferText(c.text), c.upper);
        EXPECT_EQ(LowerBufferText(c.text), c.lower);
        EXPECT_EQ(InvertBufferCase(c.text), c.inverted);
        EXPECT_EQ(CapitalizeBufferText(c.text, delimiters), c.capitalized);
    }
    // The byte functions touch ASCII only, so they never break a sequence.
    EXPECT_EQ(UpperText("ža"), "žA");
    // A UTF-8 lead byte is left unchanged by the single-byte mapping.
    EXPECT_EQ(LowerChar(0xC5), 0xC5);
}

TEST(CharCase, Utf8ComparisonFolds)
{
    TSystemCodePageGuard guard(kCpUtf8);
    EXPECT_EQ(CompareBufferTextIgnoreCase("ŽLUŤOUČKÝ", "žluťoučký"), 0);
    // Comparison folds whole code points, so the Kelvin sign equals k and final sigma equals
    // sigma.
    EXPECT_EQ(CompareBufferTextIgnoreCase("\u212A", "k"), 0);
    EXPECT_EQ(CompareBufferTextIgnoreCase("ΣΑΣ", "σας"), 0);
    EXPECT_LT(CompareBufferTextIgnoreCase("Z", "ä"), 0); // by code point
    EXPECT_LT(CompareBufferTextIgnoreCase("дом", "ДОМА"), 0);
    // An invalid byte is not read as a Latin-1 character, so 0xD0 differs from U+00D0.
    EXPECT_NE(CompareBufferTextIgnoreCase("\xD0", "Ð"), 0);
    EXPECT_EQ(FoldBufferText("ẞ\xFF"), "ß\xFF");
    // The variants are every code point that folds together with the given one, including itself,
    // in ascending code-point order.
    EXPECT_EQ(CaseVariants(U'k'), (std::u32string{U'K', U'k', U'\u212A'}));
    EXPECT_EQ(CaseVariants(U'Σ'), (std::u32string{U'Σ', U'ς', U'σ'}));
}

} // namespace
} // namespace quillet
