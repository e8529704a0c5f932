/*
 * Checks the charset conversion routines against the system's iconv and against fixed
 * expectations. Single-byte tables are compared with iconv byte by byte, each charset is
 * round-tripped through every Unicode form, and random input must always decode to valid Unicode.
 * Table-driven cases pin down the replacement rules: a character the target cannot hold becomes
 * '_', malformed input becomes U+FFFD, and both set the lossy flag. The Buffer mode cases and
 * FindUnheldCharacters cover the path a UTF-8 editing buffer takes, where invalid bytes are kept
 * instead of replaced.
 */
#include "core/CharsetConversion.h"

#include "core/CodePages.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <iconv.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quillet {
namespace {

using namespace std::string_literals;

// The system's iconv serves as the oracle only here; nullopt when it does not
// know a charset or refuses the input.
std::optional<std::string> Iconv(const char* from, const char* to, const std::string& in)
{
    // iconv_open takes the target charset first, so the arguments come in the reverse order of
    // this helper's.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // Sized so that one iconv call normally suffices; for example, one input byte gets a 24-byte
    // buffer. If the output still does not fit, iconv fails with E2BIG and the helper returns
    // nullopt instead of a partial result.
    std::string out(in.size() * 8 + 16, '\0');
    // The POSIX iconv signature takes a non-const char**, but iconv only reads through the input
    // pointer.
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    // Flush charsets that hold back a base letter for a combining mark.
    ok = ok && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    // Input left unconsumed also counts as a refusal, so a partial conversion never reaches the
    // comparisons.
    if (!ok || inLeft != 0) {
        return std::nullopt;
    }
    // Trims the unused tail so the string holds only the bytes iconv wrote.
    out.resize(out.size() - outLeft);
    return out;
}

// Assembles the first four bytes as a little-endian code point; for example, bytes 41 00 00 00
// give 0x41. Callers check that at least four bytes are present before calling.
char32_t FromUcs4LE(std::string_view s)
{
    return static_cast<unsigned char>(s[0]) | static_cast<unsigned char>(s[1]) << 8
        | static_cast<unsigned char>(s[2]) << 16 | static_cast<unsigned char>(s[3]) << 24;
}

// Name the system iconv uses for each single-byte list charset.
const char* IconvName(int cp)
{
    switch (cp) {
    case kCpKoi8R:
        return "KOI8-R";
    case kCpKamenicky:
        return "KEYBCS2";
    case kCpDos852:
        return "IBM852";
    default:
        break;
    }
    // The name is kept in a static so the returned pointer outlives the call. The pointer stays
    // valid only until the next call, which is why callers copy it at once.
    static std::string name;
    name = GetIDFromCP(cp);
    // The list's identifier for this charset uses an underscore, so it is respelled in the
    // hyphenated form passed to iconv_open.
    if (name == "ISO_8859-8") {
        name = "ISO-8859-8";
    }
    return name.c_str();
}

// For each of list entries 1 to 25, every one of the 256 bytes is decoded to UCS-4LE and compared
// with iconv's result for the same charset.
TEST(CharsetConversion, SingleByteTablesAgreeWithIconv)
{
    std::vector<std::string> skipped;
    for (int index = 1; index <= 25; ++index) {
        const int cp = GetCodePage(index);
        const std::string name = IconvName(cp);
        SCOPED_TRACE(name);
        // A one-letter probe shows whether iconv knows the charset. Unknown charsets are collected
        // and reported after the loop instead of failing the test.
        if (!Iconv(name.c_str(), "UCS-4LE", "A")) {
            skipped.push_back(name);
            continue;
        }
        int compared = 0;
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(b);
            const std::string byte(1, static_cast<char>(b));
            const std::string ours = CharsetConversion(byte, cp, kCpUcs4LE);
            // Every byte must decode to exactly one code point, which is four bytes in UCS-4LE.
            ASSERT_EQ(ours.size(), 4u);
            const std::optional<std::string> theirs = Iconv(name.c_str(), "UCS-4LE", byte);
            // Values are compared only where iconv yields exactly one code point. A refusal, or
            // output of any other length, means iconv has no single mapping for the byte.
            if (theirs && theirs->size() == 4) {
                EXPECT_EQ(FromUcs4LE(ours), FromUcs4LE(*theirs));
                ++compared;
            } else {
                // Undefined in the published table: a stand-in that keeps the byte.
                const char32_t standIn = b < 0xA0 ? static_cast<char32_t>(b) : 0xF700 + static_cast<char32_t>(b);
                // Bytes below 0xA0 keep their own value as the code point, and the rest are offset
                // by 0xF700. For example, byte 0x81 gives U+0081 and byte 0xA5 gives U+F7A5.
                EXPECT_EQ(FromUcs4LE(ours), standIn);
            }
        }
        // At least 200 of the 256 bytes must have been compared, so a charset that iconv mostly
        // refuses cannot pass by falling into the else branch.
        EXPECT_GE(compared, 200) << "the oracle answered for too few bytes";
    }
    for (const std::string& name : skipped) {
        // Printed instead of failed, since a system iconv may lack some charsets.
        std::printf("iconv does not know %s: its table is checked by the round trips only\n", name.c_str());
    }
}

TEST(CharsetConversion, KamenickyLettersFromThePublishedTable)
{
    // Czech and Slovak letters sit where code page 437 has its accented Latin.
    EXPECT_EQ(CharsetConversion("\x80\x87\x9B\xA8\xA6\x96\xAB"s, kCpKamenicky, kCpUtf8), "ČčŠšŮůŔ");
    // Elsewhere it is code page 437, but for the section sign at 0xAD.
    EXPECT_EQ(CharsetConversion("\xAC\xAD\xB0\xDB\xE1"s, kCpKamenicky, kCpUtf8), "¼§░█ß");
    // The reverse direction: UTF-8 text converted into kCpKamenicky must give the expected bytes.
    EXPECT_EQ(CharsetConversion("Žluťoučký kůň", kCpUtf8, kCpKamenicky), "\x92lu\x9Fou\x87k\x98 k\x96\xA4"s);
}

TEST(CharsetConversion, EverySingleByteCharsetRoundTripsAllBytes)
{
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    // Seven Unicode forms, counting both UTF-7 variants. Each must carry all 256 bytes there and
    // back without loss.
    const int unicodeForms[] = {kCpUtf8, kCpUtf7, kCpUtf7Modified, kCpUcs2BE, kCpUcs2LE, kCpUcs4BE, kCpUcs4LE};
    for (int index = 1; index <= 25; ++index) {
        const int cp = GetCodePage(index);
        for (int form : unicodeForms) {
            SCOPED_TRACE(GetIDFromCP(cp) + " via " + GetIDFromCP(form));
            // Neither direction may be lossy. That means every byte, defined or not, maps to a
            // code point the target form holds and that maps back to the same byte.
            const TConversion there = ConvertCharset(all, cp, form);
            EXPECT_FALSE(there.lossy);
            const TConversion back = ConvertCharset(there.bytes, form, cp);
            EXPECT_FALSE(back.lossy);
            EXPECT_EQ(back.bytes, all);
        }
    }
}

TEST(CharsetConversion, UnicodeFormsRoundTripAndAgreeWithIconv)
{
    // ASCII with the UTF-7 specials, line ends, Latin, Greek, CJK and a
    // character beyond the basic plane.
    const std::string text = "a+b&c-d~\\e\r\n\tx=1; \"q\" Ünïcødé Ωμέγα 日本語 🎉 end-";
    struct Form {
        int cp;
        const char* iconvName;
    };
    // The modified form has no iconv name and is checked by the round trip alone. The UCS-2 forms
    // are compared with iconv's UTF-16 because the text includes a character beyond the basic
    // plane, which these forms carry as a surrogate pair.
    const Form forms[] = {
        {kCpUtf7, "UTF-7"},
        {kCpUtf7Modified, nullptr},
        {kCpUcs2BE, "UTF-16BE"},
        {kCpUcs2LE, "UTF-16LE"},
        {kCpUcs4BE, "UCS-4BE"},
        {kCpUcs4LE, "UCS-4LE"},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(GetIDFromCP(f.cp));
        const TConversion encoded = ConvertCharset(text, kCpUtf8, f.cp);
        EXPECT_FALSE(encoded.lossy);
        const TConversion decoded = ConvertCharset(encoded.bytes, f.cp, kCpUtf8);
        EXPECT_FALSE(decoded.lossy);
        EXPECT_EQ(decoded.bytes, text);
        if (f.iconvName) {
            EXPECT_EQ(Iconv(f.iconvName, "UTF-8", encoded.bytes), text) << "iconv reads our output";
            // The two encodings are not compared byte for byte. Each side only has to read what
            // the other wrote.
            const std::optional<std::string> theirs = Iconv("UTF-8", f.iconvName, text);
            ASSERT_TRUE(theirs);
            EXPECT_EQ(CharsetConversion(*theirs, f.cp, kCpUtf8), text) << "we read iconv's output";
        }
    }
}

TEST(CharsetConversion, ArbitraryBytesDecodeToValidUnicode)
{
    // Whatever the input, the decoded text is valid Unicode: its UTF-8 form
    // converts onward without loss and comes back unchanged.
    std::mt19937 random(20261210);
    // Runs from 1 to the end of the list, so unlike the tests above it also covers the multi-byte
    // forms.
    for (int index = 1; index < kCodePageCount; ++index) {
        const int cp = GetCodePage(index);
        SCOPED_TRACE(GetIDFromCP(cp));
        for (int run = 0; run < 300; ++run) {
            // Lengths range from 0 to 39, so empty input is covered too.
            std::string bytes(random() % 40, '\0');
            for (char& b : bytes) {
                // Bias towards the bytes that steer the decoders.
                static const char kSpecial[] = {'+', '&', '-', '\0', '\xFE', '\xFF', '\xD8', '\xDC', '\xED', '\xF4'};
                // About one byte in three is drawn from kSpecial; the rest are uniform over all
                // byte values.
                b = random() % 3 == 0 ? kSpecial[random() % sizeof kSpecial] : static_cast<char>(random());
            }
            // UTF-8 to UTF-8 would return the input untouched: decode it through UCS-2.
            const std::string utf8 = cp == kCpUtf8
                ? CharsetConversion(CharsetConversion(bytes, cp, kCpUcs2LE), kCpUcs2LE, kCpUtf8)
                : CharsetConversion(bytes, cp, kCpUtf8);
            // Converting to UCS-4LE sets lossy for any malformed UTF-8, so a false flag shows the
            // decoder produced well-formed output.
            const TConversion ucs4 = ConvertCharset(utf8, kCpUtf8, kCpUcs4LE);
            ASSERT_FALSE(ucs4.lossy) << "invalid UTF-8 produced";
            EXPECT_EQ(CharsetConversion(ucs4.bytes, kCpUcs4LE, kCpUtf8), utf8);
        }
    }
}

// Each row gives the input, both charsets, the expected bytes and the lossy flag for the plain
// mode of ConvertCharset. The malformed UTF-8 rows show the replacement pattern. A truncated but
// otherwise valid prefix such as E2 82 becomes a single U+FFFD. Overlong, surrogate or
// out-of-range sequences become one U+FFFD per byte, so C0 AF gives two.
TEST(CharsetConversion, Cases)
{
    struct Case {
        const char* name;
        std::string in;
        int from;
        int to;
        std::string out;
        bool lossy;
    };
    // The UTF-8 encoding of U+FFFD, used by the rows whose target is UTF-8.
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"equal charsets return the input", "\xC0\xAF\xFF"s, kCpUtf8, kCpUtf8, "\xC0\xAF\xFF"s, false},
        {"unlisted charsets read as ISO-8859-1", "\xE9"s, 4242, kCpUtf8, "é", false},
        {"single-byte target writes _", "a€ßč", kCpUtf8, kCpIso8859_1, "a_\xDF_"s, true},
        {"Windows-1252 holds the euro", "€", kCpUtf8, kCpWindows1252, "\x80"s, false},
        {"single to single", "\xE8\xB9"s, kCpIso8859_2, kCpWindows1250, "\xE8\x9A"s, false},
        {"single to single loses", "\xE8"s, kCpIso8859_2, kCpIso8859_1, "_", true},
        {"beyond the basic plane to single byte", "🎉", kCpUtf8, kCpWindows1252, "_", true},
        {"UTF-8 overlong to UCS-2", "\xC0\xAF"s, kCpUtf8, kCpUcs2BE, "\xFF\xFD\xFF\xFD"s, true},
        {"UTF-8 overlong three bytes", "\xE0\x80\xAF"s, kCpUtf8, kCpUcs2BE, "\xFF\xFD\xFF\xFD\xFF\xFD"s, true},
        {"UTF-8 surrogate", "\xED\xA0\x80"s, kCpUtf8, kCpUcs2BE, "\xFF\xFD\xFF\xFD\xFF\xFD"s, true},
        {"UTF-8 truncated at the end", "ok\xE2\x82"s, kCpUtf8, kCpUcs2BE, "\0o\0k\xFF\xFD"s, true},
        {"UTF-8 truncated before ASCII",
            "\xF0\x9F\x8E"
            "a"s,
            kCpUtf8,
            kCpUcs2BE,
            "\xFF\xFD\0a"s,
            true},
        {"UTF-8 beyond U+10FFFF", "\xF4\x90\x80\x80"s, kCpUtf8, kCpUcs2BE, "\xFF\xFD\xFF\xFD\xFF\xFD\xFF\xFD"s, true},
        {"UTF-8 lone continuation", "\x80"s, kCpUtf8, kCpWindows1252, "_", true},
        {"UTF-8 byte-order marks are dropped",
            "\xEF\xBB\xBF"
            "a\xEF\xBB\xBF"
            "b"s,
            kCpUtf8,
            kCpWindows1252,
            "ab",
            false},
        {"a byte-order mark alone", "\xFE\xFF"s, kCpUcs2BE, kCpWindows1252, "", false},
        {"UCS-2 odd byte count", "\0a\0"s, kCpUcs2BE, kCpUtf8, "a" + fffd, true},
        {"UCS-2 U+FFFE swaps the byte order",
            "\0A\xFF\xFE"
            "B\0"s,
            kCpUcs2BE,
            kCpWindows1252,
            "AB",
            false},
        {"UCS-2LE with its mark",
            "\xFF\xFE"
            "A\0\x0D\x01"s,
            kCpUcs2LE,
            kCpWindows1250,
            "A\xE8"s,
            false},
        {"UCS-2 surrogate pair", "\xD8\x3C\xDF\x89"s, kCpUcs2BE, kCpUtf8, "🎉", false},
        {"UCS-2 lone surrogate", "\xD8\x3C\0a"s, kCpUcs2BE, kCpUtf8, fffd + "a", true},
        {"UCS-4 reversed mark swaps",
            "\0\0\0A\xFF\xFE\0\0"
            "B\0\0\0"s,
            kCpUcs4BE,
            kCpUtf8,
            "AB",
            false},
        {"UCS-4 beyond U+10FFFF", "\0\x11\0\0"s, kCpUcs4BE, kCpUtf8, fffd, true},
        {"UCS-4 trailing bytes", "\0\0\0a\0"s, kCpUcs4BE, kCpUtf8, "a" + fffd, true},
        {"UTF-7 smiley", "Hi Mom -☺-!", kCpUtf8, kCpUtf7, "Hi Mom -+Jjo--!", false},
        {"UTF-7 plus", "1+1", kCpUtf8, kCpUtf7, "1+-1", false},
        {"UTF-7 implicit end of base64", "A+ImIDkQ.", kCpUtf7, kCpUtf8, "A≢Α.", false},
        {"UTF-7 junk bits", "+AGEA-", kCpUtf7, kCpUtf8, "a" + fffd, true},
        {"UTF-7 eight-bit byte", "a\xE9"s, kCpUtf7, kCpUtf8, "a" + fffd, true},
        {"modified UTF-7 mailbox name",
            "~peter/mail/&U,BTFw-/&ZeVnLIqe-",
            kCpUtf7Modified,
            kCpUtf8,
            "~peter/mail/台北/日本語",
            false},
        {"modified UTF-7 ampersand", "a&b", kCpUtf8, kCpUtf7Modified, "a&-b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Plain mode is used here, with its default, so malformed input is always replaced and
        // never passed through.
        const TConversion result = ConvertCharset(c.in, c.from, c.to);
        EXPECT_EQ(result.bytes, c.out);
        EXPECT_EQ(result.lossy, c.lossy);
    }
}

TEST(CharsetConversion, ByteOrderMarks)
{
    EXPECT_EQ(ByteOrderMark(kCpUcs2BE), "\xFE\xFF"s);
    EXPECT_EQ(ByteOrderMark(kCpUcs2LE), "\xFF\xFE"s);
    EXPECT_EQ(ByteOrderMark(kCpUcs4BE), "\0\0\xFE\xFF"s);
    EXPECT_EQ(ByteOrderMark(kCpUcs4LE), "\xFF\xFE\0\0"s);
    EXPECT_EQ(ByteOrderMark(kCpUtf8), "\xEF\xBB\xBF"s);
    // Charsets without a mark give an empty string, not a failure.
    EXPECT_TRUE(ByteOrderMark(kCpUtf7).empty());
    EXPECT_TRUE(ByteOrderMark(kCpWindows1250).empty());
}

// Conversions to and from a UTF-8 buffer keep what the plain ones drop: bytes
// outside any sequence go back into a single-byte file as themselves, and
// U+FEFF after the first character stays.
TEST(CharsetConversion, BufferConversionsKeepBytesAndInnerMarks)
{
    struct Case {
        const char* name;
        std::string in;
        int from;
        int to;
        std::string out;
        bool lossy;
        // Only the row where a valid character has no slot in the target expects a nonzero count.
        // Invalid bytes replaced by U+FFFD set lossy but leave lostCount at 0.
        std::size_t lostCount;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"invalid bytes into a single-byte file", "a\xE9\xC3", kCpUtf8, kCpWindows1252, "a\xE9\xC3", false, 0},
        {"overlong and surrogate kept",
            "\xC0\xAF\xED\xA0\x80"s,
            kCpUtf8,
            kCpWindows1250,
            "\xC0\xAF\xED\xA0\x80"s,
            false,
            0},
        {"characters still converted",
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA",
            kCpUtf8,
            kCpWindows1250,
            "\xA3\xF3"
            "d\x9F",
            false,
            0},
        {"unheld character still _", "\xE6\xBC\xA2x", kCpUtf8, kCpWindows1250, "_x", true, 1},
        {"invalid bytes into UCS-2 are lost", "a\xE9"s, kCpUtf8, kCpUcs2BE, "\0a\xFF\xFD"s, true, 0},
        {"leading mark dropped, inner kept",
            "\xFF\xFE"
            "a\0\xFF\xFE"
            "b\0"s,
            kCpUcs2LE,
            kCpUtf8,
            "a\xEF\xBB\xBF"
            "b",
            false,
            0},
        {"undefined single byte becomes its stand-in", "\x81", kCpWindows1252, kCpUtf8, "\xC2\x81", false, 0},
        {"UCS-2 lone surrogate still replaced", "\xD8\x3C\0a"s, kCpUcs2BE, kCpUtf8, fffd + "a", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Buffer mode variant, which keeps invalid bytes for a single-byte target and keeps
        // U+FEFF after the first character, as the rows above expect.
        const TConversion result = ConvertCharset(c.in, c.from, c.to, TConversionMode::Buffer);
        EXPECT_EQ(result.bytes, c.out);
        EXPECT_EQ(result.lossy, c.lossy);
        EXPECT_EQ(result.lostCount, c.lostCount);
    }
}

// Every byte of every single-byte charset comes back as itself through a
// UTF-8 buffer, the undefined ones included.
TEST(CharsetConversion, SingleByteFilesRoundTripThroughAUtf8Buffer)
{
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    for (int index = 1; index < kCodePageCount; ++index) {
        const int cp = GetCodePage(index);
        // Filters the whole list with IsSingleByteCP instead of assuming which indices are
        // single-byte.
        if (!IsSingleByteCP(cp)) {
            continue;
        }
        SCOPED_TRACE(GetIDFromCP(cp));
        // In Buffer mode every byte, undefined ones included, decodes to a character, and encoding
        // back must yield the 256 bytes in their original order.
        const TConversion in = ConvertCharset(all, cp, kCpUtf8, TConversionMode::Buffer);
        EXPECT_FALSE(in.lossy);
        const TConversion out = ConvertCharset(in.bytes, kCpUtf8, cp, TConversionMode::Buffer);
        EXPECT_EQ(out.bytes, all);
        EXPECT_FALSE(out.lossy);
        // A count of zero confirms the charset holds everything its own decoding produced.
        EXPECT_EQ(FindUnheldCharacters(in.bytes, cp).count, 0u);
    }
}

TEST(CharsetConversion, UnheldCharactersOfUtf8Text)
{
    struct Case {
        const char* name;
        std::string text;
        int cp;
        std::size_t count;
        std::size_t offset;
        char32_t first;
        // firstOffset is a byte offset into the UTF-8 text, or npos when nothing is unheld.
        // firstValid is false when the first unheld item is an invalid byte, and first then holds
        // that byte's value.
        bool valid;
    };
    // In the "first unheld named" row, offset 3 lies just past "ab\n". Its count of 3 comes from
    // the row's three multi-byte sequences, none of which kCpWindows1252 holds.
    const Case cases[] = {
        {"UTF-8 holds everything", "\xE6\xBC\xA2\xFF", kCpUtf8, 0, std::string::npos, 0, true},
        {"all held",
            "\xC5\x81\xC3\xB3"
            "dz",
            kCpWindows1250,
            0,
            std::string::npos,
            0,
            true},
        {"first unheld named", "ab\n\xC5\x81 \xE6\xBC\xA2 \xF0\x9F\x98\x80", kCpWindows1252, 3, 3, 0x141, true},
        {"invalid bytes are kept in 8-bit", "\xE9\xFF", kCpWindows1252, 0, std::string::npos, 0, true},
        {"invalid bytes are lost in UCS-2", "ok \xE9", kCpUcs2LE, 1, 3, 0xE9, false},
        {"UCS-2 holds astral characters", "\xF0\x9F\x98\x80", kCpUcs2BE, 0, std::string::npos, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TUnheldCharacters unheld = FindUnheldCharacters(c.text, c.cp);
        EXPECT_EQ(unheld.count, c.count);
        EXPECT_EQ(unheld.firstOffset, c.offset);
        // first and firstValid are only checked when at least one item is unheld.
        if (c.count > 0) {
            EXPECT_EQ(unheld.first, c.first);
            EXPECT_EQ(unheld.firstValid, c.valid);
        }
    }
}

} // namespace
} // namespace quillet
