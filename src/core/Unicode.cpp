// Property lookups go through the two-stage table of UnicodeTable.cpp; UTF-8
// decoding follows the well-formed byte sequences table of the Unicode
// standard (chapter 3, table 3-7), so overlong forms, surrogates and values
// above U+10FFFF are rejected at the byte where they go wrong.
#include "core/Unicode.h"

#include "core/UnicodeTable.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quillet {

namespace {

constexpr char32_t kMaxCode = 0x10FFFF;
constexpr char32_t kReplacement = 0xFFFD;

const TUnicodeRecord& Record(char32_t c)
{
    // Beyond the code space: the record of U+10FFFF, an unassigned noncharacter.
    c = std::min(c, kMaxCode);
    const std::size_t block = kUnicodeStage1[c >> kUnicodeShift];
    const std::size_t offset = c & ((char32_t{1} << kUnicodeShift) - 1);
    return kUnicodeRecords[kUnicodeStage2[(block << kUnicodeShift) + offset]];
}

char32_t AddDelta(char32_t c, std::int32_t delta)
{
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + delta);
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the valid sequence at p (at most `available` bytes) and its code
// point, or 0 when the lead byte does not start one.
int ValidSequence(const unsigned char* p, std::size_t available, char32_t& code)
{
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80; // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80; // overlong
        high = lead == 0xED ? 0x9F : 0xBF; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80; // overlong
        high = lead == 0xF4 ? 0x8F : 0xBF; // above U+10FFFF
    } else {
        return 0;
    }
    if (available < static_cast<std::size_t>(length) || p[1] < low || p[1] > high) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (!IsContinuation(p[i])) {
            return 0;
        }
        code = (code << 6) | (p[i] & 0x3F);
    }
    return length;
}

} // namespace

TCharCategory CharCategory(char32_t c)
{
    return static_cast<TCharCategory>(Record(c).category);
}

std::string_view CategoryCode(TCharCategory category)
{
    static constexpr std::string_view kCodes = "LuLlLtLmLoMnMcMeNdNlNoPcPdPsPePiPfPoSmScSkSoZsZlZpCcCfCsCoCn";
    return kCodes.substr(static_cast<std::size_t>(category) * 2, 2);
}

TCharGroup CategoryGroup(TCharCategory category)
{
    switch (CategoryCode(category)[0]) {
    case 'L':
        return TCharGroup::Letter;
    case 'M':
        return TCharGroup::Mark;
    case 'N':
        return TCharGroup::Number;
    case 'P':
        return TCharGroup::Punctuation;
    case 'S':
        return TCharGroup::Symbol;
    case 'Z':
        return TCharGroup::Separator;
    default:
        return TCharGroup::Other;
    }
}

int CharWidth(char32_t c)
{
    return Record(c).width;
}

bool IsLetter(char32_t c)
{
    return CategoryGroup(CharCategory(c)) == TCharGroup::Letter;
}

bool IsWordChar(char32_t c)
{
    const TCharCategory category = CharCategory(c);
    switch (CategoryGroup(category)) {
    case TCharGroup::Letter:
    case TCharGroup::Mark:
        return true;
    case TCharGroup::Number:
        return category != TCharCategory::OtherNumber;
    default:
        return category == TCharCategory::ConnectorPunctuation;
    }
}

char32_t ToUpperSimple(char32_t c)
{
    return c > kMaxCode ? c : AddDelta(c, Record(c).upperDelta);
}

char32_t ToLowerSimple(char32_t c)
{
    return c > kMaxCode ? c : AddDelta(c, Record(c).lowerDelta);
}

char32_t FoldCase(char32_t c)
{
    return c > kMaxCode ? c : AddDelta(c, Record(c).foldDelta);
}

char32_t BaseLetter(char32_t c)
{
    if (c < 0xC0) {
        return c;
    }
    const TBaseLetter* end = kBaseLetters + kBaseLetterCount;
    const TBaseLetter* it = std::lower_bound(kBaseLetters, end, c, [](const TBaseLetter& entry, char32_t code) {
        return entry.code < code;
    });
    return it != end && it->code == c ? it->base : c;
}

TUtf8Char DecodeUtf8(std::string_view text, std::size_t pos)
{
    if (pos >= text.size()) {
        return {0, 0, false};
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    char32_t code = 0;
    const int length = ValidSequence(p, text.size() - pos, code);
    if (length == 0) {
        return {p[0], 1, false};
    }
    return {code, length, true};
}

std::size_t Utf8CharStart(std::string_view text, std::size_t pos)
{
    if (pos >= text.size()) {
        return text.size();
    }
    if (!IsContinuation(static_cast<unsigned char>(text[pos]))) {
        return pos;
    }
    // A valid sequence that holds pos starts at the nearest byte before it that
    // is no continuation byte, at most three back; otherwise pos stands alone.
    for (std::size_t back = 1; back <= 3 && back <= pos; ++back) {
        const std::size_t start = pos - back;
        if (!IsContinuation(static_cast<unsigned char>(text[start]))) {
            const TUtf8Char ch = DecodeUtf8(text, start);
            return ch.valid && start + static_cast<std::size_t>(ch.length) > pos ? start : pos;
        }
    }
    return pos;
}

std::size_t NextUtf8Char(std::string_view text, std::size_t pos)
{
    if (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) {
        return pos + 1;
    }
    const std::size_t start = Utf8CharStart(text, pos);
    if (start >= text.size()) {
        return text.size();
    }
    return start + static_cast<std::size_t>(DecodeUtf8(text, start).length);
}

std::size_t PrevUtf8Char(std::string_view text, std::size_t pos)
{
    const std::size_t start = Utf8CharStart(text, pos);
    return start == 0 ? 0 : Utf8CharStart(text, start - 1);
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c > kMaxCode || (c >= 0xD800 && c <= 0xDFFF)) {
        c = kReplacement;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    char bytes[4];
    int length = 0;
    if (c < 0x800) {
        bytes[length++] = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        bytes[length++] = static_cast<char>(0xE0 | (c >> 12));
        bytes[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        bytes[length++] = static_cast<char>(0xF0 | (c >> 18));
        bytes[length++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
    out.append(bytes, static_cast<std::size_t>(length));
}

namespace {

// Validation as a state machine whose transitions for one byte are packed
// into one 64-bit word: each state is a bit offset (a multiple of 6) and the
// next state is (row >> state) & 63, so a byte costs a load, a shift and a
// mask with no branch. The states name what the sequence still needs.
enum : unsigned {
    kAccept = 0,
    kError = 6,
    kTail1 = 12, // one continuation byte
    kTail2 = 18,
    kTail3 = 24,
    kAfterE0 = 30, // A0..BF, then one more (no overlong form)
    kAfterED = 36, // 80..9F, then one more (no surrogate)
    kAfterF0 = 42, // 90..BF, then two more (no overlong form)
    kAfterF4 = 48, // 80..8F, then two more (nothing above U+10FFFF)
};

constexpr unsigned NextState(unsigned state, unsigned b)
{
    const bool tail = b >= 0x80 && b <= 0xBF;
    switch (state) {
    case kAccept:
        if (b < 0x80) {
            return kAccept;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            return kTail1;
        }
        if (b == 0xE0) {
            return kAfterE0;
        }
        if (b == 0xED) {
            return kAfterED;
        }
        if (b >= 0xE1 && b <= 0xEF) {
            return kTail2;
        }
        if (b == 0xF0) {
            return kAfterF0;
        }
        if (b == 0xF4) {
            return kAfterF4;
        }
        return b >= 0xF1 && b <= 0xF3 ? kTail3 : kError;
    case kTail1:
        return tail ? kAccept : kError;
    case kTail2:
        return tail ? kTail1 : kError;
    case kTail3:
        return tail ? kTail2 : kError;
    case kAfterE0:
        return b >= 0xA0 && b <= 0xBF ? kTail1 : kError;
    case kAfterED:
        return b >= 0x80 && b <= 0x9F ? kTail1 : kError;
    case kAfterF0:
        return b >= 0x90 && b <= 0xBF ? kTail2 : kError;
    case kAfterF4:
        return b >= 0x80 && b <= 0x8F ? kTail2 : kError;
    default:
        return kError;
    }
}

constexpr std::array<std::uint64_t, 256> MakeValidationRows()
{
    std::array<std::uint64_t, 256> rows{};
    for (unsigned b = 0; b < 256; ++b) {
        for (unsigned state = kAccept; state <= kAfterF4; state += 6) {
            rows[b] |= static_cast<std::uint64_t>(NextState(state, b)) << state;
        }
    }
    return rows;
}

constexpr std::array<std::uint64_t, 256> kValidationRows = MakeValidationRows();

} // namespace

bool IsValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::uint64_t state = kAccept;
    while (p < end) {
        if (end - p >= 16) {
            std::uint64_t words[2];
            std::memcpy(words, p, sizeof words);
            if (state == kAccept && ((words[0] | words[1]) & kHighBits) == 0) {
                p += 16;
                continue;
            }
        }
        // A block of text that is not all ASCII goes through the state
        // machine whole; an error is checked once per block.
        const unsigned char* blockEnd = end - p >= 16 ? p + 16 : end;
        for (; p < blockEnd; ++p) {
            state = (kValidationRows[*p] >> state) & 63;
        }
        if (state == kError) {
            return false;
        }
    }
    return state == kAccept;
}

} // namespace quillet
