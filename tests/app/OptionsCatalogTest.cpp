/*
 * Checks the options catalog: ValidateOptions against a table of single edits to a known-good
 * input, association mask parsing, color text conversions, and clamping of integers and hex
 * options read from a store full of junk. It also covers tab-stop sanitizing and a search history
 * round trip through both store forms. Each table case starts from ValidInput, applies one change,
 * and compares the failing field, message key, argument and reset value with what the case
 * expects.
 */
#include "app/OptionsCatalog.h"

#include "core/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::TTempDir;

// Every value lies inside the ranges the table tests, so each case fails only through its own
// change.
TOptionsInput ValidInput()
{
    TOptionsInput input;
    input.blockIndent = "1";
    input.tabStops = "9,17";
    input.tabSize = "8";
    input.marginPosition = "80";
    input.gutterWidth = "20";
    input.fontSize = "10";
    return input;
}

TEST(OptionsCatalog, ValidationTable)
{
    // `argument` is the text the message names, which is either the entered value or the bound;
    // `resetTo` is the value the failing field is put back to.
    struct Case {
        const char* name;
        void (*change)(TOptionsInput&);
        std::optional<TOptionsField> field; // nullopt: accepted
        const char* messageKey;
        const char* argument;
        const char* resetTo;
    };
    const Case cases[] = {
        {"defaults pass", [](TOptionsInput&) {}, std::nullopt, "", "", ""},
        {"block indent 0 passes",
            [](TOptionsInput& i) {
                i.blockIndent = "0";
            },
            std::nullopt,
            "",
            "",
            ""},
        {"block indent text",
            [](TOptionsInput& i) {
                i.blockIndent = "x";
            },
            TOptionsField::BlockIndent,
            "NotInteger",
            "x",
            "1"},
        {"block indent negative",
            [](TOptionsInput& i) {
                // A negative number fails as NotInteger, naming the entered text, not as a range
                // failure.
                i.blockIndent = "-1";
            },
            TOptionsField::BlockIndent,
            "NotInteger",
            "-1",
            "1"},
        {"block indent above 64",
            [](TOptionsInput& i) {
                // The argument is the bound 64, not the entered 65.
                i.blockIndent = "65";
            },
            TOptionsField::BlockIndent,
            "MustBeLess",
            "64",
            "1"},
        {"tab stops 9,9 not increasing",
            [](TOptionsInput& i) {
                i.tabStops = "9,9";
            },
            TOptionsField::TabStops,
            "NotSequence",
            "",
            "9,17"},
        {"a single tab stop 4 passes",
            [](TOptionsInput& i) {
                i.tabStops = "4";
            },
            std::nullopt,
            "",
            "",
            ""},
        {"tab stop 0 would break every document",
            [](TOptionsInput& i) {
                // A first stop of 0 is rejected, although a single stop of 4 passes.
                i.tabStops = "0,8";
            },
            TOptionsField::TabStops,
            "NotSequence",
            "",
            "9,17"},
        {"tab stop above 1000",
            [](TOptionsInput& i) {
                i.tabStops = "5,1001";
            },
            TOptionsField::TabStops,
            "NotSequence",
            "",
            "9,17"},
        {"empty tab stops",
            [](TOptionsInput& i) {
                i.tabStops = "";
            },
            TOptionsField::TabStops,
            "NotSequence",
            "",
            "9,17"},
        {"tab size 0",
            [](TOptionsInput& i) {
                // The field is reset to "1", not to the input's "8", so resetTo does not always
                // repeat the valid value.
                i.tabSize = "0";
            },
            TOptionsField::TabSize,
            "MustBeGreater",
            "1",
            "1"},
        {"margin 1",
            [](TOptionsInput& i) {
                i.marginPosition = "1";
            },
            TOptionsField::MarginPosition,
            "MustBeGreater",
            "2",
            "80"},
        {"margin 1 while disabled passes",
            [](TOptionsInput& i) {
                i.marginPosition = "1";
                // The margin's range is checked only while the margin is enabled.
                i.marginEnabled = false;
            },
            std::nullopt,
            "",
            "",
            ""},
        {"margin above 1000",
            [](TOptionsInput& i) {
                i.marginPosition = "1001";
            },
            TOptionsField::MarginPosition,
            "MustBeLess",
            "1000",
            "80"},
        {"gutter 4",
            [](TOptionsInput& i) {
                i.gutterWidth = "4";
            },
            TOptionsField::GutterWidth,
            "MustBeGreater",
            "5",
            "20"},
        {"gutter above 500",
            [](TOptionsInput& i) {
                i.gutterWidth = "501";
            },
            TOptionsField::GutterWidth,
            "MustBeLess",
            "500",
            "20"},
        {"font size 0 (the desktop's size)",
            [](TOptionsInput& i) {
                // A font size of 0 passes, while -1 below fails.
                i.fontSize = "0";
            },
            std::nullopt,
            "",
            "",
            ""},
        {"font size -1",
            [](TOptionsInput& i) {
                i.fontSize = "-1";
            },
            TOptionsField::FontSize,
            "NotInteger",
            "-1",
            "10"},
        {"font size 201",
            [](TOptionsInput& i) {
                i.fontSize = "201";
            },
            TOptionsField::FontSize,
            "MustBeLess",
            "200",
            "10"},
        {"masks *.abc;*.de",
            [](TOptionsInput& i) {
                i.otherMasks = "*.abc;*.de";
            },
            std::nullopt,
            "",
            "",
            ""},
        {"mask *.c is long enough",
            [](TOptionsInput& i) {
                // Spaces, letter case and a trailing semicolon are all accepted.
                i.otherMasks = "*.c; *.H;";
            },
            std::nullopt,
            "",
            "",
            ""},
        {"mask *. too short",
            [](TOptionsInput& i) {
                i.otherMasks = "*.";
            },
            TOptionsField::OtherMasks,
            "NotSemicolon",
            "",
            ""},
        {"mask abc without asterisk",
            [](TOptionsInput& i) {
                i.otherMasks = "abc";
            },
            TOptionsField::OtherMasks,
            "NotSemicolon",
            "",
            ""},
        {"mask with a path character",
            [](TOptionsInput& i) {
                i.otherMasks = "*.a/b";
            },
            TOptionsField::OtherMasks,
            "NotSemicolon",
            "",
            ""},
        {"first failure wins",
            [](TOptionsInput& i) {
                // Both fields are invalid, and block indent is reported, so it is checked before
                // tab size.
                i.tabSize = "0";
                i.blockIndent = "z";
            },
            TOptionsField::BlockIndent,
            "NotInteger",
            "z",
            "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOptionsInput input = ValidInput();
        c.change(input);
        const std::optional<TOptionsFailure> failure = ValidateOptions(input);
        // ASSERT rather than EXPECT, so a pass/fail mismatch stops the test before c.field is
        // dereferenced.
        ASSERT_EQ(failure.has_value(), c.field.has_value());
        if (failure) {
            EXPECT_EQ(failure->field, *c.field);
            EXPECT_EQ(failure->messageKey, c.messageKey);
            EXPECT_EQ(failure->argument, c.argument);
            EXPECT_EQ(failure->resetTo, c.resetTo);
        }
    }
}

TEST(OptionsCatalog, AssociationMasksGiveLowerCaseExtensions)
{
    EXPECT_EQ(ParseAssociationMasks("*.abc;*.de"), (std::vector<std::string>{"abc", "de"}));
    // Blanks, commas and empty entries are skipped and letters are lowered, so "*.C" gives "c".
    EXPECT_EQ(ParseAssociationMasks(" *.C , *.c++;;"), (std::vector<std::string>{"c", "c++"}));
    // Empty input gives an empty list that still has a value, unlike "*.x y", which gives none.
    EXPECT_EQ(ParseAssociationMasks(""), std::vector<std::string>{});
    EXPECT_FALSE(ParseAssociationMasks("*.x y"));
}

TEST(OptionsCatalog, ColorTexts)
{
    // Red 1 in the low byte, green 2, blue 3 at bit 16: 1 + 512 + 196608 = 197121, which
    // ColorToText writes as "$00030201" with the high byte first.
    const std::uint32_t rgb123 = 1u | (2u << 8) | (3u << 16);
    EXPECT_EQ(ColorToStored(rgb123), "197121");
    EXPECT_EQ(ColorToText(rgb123), "$00030201");
    EXPECT_EQ(ColorFromText("$00030201"), rgb123);
    // A value that equals a named color is written as its name.
    EXPECT_EQ(ColorToText(0x000080), "clMaroon");
    EXPECT_EQ(ColorToText(0x80000011), "clGrayText");
    // 0x80000011 is stored as a signed 32-bit number: -2147483648 + 17 = -2147483631.
    EXPECT_EQ(ColorToStored(0x80000011), "-2147483631");
    EXPECT_EQ(ColorFromText("clInfoBk"), 0x80000018u);
    // Nine hex digits do not fit in 32 bits, so the text is rejected.
    EXPECT_FALSE(ColorFromText("$123456789"));
    EXPECT_FALSE(ColorFromText("clNoSuchColor"));
    // The table's size and order are checked, with clWhite at 15 directly before clScrollBar at
    // 16.
    ASSERT_EQ(NamedColors().size(), 41u);
    EXPECT_EQ(NamedColors()[15].name, "clWhite");
    EXPECT_EQ(NamedColors()[16].name, "clScrollBar");
}

// Every integer setting read from a hand-edited store lands in its range or
// gives its default; Booleans with junk give false as the store reads them.
TEST(OptionsCatalog, HandEditedStoreIsClampedOnRead)
{
    TSettingsStore store("", TSettingsForm::PerUser);
    // Non-numeric text, overflow in both directions, empty text and exponent notation.
    for (const char* junk : {"abc", "99999999", "-99999999", "", "1e3"}) {
        SCOPED_TRACE(junk);
        for (const TOptionDef& def : OptionDefs()) {
            store.WriteString(def.section, def.key, junk);
        }
        for (const TOptionDef& def : OptionDefs()) {
            if (def.kind == TOptionKind::Number || def.kind == TOptionKind::Choice || def.kind == TOptionKind::PenStyle
                || def.kind == TOptionKind::BrushStyle) {
                // Tab stops are a list, and SanitizeTabStops is tested on its own below.
                if (def.key == "TabStops") {
                    continue;
                }
                const std::int32_t value = ReadOptionInteger(store, def);
                EXPECT_GE(value, def.minimum) << def.key;
                EXPECT_LE(value, def.maximum) << def.key;
            }
        }
        const THexOptions hex = ReadHexOptions(store);
        // Each hex option must come from its small set of allowed values, whatever junk was
        // stored.
        EXPECT_TRUE(hex.columnWidth == 1 || hex.columnWidth == 2 || hex.columnWidth == 4);
        EXPECT_TRUE(hex.lineSize == 16 || hex.lineSize == 32 || hex.lineSize == 64);
        EXPECT_GE(hex.offsetDisplay, 0);
        EXPECT_LE(hex.offsetDisplay, 3);
    }
    // A newly made store with nothing written in it gives the default THexOptions.
    EXPECT_EQ(ReadHexOptions(*std::make_unique<TSettingsStore>("", TSettingsForm::PerUser)), THexOptions{});
}

TEST(OptionsCatalog, TabStopsFromAStoreFallBackWhenUnusable)
{
    EXPECT_EQ(SanitizeTabStops("4,8,12"), "4,8,12");
    // A zero, a negative, a decreasing or a non-numeric list all fall back to "9,17".
    EXPECT_EQ(SanitizeTabStops("0"), "9,17");
    EXPECT_EQ(SanitizeTabStops("-3,5"), "9,17");
    EXPECT_EQ(SanitizeTabStops("8,4"), "9,17");
    EXPECT_EQ(SanitizeTabStops("junk"), "9,17");
}

// The search history keeps its entries as lines of one value; the entries may
// hold the store's own syntax characters and blanks at their ends.
TEST(OptionsCatalog, SearchHistorySurvivesARestartInBothStoreForms)
{
    // Holds "|", "=", a section header, blanks at both ends, quotes and a leading semicolon, all
    // split across lines.
    const std::string value = "a|b\nkey=value\n[section]\ntrailing  \n  leading\n\"quoted\"\n;semi";
    for (TSettingsForm form : {TSettingsForm::ProgramIni, TSettingsForm::PerUser}) {
        TTempDir dir;
        const auto file = dir.Path() / "Quillet.ini";
        {
            TSettingsStore store(file, form);
            ASSERT_TRUE(store.WriteString("Search History", "SearchItems", value));
            // A CR LF inside a value must come back unchanged as well.
            ASSERT_TRUE(store.WriteString("Search History", "ReplaceItems", "x\r\ny"));
        }
        TSettingsStore again(file, form);
        EXPECT_EQ(again.ReadString("Search History", "SearchItems", ""), value);
        EXPECT_EQ(again.ReadString("Search History", "ReplaceItems", ""), "x\r\ny");
        // Exactly two keys, so the multi-line value did not leave behind extra keys in the
        // section.
        EXPECT_EQ(again.ReadSection("Search History").size(), 2u);
    }
}

} // namespace
} // namespace quillet
