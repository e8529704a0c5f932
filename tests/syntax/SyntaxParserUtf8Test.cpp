// The highlighter on a buffer that holds UTF-8: characters of several bytes
// take one attribute, letters beyond ASCII make identifiers, and the byte
// values a definition lists keep their meaning.
#include "SchemeFixtures.h"
#include "core/CodePages.h"
#include "core/Unicode.h"
#include "support/SystemCodePageGuard.h"
#include "text/MemoSource.h"

#include <gtest/gtest.h>
#include <random>

namespace quillet {
namespace {

using namespace test;

// One attribute letter (AttrText) per character of text; '!' for a character
// whose bytes carry different attributes.
std::string ByChar(std::string_view text, const std::vector<std::uint8_t>& attrs)
{
    const std::string bytes = AttrText(attrs);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = static_cast<std::size_t>(DecodeUtf8(text, i).length);
        const bool same = bytes.find_first_not_of(bytes[i], i) >= i + length;
        out += same ? bytes[i] : '!';
        i += length;
    }
    return out;
}

class SyntaxParserUtf8Test : public ::testing::Test {
protected:
    SyntaxParserUtf8Test()
    {
        // Compiled in the 8-bit mode on purpose: the parser follows the switch.
        TSystemCodePageGuard eightBit(kCpWindows1252);
        TSyntaxScheme scheme;
        scheme.SyntaxBlocks = {CLikeRoot()};
        scheme.SyntaxBlocks[0].KeywordSets[0].Keywords = "if,while,Begin,Начало,Ǆem";
        AddAttributes(scheme, 12);
        scheme.SyntaxVersion = 3;
        parser.SetSyntaxScheme(scheme);
    }

    template <typename F> void Change(F edit)
    {
        TSyntaxScheme scheme;
        scheme.Assign(parser.SyntaxScheme());
        edit(scheme.SyntaxBlocks[0]);
        parser.SetSyntaxScheme(scheme);
    }

    std::string Color(std::string_view line, std::uint32_t state = 0)
    {
        std::vector<std::uint8_t> attrs;
        lastState = parser.ColorString(line, state, attrs);
        EXPECT_EQ(attrs.size(), line.size());
        return ByChar(line, attrs);
    }

    void ExpectColors(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [text, attrs] : cases) {
            SCOPED_TRACE(text);
            EXPECT_EQ(Color(text), attrs);
        }
    }

    TSystemCodePageGuard guard{kCpUtf8};
    TSyntaxParser parser;
    std::uint32_t lastState = 0;
};

TEST_F(SyntaxParserUtf8Test, LettersBeyondAsciiMakeIdentifiersAndKeywordsStayWhole)
{
    ExpectColors({
        {"переменная_1 = 2;", "99999999999908048"},
        {"naïve if", "99999033"},
        {"nai\xCC\x88ve", "999999"}, // combining diaeresis continues the word
        {"if переменная", "3309999999999"},
        {"ifé éif xif", "99909990999"},
        {"if→x", "3309"}, // an arrow is no letter: plain text between two tokens
        {"漢字x1 ж", "999909"},
        {"НАЧАЛО начало Начало началоx", "3333330333333033333309999999"},
        {"ǆEM ǅem", "3330333"}, // titlecase and lower case fold alike
        {"12ж 1.5é", "44905559"},
    });
    Change([](TSyntaxBlock& b) {
        b.CaseSensitive = true;
    });
    EXPECT_EQ(Color("Начало НАЧАЛО"), "3333330999999");
}

TEST_F(SyntaxParserUtf8Test, StringsAndCommentsKeepTheirAttributeOverEveryByte)
{
    ExpectColors({
        {"s = \"漢字 😀\" // 注释 🎉",
            "90802222220"
            "1111111"},
        {"\"ж\\\"😀\" x", "22222209"},
        {"#define Ж /* к */ 1",
            "7777777777"
            "1111111"
            "77"},
    });
    std::vector<std::string> byChar;
    std::vector<std::uint32_t> states;
    for (const char* line : {"a /* 漢", "字 😀", "é */ b"}) {
        byChar.push_back(Color(line, states.empty() ? 0 : states.back()));
        states.push_back(lastState);
    }
    EXPECT_EQ(byChar, (std::vector<std::string>{"901111", "111", "111109"}));
    EXPECT_EQ(states, (std::vector<std::uint32_t>{0x100, 0x100, 0}));
}

TEST_F(SyntaxParserUtf8Test, InvalidBytesAreCharactersOfTheirOwn)
{
    ExpectColors({
        {"ab\xFF"
         "cd",
            "99099"},
        {"ab\xC3", "990"}, // a sequence cut short at the line's end
        {"\x80\x80x", "009"},
        {"\"a\xE2\x82\" \xC3(", "22222008"},
    });
    // A byte the definition lists still belongs to identifiers when it
    // stands outside any sequence; inside a character it is part of that
    // character, which is judged as a whole ("©" is no letter).
    Change([](TSyntaxBlock& b) {
        b.FirstIdentChars.set(0xFF);
        b.FirstIdentChars.set(0xA9);
        b.OtherIdentChars.set(0xFF);
        b.OtherIdentChars.set(0xA9);
    });
    EXPECT_EQ(Color("ab\xFF"
                    "cd a©b"),
        "999990909");
}

TEST_F(SyntaxParserUtf8Test, NonAsciiLettersNeedLettersInTheIdentifierSets)
{
    Change([](TSyntaxBlock& b) {
        b.FirstIdentChars = StringToCharSet("@");
        b.OtherIdentChars = StringToCharSet("@0-9");
    });
    EXPECT_EQ(Color("@жук @1"), "9000099"); // "@" is a word of its own, the letters text
}

// Delimiters written for an 8-bit charset are bytes: in UTF-8 text they match
// only where they stand as whole characters, never inside a sequence.
TEST_F(SyntaxParserUtf8Test, DelimitersNeverMatchInsideACharacter)
{
    Change([](TSyntaxBlock& b) {
        b.SingleLineStringDelimiters = {Pair(kString, "\xAB", "\xBB")};
        b.SingleLineCommentDelimiters = {Line(kComment, "\xA7")};
    });
    ExpectColors({
        {"«x» §", "09000"},
        {"\xABx\xBB", "222"},
        {"\xAB"
         "a» b",
            "22222"}, // the "»" holds the closing byte: the string runs on
        {"\xA7 note", "111111"},
    });
    {
        TSystemCodePageGuard eightBit(kCpWindows1252);
        EXPECT_EQ(Color("\xABx\xBB \xA7"), "22201");
    }
    Change([](TSyntaxBlock& b) {
        b.SingleLineStringDelimiters = {Pair(kString, "«", "»")};
    });
    EXPECT_EQ(Color("«ж» x"), "22209");
}

// Random lines of mixed scripts, invalid bytes and delimiters, as bytes or as
// characters: every character is coloured with one attribute, and colouring a
// line alone from its start state gives what the whole document gave.
TEST_F(SyntaxParserUtf8Test, EveryCharacterTakesOneAttribute)
{
    Change([](TSyntaxBlock& b) {
        b.MultiLineCommentDelimiters.push_back(Pair(kComment, "\xAB", "\xBB"));
        b.SingleLineStringDelimiters.push_back(Pair(kString, "«", "»"));
    });
    const char* const pieces[] = {"ж",
        "漢",
        "😀",
        "é",
        "e\xCC\x81",
        "\xFF",
        "\xC3",
        "\xE2\x82",
        "«",
        "»",
        "\xAB",
        "\xBB",
        "\"",
        "/*",
        "*/",
        "//",
        " ",
        "if",
        "Начало",
        "1",
        "#",
        "\\",
        "x",
        "→"};
    std::mt19937 random(20261214);
    std::vector<std::string> lines(300);
    for (std::string& line : lines) {
        const std::size_t count = random() % 16;
        for (std::size_t i = 0; i < count; ++i) {
            line += pieces[random() % std::size(pieces)];
        }
    }
    const auto whole = ColorLines(parser, lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::uint8_t> attrs;
        EXPECT_EQ(parser.ColorString(lines[i], whole.startStates[i], attrs), whole.endStates[i]) << "line " << i;
        EXPECT_EQ(ByChar(lines[i], attrs).find('!'), std::string::npos) << "line " << i << ": " << lines[i];
    }
}

// The buffer keeps the highlighter's bytes: a line fetched for painting has
// one attribute per character.
TEST_F(SyntaxParserUtf8Test, BufferLinesCarryOneAttributePerCharacter)
{
    TMemoSource source;
    source.LoadFromText("x = \"漢字\"; // жук 😀\nпеременная if\n");
    source.SetSyntaxParser(&parser);
    const std::string first = source.GetRawColorData(0);
    const std::string second = source.GetRawColorData(1);
    EXPECT_EQ(ByChar(source.GetRawLine(0), {first.begin(), first.end()}),
        "9080222280"
        "11111111");
    EXPECT_EQ(ByChar(source.GetRawLine(1), {second.begin(), second.end()}), "9999999999033");
    source.SetSyntaxParser(nullptr);
}

} // namespace
} // namespace quillet
