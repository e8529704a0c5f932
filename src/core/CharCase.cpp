// Case tables of the system code page. Each byte is mapped to Unicode, cased
// there, and mapped back; a letter whose other case the charset cannot hold
// keeps its byte. Tables are built once per charset on first use.
#include "core/CharCase.h"

#include "core/CharsetConversion.h"
#include "core/CodePages.h"
#include "core/LineChars.h"
#include "core/Unicode.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace quillet {

namespace {

// Simple (one to one) upper case of the letters the single-byte charsets of
// the code page list hold: Latin, Greek and Cyrillic.
char32_t UnicodeUpper(char32_t c)
{
    // Each branch maps one lower-case letter or range to its upper-case partner. Anything not
    // matched comes back unchanged at the end, so callers test up != c to learn whether c has an
    // upper case.
    if (c >= 'a' && c <= 'z') {
        return c - 0x20;
    }
    // The whole block moves by 0x20, except 0xF7, which stays as it is.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return c - 0x20;
    }
    // 0xFF and 0x131 have partners outside their own block, so each gets a branch of its own.
    if (c == 0xFF) {
        return 0x178;
    }
    if (c == 0x131) {
        return 'I';
    }
    // In these ranges case pairs sit side by side with the upper form at the even code point:
    // 0x101 gives 0x100, and 0x100 is already upper and stays.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        return (c & 1) ? c - 1 : c;
    }
    // Here the parity is the other way round: the upper form is odd, so 0x13A gives 0x139 and
    // 0x139 stays.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return (c & 1) ? c : c - 1;
    }
    if (c == 0x1A1 || c == 0x1B0) { // Vietnamese o and u with horn
        return c - 1;
    }
    // Another block of even/odd pairs, with 0x1E96 to 0x1E9F left out so they keep their value.
    if (c >= 0x1E00 && c <= 0x1EFF && !(c >= 0x1E96 && c <= 0x1E9F)) {
        return (c & 1) ? c - 1 : c;
    }
    // Greek
    if (c == 0x3AC) {
        return 0x386;
    }
    // Each Greek run has its own fixed offset: 0x3AD minus 0x25 gives 0x388, and below 0x3CD minus
    // 0x3F gives 0x38E.
    if (c >= 0x3AD && c <= 0x3AF) {
        return c - 0x25;
    }
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) {
        return c - 0x20;
    }
    // 0x3C2 is excluded from the range above and sent to 0x3A3, so two lower-case forms share one
    // upper case; UnicodeLower turns 0x3A3 into 0x3C3.
    if (c == 0x3C2) {
        return 0x3A3;
    }
    if (c == 0x3CC) {
        return 0x38C;
    }
    if (c == 0x3CD || c == 0x3CE) {
        return c - 0x3F;
    }
    // Cyrillic
    if (c >= 0x430 && c <= 0x44F) {
        return c - 0x20;
    }
    // A second Cyrillic run sits 0x50 above its upper-case partners: 0x451 gives 0x401.
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    if (c == 0x491) {
        return 0x490;
    }
    return c;
}

// Each branch undoes the matching branch of UnicodeUpper, with the parity tests swapped: in the
// alternating ranges an even code point gains one. Anything without a lower case here is returned
// as it is.
char32_t UnicodeLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z') {
        return c + 0x20;
    }
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return c + 0x20;
    }
    if (c == 0x178) {
        return 0xFF;
    }
    if (c == 0x130) {
        return 'i';
    }
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        return (c & 1) ? c : c + 1;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return (c & 1) ? c + 1 : c;
    }
    if (c == 0x1A0 || c == 0x1AF) {
        return c + 1;
    }
    if (c >= 0x1E00 && c <= 0x1EFF && !(c >= 0x1E96 && c <= 0x1E9F)) {
        return (c & 1) ? c : c + 1;
    }
    if (c == 0x386) {
        return 0x3AC;
    }
    if (c >= 0x388 && c <= 0x38A) {
        return c + 0x25;
    }
    if (c == 0x38C) {
        return 0x3CC;
    }
    if (c == 0x38E || c == 0x38F) {
        return c + 0x3F;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) {
        return c + 0x20;
    }
    if (c >= 0x410 && c <= 0x42F) {
        return c + 0x20;
    }
    // Tested after 0x410 to 0x42F, but the two ranges do not overlap, so their order does not
    // matter: 0x401 gives 0x451.
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    if (c == 0x490) {
        return 0x491;
    }
    return c;
}

// Letters without a case partner: sharp s, kra, ordinal indicators, Greek
// with dialytika and tonos, Hebrew and Arabic letters.
bool IsCaselessLetter(char32_t c)
{
    // BuildTables uses this so that letters which neither case function changes still count as
    // letters for IsLetterChar.
    return c == 0xAA || c == 0xB5 || c == 0xBA || c == 0xDF || c == 0x138 || c == 0x149 || c == 0x17F || c == 0x192
        || c == 0x390 || c == 0x3B0 || (c >= 0x5D0 && c <= 0x5EA) || (c >= 0x621 && c <= 0x64A && c != 0x640)
        || (c >= 0x671 && c <= 0x6D3);
}

// Per code page: upper and lower give each byte's case partner within the same charset, and letter
// marks the bytes that are letters.
struct TCaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
    std::array<bool, 256> letter{};
};

TCaseTables BuildTables(int codePage)
{
    TCaseTables t;
    // A UTF-8 buffer's bytes from 0x80 on are parts of sequences: only ASCII
    // changes case byte by byte.
    const int end = codePage == kCpUtf8 ? 0x80 : 256;
    // Bytes from end on map to themselves. Their letter flag stays false, because the arrays start
    // zeroed.
    for (int b = end; b < 256; ++b) {
        t.upper[static_cast<std::size_t>(b)] = t.lower[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    }
    for (int b = 0; b < end; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        // Each byte makes a round trip through Unicode. If its character has an upper case that
        // the charset lacks, upByte is -1 and the byte keeps its own value, yet it still counts as
        // a letter because up != u.
        const char32_t u = SingleByteToUnicode(codePage, byte);
        const char32_t up = UnicodeUpper(u);
        const char32_t low = UnicodeLower(u);
        // -1 means no change, and the byte keeps itself. UnicodeToSingleByte also returns -1 when
        // the charset cannot hold the partner.
        const int upByte = up == u ? -1 : UnicodeToSingleByte(codePage, up);
        const int lowByte = low == u ? -1 : UnicodeToSingleByte(codePage, low);
        t.upper[byte] = upByte >= 0 ? static_cast<unsigned char>(upByte) : byte;
        t.lower[byte] = lowByte >= 0 ? static_cast<unsigned char>(lowByte) : byte;
        t.letter[byte] = up != u || low != u || IsCaselessLetter(u);
    }
    return t;
}

const TCaseTables& Tables()
{
    // One flag and one table slot per listed code page. call_once builds each table exactly once,
    // even when threads race. The tables live until exit, so the returned reference stays valid.
    static std::array<std::once_flag, kCodePageCount> once;
    static std::array<std::unique_ptr<TCaseTables>, kCodePageCount> tables;
    // The code page is read on every call. If GetSystemCodePage later returns another page, the
    // next call picks that page's table, building it if needed.
    const int codePage = GetSystemCodePage();
    const auto index = static_cast<std::size_t>(GetCPIndex(codePage));
    std::call_once(once[index], [&] {
        tables[index] = std::make_unique<TCaseTables>(BuildTables(codePage));
    });
    return *tables[index];
}

} // namespace

unsigned char UpperChar(unsigned char c)
{
    return Tables().upper[c];
}

unsigned char LowerChar(unsigned char c)
{
    return Tables().lower[c];
}

bool IsLetterChar(unsigned char c)
{
    return Tables().letter[c];
}

// Copies the text and maps each byte through the upper table, so the length never changes.
std::string UpperText(std::string_view text)
{
    const TCaseTables& t = Tables();
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [&t](char c) {
        return static_cast<char>(t.upper[static_cast<unsigned char>(c)]);
    });
    return out;
}

std::string LowerText(std::string_view text)
{
    const TCaseTables& t = Tables();
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [&t](char c) {
        return static_cast<char>(t.lower[static_cast<unsigned char>(c)]);
    });
    return out;
}

// Compares lower-table values as unsigned numbers. On a common prefix the shorter text sorts
// first: "abc" against "ABCD" gives -1, and "abc" against "ABC" gives 0.
int CompareTextIgnoreCase(std::string_view a, std::string_view b)
{
    const TCaseTables& t = Tables();
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = t.lower[static_cast<unsigned char>(a[i])];
        const int cb = t.lower[static_cast<unsigned char>(b[i])];
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

// Rebuilds UTF-8 text with each valid character mapped by `map`; ASCII runs
// and bytes outside valid sequences are handled byte by byte.
template <typename Map> std::string MapUtf8(std::string_view text, Map&& map)
{
    std::string out;
    // An eighth extra is reserved because a character's other case can take more UTF-8 bytes.
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // ASCII bytes skip the decoder, and the mapped value is pushed as one byte.
        if (byte < 0x80) {
            out.push_back(static_cast<char>(map(char32_t{byte}, i)));
            ++i;
            continue;
        }
        // A valid character is re-encoded after mapping, so its byte length may change.
        const TUtf8Char c = DecodeUtf8(text, i);
        if (c.valid) {
            AppendUtf8(out, map(c.code, i));
        } else {
            out.push_back(text[i]);
        }
        i += static_cast<std::size_t>(c.length);
    }
    return out;
}

// Upper-cases c when that changes it, otherwise lower-cases it: 'a' gives 'A', 'A' gives 'a', and
// '1' stays '1'.
char32_t InvertChar(char32_t c)
{
    const char32_t upper = ToUpperSimple(c);
    return upper != c ? upper : ToLowerSimple(c);
}

} // namespace

std::string UpperBufferText(std::string_view text)
{
    if (!BufferIsUtf8()) {
        return UpperText(text);
    }
    return MapUtf8(text, [](char32_t c, std::size_t) {
        return ToUpperSimple(c);
    });
}

std::string LowerBufferText(std::string_view text)
{
    if (!BufferIsUtf8()) {
        return LowerText(text);
    }
    return MapUtf8(text, [](char32_t c, std::size_t) {
        return ToLowerSimple(c);
    });
}

std::string InvertBufferCase(std::string_view text)
{
    if (!BufferIsUtf8()) {
        const TCaseTables& t = Tables();
        std::string out(text);
        for (char& c : out) {
            const auto b = static_cast<unsigned char>(c);
            // Same rule as InvertChar on the 8-bit tables: a byte with a different upper form
            // takes it, and any other byte takes its lower form.
            c = static_cast<char>(t.upper[b] != b ? t.upper[b] : t.lower[b]);
        }
        return out;
    }
    return MapUtf8(text, [](char32_t c, std::size_t) {
        return InvertChar(c);
    });
}

bool IsWordDelimiter(char32_t code, bool valid, const std::bitset<256>& delimiters)
{
    // In UTF-8 mode, valid characters from 0x80 on are judged by IsWordChar. Every other case
    // looks up the low byte of code in the bitset.
    if (valid && code >= 0x80 && BufferIsUtf8()) {
        return !IsWordChar(code);
    }
    return delimiters[code & 0xFF];
}

std::string CapitalizeBufferText(std::string_view text, const std::bitset<256>& delimiters)
{
    if (!BufferIsUtf8()) {
        const TCaseTables& t = Tables();
        // Everything is lowered first. Then a non-delimiter byte is raised when it begins the text
        // or follows a delimiter, and that previous byte is tested after lowering. With space as a
        // delimiter, "hELLO wORLD" becomes "Hello World".
        std::string out = LowerText(text);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const auto c = static_cast<unsigned char>(out[i]);
            if (!delimiters[c] && (i == 0 || delimiters[static_cast<unsigned char>(out[i - 1])])) {
                out[i] = static_cast<char>(t.upper[c]);
            }
        }
        return out;
    }
    // wordStart holds whether the previous character was a delimiter; the start of the text counts
    // as one.
    bool wordStart = true;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const TLineChar c = LineCharAt(text, i);
        const bool delimiter = IsWordDelimiter(c.code, c.valid, delimiters);
        // Invalid bytes are copied unchanged but still set wordStart, through their bitset entry.
        if (!c.valid) {
            out.push_back(text[i]);
        } else {
            AppendUtf8(out, !delimiter && wordStart ? ToUpperSimple(c.code) : ToLowerSimple(c.code));
        }
        wordStart = delimiter;
        i += static_cast<std::size_t>(c.length);
    }
    return out;
}

std::u32string CaseVariants(char32_t c)
{
    // Characters whose fold is not themselves, grouped by their fold; case
    // pairs end below U+20000.
    static const std::vector<std::pair<char32_t, char32_t>> folds = [] {
        // Built once, on the first call. It holds a (fold, character) pair for every character
        // whose fold differs from itself, sorted by fold so that lower_bound can find each group.
        std::vector<std::pair<char32_t, char32_t>> list;
        for (char32_t u = 0; u < 0x20000; ++u) {
            if (const char32_t f = FoldCase(u); f != u) {
                list.emplace_back(f, u);
            }
        }
        std::sort(list.begin(), list.end());
        return list;
    }();
    const char32_t folded = FoldCase(c);
    std::u32string out{folded};
    // Pairing folded with 0 finds the first pair of its group. folded itself is put in by hand,
    // the loop adds each character whose fold is folded, and the final sort orders the result.
    const auto first = std::lower_bound(folds.begin(), folds.end(), std::make_pair(folded, char32_t{0}));
    for (auto it = first; it != folds.end() && it->first == folded; ++it) {
        out.push_back(it->second);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string FoldBufferText(std::string_view text)
{
    if (!BufferIsUtf8()) {
        return LowerText(text);
    }
    return MapUtf8(text, [](char32_t c, std::size_t) {
        return FoldCase(c);
    });
}

int CompareBufferTextIgnoreCase(std::string_view a, std::string_view b)
{
    if (!BufferIsUtf8()) {
        return CompareTextIgnoreCase(a, b);
    }
    // UTF-8 keeps the order of code points byte by byte.
    const int order = FoldBufferText(a).compare(FoldBufferText(b));
    // std::string::compare may return any negative or positive value; it is reduced to -1, 0 or 1
    // to match CompareTextIgnoreCase.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace quillet
