/*
 * Tests the Unicode helpers: display width, general category and the groups built on it, simple
 * case mapping and folding, diacritic stripping, and UTF-8 decoding, encoding, validation and
 * cursor movement. DecodeAll and EncodeAll turn bytes into code points and back so BaseLetter can
 * be checked on whole words. One rule runs through the UTF-8 tests: a valid sequence is one
 * character, and each byte of a malformed one is its own invalid one-byte character whose code is
 * the byte value. Random and exhaustive tests then check that the decoder, the movement functions
 * and the validator agree on that rule.
 */
#include "core/Unicode.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace quillet {
namespace {

std::u32string DecodeAll(std::string_view text)
{
    std::u32string out;
    // Advances by each decoded length, so a malformed byte adds its own value as a code point and
    // the walk still reaches the end.
    for (std::size_t pos = 0; pos < text.size();) {
        const TUtf8Char ch = DecodeUtf8(text, pos);
        out += ch.code;
        pos += static_cast<std::size_t>(ch.length);
    }
    return out;
}

std::string EncodeAll(std::u32string_view codes)
{
    std::string out;
    for (char32_t c : codes) {
        AppendUtf8(out, c);
    }
    return out;
}

TEST(Unicode, CharWidth)
{
    struct Case {
        const char* name;
        char32_t c;
        int width;
    };
    // Combining and enclosing marks, the Hangul medial vowel and several zero-width format
    // characters take no cell, though the soft hyphen and Arabic number sign take one; wide East
    // Asian ranges take two even where unassigned, as with 0x9FFF, and values past U+10FFFF fall
    // back to one.
    const Case cases[] = {
        {"ASCII letter", U'a', 1},
        {"space", U' ', 1},
        {"tab is a control: one cell", U'\t', 1},
        {"e acute precomposed", U'é', 1},
        {"combining acute", 0x0301, 0},
        {"enclosing circle", 0x20DD, 0},
        {"zero-width joiner", 0x200D, 0},
        {"zero-width space", 0x200B, 0},
        {"byte-order mark", 0xFEFF, 0},
        {"soft hyphen is drawn", 0x00AD, 1},
        {"Arabic number sign is drawn", 0x0600, 1},
        {"Hangul medial vowel joins", 0x1161, 0},
        {"Hangul syllable", U'한', 2},
        {"CJK ideograph", U'漢', 2},
        {"unassigned in CJK block", 0x9FFF, 2},
        {"plane 2 ideograph", 0x20000, 2},
        {"fullwidth A", U'Ａ', 2},
        {"halfwidth katakana", U'ｱ', 1},
        {"emoji", U'😀', 2},
        {"watch, emoji presentation", 0x231A, 2},
        {"Cyrillic", U'ж', 1},
        {"private use", 0xE000, 1},
        {"beyond the code space", 0x110000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharWidth(c.c), c.width);
    }
}

TEST(Unicode, Categories)
{
    struct Case {
        char32_t c;
        const char* code;
        TCharGroup group;
        bool letter;
        bool word;
    };
    // Per this table IsWordChar holds for letters, marks, Nd, Nl and the connector underscore, but
    // not for other numbers such as ½; values past U+10FFFF come out as Cn.
    const Case cases[] = {
        {U'A', "Lu", TCharGroup::Letter, true, true},
        {U'ž', "Ll", TCharGroup::Letter, true, true},
        {U'ǅ', "Lt", TCharGroup::Letter, true, true},
        {U'ʰ', "Lm", TCharGroup::Letter, true, true},
        {U'漢', "Lo", TCharGroup::Letter, true, true},
        {0x0301, "Mn", TCharGroup::Mark, false, true},
        {0x0903, "Mc", TCharGroup::Mark, false, true},
        {U'7', "Nd", TCharGroup::Number, false, true},
        {U'٣', "Nd", TCharGroup::Number, false, true},
        {U'Ⅻ', "Nl", TCharGroup::Number, false, true},
        {U'½', "No", TCharGroup::Number, false, false},
        {U'_', "Pc", TCharGroup::Punctuation, false, true},
        {U'-', "Pd", TCharGroup::Punctuation, false, false},
        {U'(', "Ps", TCharGroup::Punctuation, false, false},
        {U'«', "Pi", TCharGroup::Punctuation, false, false},
        {U'.', "Po", TCharGroup::Punctuation, false, false},
        {U'+', "Sm", TCharGroup::Symbol, false, false},
        {U'€', "Sc", TCharGroup::Symbol, false, false},
        {U'😀', "So", TCharGroup::Symbol, false, false},
        {U' ', "Zs", TCharGroup::Separator, false, false},
        {0x2028, "Zl", TCharGroup::Separator, false, false},
        {U'\n', "Cc", TCharGroup::Other, false, false},
        {0x200D, "Cf", TCharGroup::Other, false, false},
        {0xD800, "Cs", TCharGroup::Other, false, false},
        {0xE000, "Co", TCharGroup::Other, false, false},
        {0x0378, "Cn", TCharGroup::Other, false, false},
        {0x110000, "Cn", TCharGroup::Other, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Two traces, so a failure shows both the category code and the numeric value.
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        const TCharCategory category = CharCategory(c.c);
        EXPECT_EQ(CategoryCode(category), c.code);
        EXPECT_EQ(CategoryGroup(category), c.group);
        EXPECT_EQ(IsLetter(c.c), c.letter);
        EXPECT_EQ(IsWordChar(c.c), c.word);
    }
}

TEST(Unicode, SimpleCaseMappingsAndFolding)
{
    struct Case {
        const char* name;
        char32_t c;
        char32_t upper;
        char32_t lower;
        char32_t fold;
    };
    // Simple mappings are one code point to one, so ß keeps itself in upper case; folding can
    // differ from lower case, as final sigma lowers to itself but folds to σ.
    const Case cases[] = {
        {"ASCII", U'q', U'Q', U'q', U'q'},
        {"z caron", U'ž', U'Ž', U'ž', U'ž'},
        {"capital Z caron", U'Ž', U'Ž', U'ž', U'ž'},
        {"l stroke", U'ł', U'Ł', U'ł', U'ł'},
        {"capital L stroke", U'Ł', U'Ł', U'ł', U'ł'},
        {"zhe", U'ж', U'Ж', U'ж', U'ж'},
        {"capital zhe", U'Ж', U'Ж', U'ж', U'ж'},
        {"final sigma folds to sigma", U'ς', U'Σ', U'ς', U'σ'},
        {"capital sigma", U'Σ', U'Σ', U'σ', U'σ'},
        {"sharp s has no simple upper case", U'ß', U'ß', U'ß', U'ß'},
        {"capital sharp s folds to sharp s", U'ẞ', U'ẞ', U'ß', U'ß'},
        {"titlecase dz", U'ǅ', U'Ǆ', U'ǆ', U'ǆ'},
        {"dotless i", U'ı', U'I', U'ı', U'ı'},
        {"Kelvin sign", 0x212A, 0x212A, U'k', U'k'},
        {"Georgian Mtavruli", 0x1C90, 0x1C90, 0x10D0, 0x10D0},
        {"Deseret", 0x10428, 0x10400, 0x10428, 0x10428},
        {"no case", U'漢', U'漢', U'漢', U'漢'},
        {"beyond the code space", 0x110041, 0x110041, 0x110041, 0x110041},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToUpperSimple(c.c), c.upper);
        EXPECT_EQ(ToLowerSimple(c.c), c.lower);
        EXPECT_EQ(FoldCase(c.c), c.fold);
    }
}

TEST(Unicode, BaseLetterDropsDiacritics)
{
    struct Case {
        std::string_view text;
        std::string_view bases;
    };
    // Marks and strokes go but distinct letters stay: Æ is kept while ø becomes o, dotless ı and
    // dotted İ become i and I, and Greek and Cyrillic letters lose their accents too.
    const Case cases[] = {
        {"Łódź", "Lodz"},
        {"Ærø", "Æro"},
        {"Ñandú", "Nandu"},
        {"Đurđevac", "Durdevac"},
        {"Ǿ", "O"}, // O with stroke and acute: decomposition, then the stroke
        {"ıİ", "iI"},
        {"Ω Å", "Ω A"}, // ohm and angstrom signs are canonical singletons
        {"ἄλφα", "αλφα"},
        {"ё", "е"},
        {"漢字 ok", "漢字 ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::u32string bases = DecodeAll(c.text);
        // Mapped one code point at a time, so the result has exactly as many code points as the
        // input.
        for (char32_t& ch : bases) {
            ch = BaseLetter(ch);
        }
        EXPECT_EQ(EncodeAll(bases), c.bases);
    }
}

TEST(Unicode, DecodeUtf8)
{
    struct Case {
        const char* name;
        std::string_view bytes;
        char32_t code;
        int length;
        bool valid;
    };
    using namespace std::string_view_literals;
    // Every malformed case decodes as one invalid byte whose code is that lead byte, so overlongs,
    // surrogates, values above U+10FFFF and cut sequences all move the caller on by exactly one.
    const Case cases[] = {
        {"ASCII", "A", U'A', 1, true},
        {"NUL", "\0"sv, 0, 1, true},
        {"two bytes", "é", 0xE9, 2, true},
        {"three bytes", "漢", 0x6F22, 3, true},
        {"four bytes", "😀", 0x1F600, 4, true},
        {"byte-order mark", "\xEF\xBB\xBF", 0xFEFF, 3, true},
        {"last scalar value", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
        {"last before surrogates", "\xED\x9F\xBF", 0xD7FF, 3, true},
        {"overlong NUL", "\xC0\x80", 0xC0, 1, false},
        {"overlong C1", "\xC1\xBF", 0xC1, 1, false},
        {"overlong three bytes", "\xE0\x80\x80", 0xE0, 1, false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0xF0, 1, false},
        {"encoded surrogate", "\xED\xA0\x80", 0xED, 1, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0xF4, 1, false},
        {"lead byte F5", "\xF5\x80\x80\x80", 0xF5, 1, false},
        {"byte FF", "\xFF", 0xFF, 1, false},
        {"lone continuation byte", "\x80", 0x80, 1, false},
        {"truncated at the end", "\xE6\xBC", 0xE6, 1, false},
        {"continuation missing mid-sequence", "\xE6\x41\xA2", 0xE6, 1, false},
        {"four-byte lead cut short", "\xF0\x9F\x98", 0xF0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TUtf8Char ch = DecodeUtf8(c.bytes, 0);
        EXPECT_EQ(ch.code, c.code);
        EXPECT_EQ(ch.length, c.length);
        EXPECT_EQ(ch.valid, c.valid);
    }
    // At the end of the text nothing is decoded and the length is 0.
    const TUtf8Char end = DecodeUtf8("ab", 2);
    EXPECT_EQ(end.length, 0) << "at the end";
    EXPECT_EQ(DecodeUtf8("\xE6\xBC", 1).code, 0xBCu) << "the rest of a truncated sequence, one byte at a time";
}

TEST(Unicode, MovementKeepsValidSequencesWhole)
{
    // Characters: a | é | 漢 | 0x80 | 0xE6 | 0xBC | 😀 | 0xF4 | 0x90 | 0x80 | 0x80 | z | 0xE6 | 0xBC (truncated end)
    const std::string_view text = "a\xC3\xA9\xE6\xBC\xA2\x80\xE6\xBC\xF0\x9F\x98\x80\xF4\x90\x80\x80z\xE6\xBC";
    // The four bytes at 13–16 would give a value above U+10FFFF, so each stands alone; the E6 BC
    // at 7 is cut short by the lead byte at 9 and splits the same way.
    const std::vector<std::size_t> starts = {0, 1, 3, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18, 19};
    std::vector<std::size_t> holder(text.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        // Every byte inside a character is checked, not just its start: from position 11 inside
        // the emoji, Utf8CharStart gives 9, NextUtf8Char 13 and PrevUtf8Char 8, the start of the
        // previous character.
        for (std::size_t pos = starts[i]; pos < end; ++pos) {
            SCOPED_TRACE(pos);
            EXPECT_EQ(Utf8CharStart(text, pos), starts[i]);
            EXPECT_EQ(NextUtf8Char(text, pos), end);
            EXPECT_EQ(PrevUtf8Char(text, pos), i == 0 ? 0 : starts[i - 1]);
        }
    }
    EXPECT_EQ(Utf8CharStart(text, text.size()), text.size());
    EXPECT_EQ(NextUtf8Char(text, text.size()), text.size());
    EXPECT_EQ(PrevUtf8Char(text, text.size()), starts.back());
    // A position past the end is treated like the end.
    EXPECT_EQ(PrevUtf8Char(text, 999), starts.back());
    EXPECT_EQ(NextUtf8Char("", 0), 0u);
    EXPECT_EQ(PrevUtf8Char("", 0), 0u);
}

TEST(Unicode, RandomBytesWalkCoversEveryByteOnce)
{
    // Bytes drawn mostly from well-formed characters, with stray ones between,
    // so both valid and broken sequences meet.
    std::mt19937 rng(7);
    // The fixed seed makes every run draw the same 200 texts.
    for (int round = 0; round < 200; ++round) {
        std::string text;
        while (text.size() < 64) {
            if (rng() % 3 == 0) {
                text += static_cast<char>(rng() % 256);
            } else {
                // Values in the surrogate range are encoded as U+FFFD, as the round-trip test
                // below shows.
                AppendUtf8(text, static_cast<char32_t>(rng() % 0x110000));
            }
        }
        std::vector<std::size_t> starts;
        bool allValid = true;
        for (std::size_t pos = 0; pos < text.size(); pos = NextUtf8Char(text, pos)) {
            starts.push_back(pos);
            const TUtf8Char ch = DecodeUtf8(text, pos);
            allValid = allValid && ch.valid;
            ASSERT_EQ(NextUtf8Char(text, pos), pos + static_cast<std::size_t>(ch.length));
            // Every byte of a character must map back to its start.
            for (int i = 0; i < ch.length; ++i) {
                ASSERT_EQ(Utf8CharStart(text, pos + static_cast<std::size_t>(i)), pos) << "round " << round;
            }
        }
        // Walking back over the collected starts checks that PrevUtf8Char undoes NextUtf8Char.
        for (std::size_t i = starts.size(); i-- > 1;) {
            ASSERT_EQ(PrevUtf8Char(text, starts[i]), starts[i - 1]) << "round " << round;
        }
        // The whole text is valid exactly when every character met on the walk decoded as valid.
        EXPECT_EQ(IsValidUtf8(text), allValid) << "round " << round;
    }
}

TEST(Unicode, AppendUtf8RoundTripsEveryScalarValue)
{
    std::string text;
    // Runs to 0x10FFFF inclusive; char32_t can hold 0x110000, so the bound check ends the loop.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c == 0xD800) {
            // Jumps over the surrogate block D800–DFFF, which has no UTF-8 form.
            c = 0xE000;
        }
        text.clear();
        AppendUtf8(text, c);
        const TUtf8Char ch = DecodeUtf8(text, 0);
        ASSERT_TRUE(ch.valid && ch.code == c && static_cast<std::size_t>(ch.length) == text.size())
            << static_cast<unsigned>(c);
    }
    EXPECT_EQ(EncodeAll(U"\xD800"), "\xEF\xBF\xBD") << "a surrogate becomes U+FFFD";
    // A value past the code space is replaced the same way.
    EXPECT_EQ(EncodeAll(std::u32string(1, 0x110000)), "\xEF\xBF\xBD");
}

TEST(Unicode, IsValidUtf8FindsABadByteAnywhereInAsciiRuns)
{
    const std::string ascii(40, 'x');
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8(ascii));
    EXPECT_TRUE(IsValidUtf8(ascii + "Łódź 漢字 😀" + ascii));
    for (std::string_view bad : {"\x80", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\xBC"}) {
        // The bad sequence goes at each of the 41 offsets, from before the first x to after the
        // last.
        for (std::size_t at = 0; at <= ascii.size(); ++at) {
            std::string text = ascii;
            text.insert(at, bad);
            ASSERT_FALSE(IsValidUtf8(text)) << "at " << at;
        }
    }
}

} // namespace
} // namespace quillet
