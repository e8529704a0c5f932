/*
 * Checks the editor's line transforms against expected results: case-insensitive stable sorting in
 * both orders, tab and space conversion, adding and removing comment markers, removing diacritics
 * for a code page or in UTF-8, splitting and joining lines, filling a quick template and
 * formatting a GUID for insertion. Several tests compare the fast sort with std::stable_sort
 * driven by CompareLinesForSort, and SpacesToTabs with a naive search-and-replace. They use random
 * input from fixed seeds, so a failure repeats on every run. Tests that depend on the system code
 * page first set it to UTF-8 through TSystemCodePageGuard.
 */
#include "text/EditTransform.h"

#include "core/CharsetConversion.h"
#include "core/CodePages.h"
#include "support/SystemCodePageGuard.h"
#include "text/Guid.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace quillet {
namespace {

// Converts a UTF-8 literal to the bytes of the given code page, so the 8-bit cases can be written
// readably. A lossy conversion fails the calling test, because a character missing from the code
// page would make the expected result meaningless.
std::string ToCp(std::string_view utf8, int codePage)
{
    const TConversion converted = ConvertCharset(utf8, kCpUtf8, codePage);
    EXPECT_FALSE(converted.lossy) << utf8;
    return converted.bytes;
}

TEST(EditTransform, SortIsCaseInsensitiveAndKeepsDuplicates)
{
    TLines lines = {"b", "A", "a", "B", "c", "a"};
    // Ties keep their input order, so "A" comes ahead of both "a" lines and "b" stays ahead of
    // "B".
    SortLines(lines, TSortOrder::Ascending, false);
    EXPECT_EQ(lines, (TLines{"A", "a", "a", "b", "B", "c"})); // equal lines keep their order
    SortLines(lines, TSortOrder::Descending, false);
    EXPECT_EQ(lines[0], "c");
    EXPECT_EQ(lines.size(), 6u);
    // Positions 1 and 5 are only checked for equivalence under the sort comparison, so this test
    // does not fix which of the tied lines lands there.
    EXPECT_EQ(CompareLinesForSort(lines[1], "b"), 0);
    EXPECT_EQ(CompareLinesForSort(lines[5], "a"), 0);
}

TEST(EditTransform, SortAgreesWithTheCaseInsensitiveComparison)
{
    // Random 8-bit lines with shared prefixes, accented letters and
    // duplicates: the fast key sort must give the order of the comparison.
    std::mt19937 rng(11);
    const std::string alphabet = "aAbB \t\xE9\xC9\xE0\xC0\x8A\x9A\xFF\x01zZ";
    TLines lines(3000);
    for (std::string& line : lines) {
        line.assign(rng() % 20, 'a'); // ties beyond the packed key prefix
        for (std::size_t n = rng() % 6; n > 0; --n) {
            line += alphabet[rng() % alphabet.size()];
        }
    }
    const TLines original = lines;
    SortLines(lines, TSortOrder::Ascending, false);
    TLines expected = original;
    // std::stable_sort with the comparison is the reference, and SortLines must match it exactly,
    // including the order of lines that compare equal.
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return CompareLinesForSort(a, b) < 0;
    });
    EXPECT_EQ(lines, expected);
    SortLines(lines, TSortOrder::Descending, false);
    // Reversing the whole ascending result gives the expected descending order, so descending
    // order also reverses the order of lines that compare equal.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

TEST(EditTransform, ClosingBreakOfTheSelectionStaysLast)
{
    // A stream selection from the start of "b" to column 0 of the line after
    // "a": the empty piece closes the block and must not sort first, or the
    // last sorted line would join the line after the selection.
    TLines sorted = {"b", "c", "a", ""};
    // The last argument marks the final empty piece as the selection's closing break: it stays
    // last in both orders while only the pieces before it are sorted.
    SortLines(sorted, TSortOrder::Ascending, true);
    EXPECT_EQ(sorted, (TLines{"a", "b", "c", ""}));
    SortLines(sorted, TSortOrder::Descending, true);
    EXPECT_EQ(sorted, (TLines{"c", "b", "a", ""}));

    TLines commented = {"x", "y", ""};
    // With the flag set, CommentLines leaves that closing empty piece unmarked.
    CommentLines(commented, "//", true);
    EXPECT_EQ(commented, (TLines{"//x", "//y", ""}));

    // Without the closing break an empty last line is an ordinary line.
    TLines plain = {"b", ""};
    // Without the flag the empty line sorts before "b", and CommentLines marks it too, so it
    // becomes a lone marker.
    SortLines(plain, TSortOrder::Ascending, false);
    EXPECT_EQ(plain, (TLines{"", "b"}));
    CommentLines(plain, "#", false);
    EXPECT_EQ(plain, (TLines{"#", "#b"}));
    // A selection of a single empty piece has nothing to leave out.
    TLines single = {""};
    CommentLines(single, "#", true);
    EXPECT_EQ(single, (TLines{"#"}));
}

TEST(EditTransform, TabConversionsUseFixedCountOfSpaces)
{
    struct Case {
        const char* name;
        std::string line;
        int tabSize;
        std::string spaces; // TabsToSpaces result
        std::string tabs; // SpacesToTabs of `line`
    };
    // Each tab becomes exactly tabSize spaces rather than the count up to the next tab stop, so
    // "ab\tc" at size 4 gives four spaces after "ab". SpacesToTabs turns each run of tabSize
    // spaces into a tab, working left to right, so nine spaces at size 4 give two tabs and one
    // leftover space. A size of 0, 11 or a negative number acts as 8.
    const Case cases[] = {
        {"tab after two letters", "ab\tc", 4, "ab    c", "ab\tc"},
        {"nine spaces, size 4", "         x", 4, "         x", "\t\t x"},
        {"runs split by text", "a    b  c     ", 2, "a    b  c     ", "a\t\tb\tc\t\t "},
        {"stored 0 clamps to 8", "\t        ", 0, std::string(16, ' '), "\t\t"},
        {"11 clamps to 8", "\t", 11, std::string(8, ' '), "\t"},
        {"negative clamps to 8", std::string(8, ' '), -3, std::string(8, ' '), "\t"},
        {"size 1", " \t ", 1, "   ", "\t\t\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLines spaces = {c.line};
        TabsToSpaces(spaces, c.tabSize);
        EXPECT_EQ(spaces[0], c.spaces);
        TLines tabs = {c.line};
        SpacesToTabs(tabs, c.tabSize);
        EXPECT_EQ(tabs[0], c.tabs);
    }
}

TEST(EditTransform, SpacesToTabsEqualsRepeatedLeftmostReplacement)
{
    std::mt19937 rng(7);
    const char alphabet[] = {' ', ' ', ' ', ' ', 'x', '\t'};
    // 500 random lines, mostly spaces, are checked with tab sizes 1 to 10.
    for (int round = 0; round < 500; ++round) {
        std::string line(rng() % 40, ' ');
        for (char& c : line) {
            c = alphabet[rng() % sizeof alphabet];
        }
        const int n = 1 + static_cast<int>(rng() % 10);
        std::string expected = line;
        const std::string run(static_cast<std::size_t>(n), ' ');
        // The search restarts from the left after each change. A tab never forms a new run of
        // spaces, so the loop ends and matches a single left-to-right pass.
        for (std::size_t at; (at = expected.find(run)) != std::string::npos;) {
            expected.replace(at, run.size(), "\t");
        }
        TLines lines = {line};
        SpacesToTabs(lines, n);
        // ASSERT stops the test at the first mismatch, so the message shows the failing line and
        // its size.
        ASSERT_EQ(lines[0], expected) << "line '" << line << "' size " << n;
    }
}

TEST(EditTransform, CommentAndUncomment)
{
    TLines lines = {"int a;", "  x = 1; // note // more", "", "b // c"};
    // UncommentLines removes only the first occurrence of the marker, wherever it stands in the
    // line. It keeps the spaces around it and any later occurrence, and a line without the marker
    // is unchanged.
    UncommentLines(lines, "//");
    EXPECT_EQ(lines, (TLines{"int a;", "  x = 1;  note // more", "", "b  c"}));
    // CommentLines prepends the marker with no space, so UncommentLines restores the line exactly.
    CommentLines(lines, "--", false);
    EXPECT_EQ(lines[0], "--int a;");
    UncommentLines(lines, "--");
    EXPECT_EQ(lines[0], "int a;");

    // Case-sensitive marker; an empty marker changes nothing.
    TLines rem = {"rem x", "REM y"};
    // Matching is case-sensitive, so only "REM y" loses its marker and keeps the space that
    // followed it.
    UncommentLines(rem, "REM");
    EXPECT_EQ(rem, (TLines{"rem x", " y"}));
    CommentLines(rem, "", false);
    UncommentLines(rem, "");
    EXPECT_EQ(rem, (TLines{"rem x", " y"}));
}

TEST(EditTransform, RemoveDiacriticsCentralEurope)
{
    const TDiacriticsMap map = TDiacriticsMap::ForCodePage(kCpWindows1250);
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Příliš žluťoučký kůň úpěl ďábelské ódy", "Prilis zlutoucky kun upel dabelske ody"},
        {"Zażółć gęślą jaźń", "Zazolc gesla jazn"},
        {"ŢÝÜŰÚŮŘÖŐÔÓŇŃĐĎÎÍĚËĘÉČÇĆĹÄĂÂÁŔ", "TYUUUUROOOONNDDIIEEEECCCLAAAAR"},
        {"ţýüűúůřöőôóňńđďîíěëęéčçćĺäăâáŕżľĽşąłŻŞŁĄźžťśšŹŽŤŚŠ", "tyuuuuroooonnddiieeeeccclaaaarzlLsalZSLAzztssZZTSS"},
        {"˘", "ˇ"},
        {"plain ASCII 0-9 {}", "plain ASCII 0-9 {}"},
        {"ß × ÷ §", "ß × ÷ §"}, // not in the letter table
    };
    // Each pair is converted to Windows-1250 bytes, mapped byte by byte through that code page's
    // table and compared with the base letters in the same code page.
    for (const auto& [accented, base] : cases) {
        SCOPED_TRACE(std::string(accented));
        TLines lines = {ToCp(accented, kCpWindows1250)};
        map.Apply(lines);
        EXPECT_EQ(lines[0], ToCp(base, kCpWindows1250));
    }
}

TEST(EditTransform, RemoveDiacriticsFollowsTheCodePage)
{
    // The same bytes mean different letters in other code pages.
    const TDiacriticsMap western = TDiacriticsMap::ForCodePage(kCpWindows1252);
    EXPECT_EQ(western.Map(0xE9), 'e'); // é
    EXPECT_EQ(western.Map(0x8A), 'S'); // Š
    EXPECT_EQ(western.Map(0xE0), 0xE0); // à is not in the table
    EXPECT_EQ(western.Map(0xA2), 0xA2); // ¢, where Central Europe has the breve
    EXPECT_EQ(western.Map(0x81), 0x81); // a byte the code page leaves undefined
    const TDiacriticsMap baltic = TDiacriticsMap::ForCodePage(kCpWindows1257);
    EXPECT_EQ(baltic.Map(0xE0), 'a'); // ą
    const TDiacriticsMap cyrillic = TDiacriticsMap::ForCodePage(kCpWindows1251);
    // The Cyrillic table changes no byte: all 256 map to themselves.
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(cyrillic.Map(static_cast<unsigned char>(c)), c);
    }
    std::string latin2 = ToCp("Łódź", kCpIso8859_2);
    // Apply also takes a single string, not only a list of lines.
    TDiacriticsMap::ForCodePage(kCpIso8859_2).Apply(latin2);
    EXPECT_EQ(latin2, "Lodz");
}

TEST(EditTransform, RemoveDiacriticsUtf8)
{
    // With the system code page set to UTF-8, ForSystemCodePage builds the map that works on UTF-8
    // text.
    test::TSystemCodePageGuard guard(kCpUtf8);
    const TDiacriticsMap map = TDiacriticsMap::ForSystemCodePage();
    // Precomposed Latin letters lose their marks and combining marks after a base letter are
    // dropped. Greek and Cyrillic letters with marks lose them as well, while letters without a
    // base form and invalid bytes pass through unchanged.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Łódź", "Lodz"},
        {"Příliš žluťoučký kůň", "Prilis zlutoucky kun"},
        {"Ærøskøbing, Đakovo, Ǿ", "Æroskobing, Dakovo, O"},
        {"decomposed: o\u0301 e\u0308", "decomposed: o e"},
        {"other scripts stay: жук 漢字 😀 ß", "other scripts stay: жук 漢字 😀 ß"},
        {"Ελλάδα й", "Ελλαδα и"},
        {"invalid \xC3 bytes \xFF", "invalid \xC3 bytes \xFF"},
    };
    for (const auto& [accented, base] : cases) {
        SCOPED_TRACE(std::string(accented));
        TLines lines = {std::string(accented)};
        map.Apply(lines);
        EXPECT_EQ(lines[0], base);
    }
}

TEST(EditTransform, SortUtf8ByFoldedCharacters)
{
    test::TSystemCodePageGuard guard(kCpUtf8);
    TLines lines = {"ж", "Б", "z", "ä", "Ä", "a", "漢", "\xFF", "б"};
    // In UTF-8 the expected order follows folded characters: Latin before Cyrillic before CJK,
    // with the invalid byte last. Folded equals keep their input order, as "Б" before "б".
    SortLines(lines, TSortOrder::Ascending, false);
    EXPECT_EQ(lines, (TLines{"a", "z", "ä", "Ä", "Б", "б", "ж", "漢", "\xFF"}));
    std::mt19937 rng(5);
    // The long s, a stray byte and case pairs make lines whose folded forms tie or fail to decode.
    // The fast sort must still match the stable sort with CompareLinesForSort.
    static const char* const kPieces[] = {"a", "Ä", "ä", "ж", "Ж", "ſ", "S", "s", "\xD0", "漢"};
    TLines random(500);
    for (std::string& line : random) {
        for (std::size_t n = rng() % 5; n > 0; --n) {
            line += kPieces[rng() % std::size(kPieces)];
        }
    }
    TLines expected = random;
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return CompareLinesForSort(a, b) < 0;
    });
    SortLines(random, TSortOrder::Ascending, false);
    EXPECT_EQ(random, expected);
}

TEST(EditTransform, SplitTextLines)
{
    // CR, LF and CR LF each end a line, and every break starts a new one. A text ending in a break
    // therefore yields a final empty line, and an empty text yields one empty line. "a\r\r\nb" is
    // a CR then a CR LF, which makes three lines.
    const std::pair<std::string_view, TLines> cases[] = {
        {"", {""}},
        {"abc", {"abc"}},
        {"abc\r\n", {"abc", ""}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"\n\r", {"", "", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(SplitTextLines(text), lines);
    }
    // JoinLinesCrLf puts CR LF only between lines, with none after the last.
    EXPECT_EQ(JoinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb");
}

TEST(EditTransform, QuickTemplate)
{
    const TQuickTemplateResult wrapped = ApplyQuickTemplate("<b>|</b>\r\n", "word");
    EXPECT_EQ(wrapped.text, "<b>word</b>");
    EXPECT_TRUE(wrapped.hasBar);
    EXPECT_EQ(wrapped.barLine, 0u);
    EXPECT_EQ(wrapped.barColumn, 3u);
    EXPECT_EQ(wrapped.lineCount, 1u);
    EXPECT_EQ(wrapped.lastLineLength, 11u);

    const TQuickTemplateResult empty = ApplyQuickTemplate("<b>|</b>", "");
    EXPECT_EQ(empty.text, "<b></b>");
    EXPECT_EQ(empty.barColumn, 3u);

    // Only the first "|" is the insertion point.
    const TQuickTemplateResult block = ApplyQuickTemplate("begin\r\n  |\r\nend | x\n", "a\r\nb\r\n");
    EXPECT_EQ(block.text, "begin\r\n  a\r\nb\r\nend | x");
    EXPECT_EQ(block.barLine, 1u);
    EXPECT_EQ(block.barColumn, 2u);
    EXPECT_EQ(block.lineCount, 4u);
    EXPECT_EQ(block.lastLineLength, 7u);

    // Without a "|", the selection goes in front of the template text ("x = 1" before ";") and
    // hasBar is false.
    const TQuickTemplateResult appended = ApplyQuickTemplate(";\n", "x = 1\n");
    EXPECT_EQ(appended.text, "x = 1;");
    EXPECT_FALSE(appended.hasBar);
}

TEST(EditTransform, GuidInsertText)
{
    TGuid::TBytes bytes;
    // i * 17 gives the bytes 0x00, 0x11, and so on up to 0xFF, so each hex pair is a repeated
    // digit. The expected text then shows byte order, uppercase hex and hyphen positions at a
    // glance.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 17);
    }
    EXPECT_EQ(TGuid(bytes).InsertText(), "['{00112233-4455-6677-8899-AABBCCDDEEFF}']");

    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string text = TGuid::NewRandom().InsertText();
        // "['", the GUID in braces (36 characters inside them), "']".
        ASSERT_EQ(text.size(), 42u);
        EXPECT_EQ(text.substr(0, 3), "['{");
        EXPECT_EQ(text.substr(39), "}']");
        const std::string guid = text.substr(3, 36);
        EXPECT_EQ(guid[14], '4') << text; // version 4
        EXPECT_NE(std::string_view("89AB").find(guid[19]), std::string::npos) << text; // RFC 4122 variant
        for (std::size_t i = 0; i < guid.size(); ++i) {
            const char c = guid[i];
            // In the 36-character form, hyphens stand at offsets 8, 13, 18 and 23, and every other
            // character is an uppercase hex digit.
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                EXPECT_EQ(c, '-') << text;
                continue;
            }
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
            EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
        }
        seen.insert(text);
    }
    // All twenty random GUIDs must differ.
    EXPECT_EQ(seen.size(), 20u);
}

} // namespace
} // namespace quillet
