/*
 * Checks the charset list and the rules that choose a charset. List entries 1 to kCodePageCount-1
 * must name distinct charsets, round-trip through their identifiers and have short display names,
 * while entry 0 and out-of-range indices follow the system code page. Tables then check identifier
 * parsing, the choice of a system code page from environment, setting and locale, and the
 * single-byte fallback code page. Tests that change this global state restore it, through a guard
 * or by saving the old value.
 */
#include "core/CodePages.h"

#include "support/SystemCodePageGuard.h"

#include <gtest/gtest.h>
#include <set>

namespace quillet {
namespace {

using test::TSystemCodePageGuard;

TEST(CodePages, ListEntriesRoundTripThroughTheirIdentifiers)
{
    std::set<int> charsets;
    for (int i = 1; i < kCodePageCount; ++i) {
        SCOPED_TRACE(i);
        const int cp = GetCodePage(i);
        // insert reports false for a repeat, so a charset listed twice fails here.
        EXPECT_TRUE(charsets.insert(cp).second) << "charset listed twice";
        EXPECT_EQ(GetCPIndex(cp), i);
        EXPECT_EQ(GetCPFromID(GetIDFromCP(cp)), cp);
        EXPECT_FALSE(GetCodePageStr(i).empty());
        // Display names are limited to 36 bytes.
        EXPECT_LE(GetCodePageStr(i).size(), 36u);
    }
    EXPECT_EQ(GetCodePageStr(0), "unknown code page");
    EXPECT_EQ(GetCodePageStr(8), "ISO_8859_8 (Hebrew)");
    EXPECT_EQ(GetCodePageStr(24), "CP895 (Czech-Kamenicky)");
    EXPECT_EQ(GetIDFromCP(kCpIso8859_8), "ISO_8859-8");
    EXPECT_EQ(GetIDFromCP(kCpKamenicky), "CP-895");
    EXPECT_EQ(GetIDFromCP(kCpDos852), "852");
    EXPECT_EQ(GetIDFromCP(kCpUtf7Modified), "mUTF-7");
    // An unknown charset number falls back to the ISO-8859-1 identifier and to list index 0.
    EXPECT_EQ(GetIDFromCP(12345), "ISO-8859-1");
    EXPECT_EQ(GetCPIndex(12345), 0);
    // An index past the end, such as 99, and -1 both resolve to the system code page, just as
    // entry 0 does.
    EXPECT_EQ(GetCodePage(99), GetSystemCodePage());
    EXPECT_EQ(GetCodePage(-1), GetSystemCodePage());
}

TEST(CodePages, EntryZeroFollowsTheSystemCodePage)
{
    // The guard restores the system code page when the test ends, so later tests see the old
    // value.
    TSystemCodePageGuard guard;
    ASSERT_TRUE(SetSystemCodePage(kCpWindows1250));
    EXPECT_EQ(GetCodePage(0), kCpWindows1250);
    EXPECT_EQ(GetDefaultCP(), 14);
    // A refused charset leaves the previous system code page in place, as the next check confirms.
    EXPECT_FALSE(SetSystemCodePage(kCpUcs2LE)) << "the buffer holds UTF-8 or 8-bit text";
    EXPECT_EQ(GetSystemCodePage(), kCpWindows1250);
    EXPECT_TRUE(SetSystemCodePage(kCpUtf8));
    EXPECT_EQ(GetCodePage(0), kCpUtf8);
}

TEST(CodePages, IdentifiersAccepted)
{
    TSystemCodePageGuard guard;
    // With kCpWindows1251 as the system code page, identifiers that select entry 0 can be told
    // apart from unknown ones, which give kCpIso8859_1.
    SetSystemCodePage(kCpWindows1251);
    struct Case {
        const char* id;
        int cp;
    };
    // Matching ignores case and surrounding spaces; for example, "  LATIN1 " gives kCpIso8859_1.
    const Case cases[] = {
        {"iso-8859-1", kCpIso8859_1},
        {"  LATIN1 ", kCpIso8859_1},
        {"US-ASCII", kCpIso8859_1},
        {"ANSI_X3.4-1968", kCpIso8859_1},
        {"cp850", kCpIso8859_1},
        {"IBM437", kCpIso8859_1},
        {"ISO_8859-2:1987", kCpIso8859_2},
        {"l2", kCpIso8859_2},
        {"csISOLatin3", kCpIso8859_3},
        {"ISO-IR-110", kCpIso8859_4},
        {"cyrillic", kCpIso8859_5},
        {"ASMO-708", kCpIso8859_6},
        {"ELOT_928", kCpIso8859_7},
        {"greek8", kCpIso8859_7},
        {"ISO_8859-8", kCpIso8859_8},
        {"hebrew", kCpIso8859_8},
        {"LATIN5", kCpIso8859_9},
        {"L6", kCpIso8859_10},
        {"ISO8859-13", kCpIso8859_13},
        {"ISO-CELTIC", kCpIso8859_14},
        {"LATIN-9", kCpIso8859_15},
        {"windows-1250", kCpWindows1250},
        {"MS-EE", kCpWindows1250},
        {"CP1251", kCpWindows1251},
        {"MS-ANSI", kCpWindows1252},
        {"MS-GREEK", kCpWindows1253},
        {"MS-TURK", kCpWindows1254},
        {"MS-HEBR", kCpWindows1255},
        {"MS-ARAB", kCpWindows1256},
        {"WINBALTRIM", kCpWindows1257},
        {"CP1258", kCpWindows1258},
        {"cskoi8r", kCpKoi8R},
        {"IBM852", kCpDos852},
        {"UNICODEBIG", kCpUcs2BE},
        {"UCS-2", kCpUcs2BE},
        {"UNICODELITTLE", kCpUcs2LE},
        {"CSUCS4", kCpUcs4BE},
        {"UCS-4LE", kCpUcs4LE},
        {"utf-8", kCpUtf8},
        {"CSUNICODE11UTF7", kCpUtf7},
        // Containment rules come before the word table.
        {"Kamenicky", kCpKamenicky},
        {"CP-895", kCpKamenicky},
        {"X-KAMENICKY-CS", kCpKamenicky},
        {"IBM895", kCpKamenicky},
        {"mUTF-7", kCpUtf7Modified},
        {"X-MUTF-7", kCpUtf7Modified},
        // Known charsets the list lacks select entry 0, the system code page.
        {"UTF-16", kCpWindows1251},
        {"KOI8-U", kCpWindows1251},
        {"Shift_JIS", kCpWindows1251},
        {"CP866", kCpWindows1251},
        // Unknown identifiers, partial words and several words mean ISO-8859-1.
        {"", kCpIso8859_1},
        {"KLINGON", kCpIso8859_1},
        {"8859-2", kCpIso8859_1},
        {"UTF", kCpIso8859_1},
        {"CP1250 CP1251", kCpIso8859_1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GetCPFromID(c.id), c.cp);
    }
}

TEST(CodePages, SystemCodePageChosenFromEnvironmentThenLocale)
{
    struct Case {
        const char* name;
        const char* env; // nullptr: unset
        const char* locale;
        int cp;
    };
    // An environment value is used only when it names a listed single-byte charset or UTF-8; a
    // multi-byte or unknown value falls through to the locale. In the locale, the language
    // decides, and "@latin" switches Serbian to kCpWindows1250. A language without a rule, as well
    // as "C" or an empty locale, gives kCpWindows1252.
    const Case cases[] = {
        {"environment wins", "ISO-8859-2", "en_US.UTF-8", kCpIso8859_2},
        {"environment alias", "cp1257", "de_DE", kCpWindows1257},
        {"UTF-8 environment", "utf-8", "cs_CZ.ISO-8859-2", kCpUtf8},
        {"multi-byte environment ignored", "UCS-2", "cs_CZ.UTF-8", kCpWindows1250},
        {"unknown environment ignored", "nonsense", "ru_RU.UTF-8", kCpWindows1251},
        {"Czech", nullptr, "cs_CZ.UTF-8", kCpWindows1250},
        {"Polish BCP 47", nullptr, "pl-PL", kCpWindows1250},
        {"Serbian Cyrillic", nullptr, "sr_RS", kCpWindows1251},
        {"Serbian Latin", nullptr, "sr_RS@latin", kCpWindows1250},
        {"Ukrainian", nullptr, "uk_UA", kCpWindows1251},
        {"Greek", nullptr, "el_GR.UTF-8", kCpWindows1253},
        {"Turkish", nullptr, "tr_TR", kCpWindows1254},
        {"Hebrew", nullptr, "he_IL", kCpWindows1255},
        {"Arabic", nullptr, "ar_EG", kCpWindows1256},
        {"Lithuanian", nullptr, "lt_LT", kCpWindows1257},
        {"Vietnamese", nullptr, "vi_VN", kCpWindows1258},
        {"English", nullptr, "en_GB.UTF-8", kCpWindows1252},
        {"C locale", nullptr, "C", kCpWindows1252},
        {"empty", nullptr, "", kCpWindows1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // nullopt stands for an unset variable, which is distinct from one set to an empty string.
        const std::optional<std::string_view> env = c.env ? std::optional<std::string_view>(c.env) : std::nullopt;
        EXPECT_EQ(ChooseSystemCodePage(env, c.locale), c.cp);
    }
}

// A UTF-8 locale makes the buffer UTF-8; the environment, then the setting,
// choose a single-byte charset instead, and what neither names leaves the
// locale to decide.
TEST(CodePages, Utf8LocaleAndTheSettingChooseTheMode)
{
    struct Case {
        const char* name;
        const char* env; // nullptr: unset
        const char* setting;
        const char* locale;
        const char* charset;
        int cp;
    };
    // The order of priority is the environment, then the setting, then a UTF-8 codeset, then the
    // language rule. An unknown environment value falls through to the setting, so "nonsense" with
    // KOI8-R gives kCpKoi8R. An unknown or multi-byte setting counts as automatic, so "UCS-2" with
    // an ASCII codeset under el_GR leaves the language rule to give kCpWindows1253.
    const Case cases[] = {
        {"UTF-8 locale", nullptr, "", "cs_CZ", "UTF-8", kCpUtf8},
        {"codeset spelled utf8", nullptr, "", "en_US", "utf8", kCpUtf8},
        {"8-bit locale keeps the language rule", nullptr, "", "cs_CZ", "ISO-8859-2", kCpWindows1250},
        {"no codeset known", nullptr, "", "ru_RU", "", kCpWindows1251},
        {"setting chooses 8-bit", nullptr, "WINDOWS-1250", "en_US", "UTF-8", kCpWindows1250},
        {"environment wins over the setting", "ISO-8859-2", "WINDOWS-1250", "en_US", "UTF-8", kCpIso8859_2},
        {"automatic setting", nullptr, "", "de_DE", "UTF-8", kCpUtf8},
        {"unknown setting is automatic", nullptr, "nonsense", "de_DE", "UTF-8", kCpUtf8},
        {"multi-byte setting is automatic", nullptr, "UCS-2", "el_GR", "ANSI_X3.4-1968", kCpWindows1253},
        {"unknown environment falls to the setting", "nonsense", "KOI8-R", "en_US", "UTF-8", kCpKoi8R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string_view> env = c.env ? std::optional<std::string_view>(c.env) : std::nullopt;
        EXPECT_EQ(ChooseSystemCodePage(env, c.locale, c.setting, c.charset), c.cp);
    }
}

TEST(CodePages, CodesetOfALocaleName)
{
    // The codeset is the text after the '.' up to any '@'; with no dot it is empty.
    EXPECT_EQ(LocaleCodeset("cs_CZ.UTF-8"), "UTF-8");
    EXPECT_EQ(LocaleCodeset("de_DE.utf8@euro"), "utf8");
    EXPECT_EQ(LocaleCodeset("sr_RS@latin"), "");
    EXPECT_EQ(LocaleCodeset("C"), "");
    EXPECT_TRUE(IsUtf8CharsetName(LocaleCodeset("en_US.UTF-8")));
    EXPECT_FALSE(IsUtf8CharsetName(LocaleCodeset("pl_PL.ISO-8859-2")));
}

TEST(CodePages, FallbackCodePageTakesOnlySingleByteCharsets)
{
    // Saved by hand and restored at the end, since the fallback is global state.
    const int saved = GetFallbackCodePage();
    // LanguageCodePage goes by the language alone, so the UTF-8 codeset still yields
    // kCpWindows1250.
    EXPECT_EQ(LanguageCodePage("pl_PL.UTF-8"), kCpWindows1250);
    EXPECT_TRUE(SetFallbackCodePage(kCpWindows1250));
    EXPECT_EQ(GetFallbackCodePage(), kCpWindows1250);
    // Both refusals leave the earlier value in place, as the following check shows.
    EXPECT_FALSE(SetFallbackCodePage(kCpUtf8));
    EXPECT_FALSE(SetFallbackCodePage(kCpUcs2LE));
    EXPECT_EQ(GetFallbackCodePage(), kCpWindows1250);
    SetFallbackCodePage(saved);
}

} // namespace
} // namespace quillet
