// Charset conversion with built-in tables only. Input is decoded to Unicode
// scalar values and handed one by one (or as runs of ASCII) to an encoder for
// the target charset; decoder and encoder are template parameters so the hot
// loops inline. Single-byte to single-byte goes through one 256-byte table.
#include "core/CharsetConversion.h"

#include "core/CharsetTable.h"
#include "core/CodePages.h"
#include "core/Unicode.h"
#include "platform/HugePages.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kByteOrderMark = 0xFEFF;
// Written in place of each character that a single-byte target cannot hold.
constexpr char kUnmappable = '_';

enum class TKind { SingleByte, Utf8, Utf7, Utf7Modified, Ucs2BE, Ucs2LE, Ucs4BE, Ucs4LE };

// Charsets outside the list are treated as ISO-8859-1.
int Normalise(int codePage)
{
    // Every conversion and lookup below works on the normalised code page, so an unlisted code
    // page gets ISO-8859-1 tables.
    return IsListedCP(codePage) ? codePage : kCpIso8859_1;
}

TKind KindOf(int codePage)
{
    // Any code page not named here is decoded and encoded as a single-byte charset.
    switch (codePage) {
    case kCpUtf8:
        return TKind::Utf8;
    case kCpUtf7:
        return TKind::Utf7;
    case kCpUtf7Modified:
        return TKind::Utf7Modified;
    case kCpUcs2BE:
        return TKind::Ucs2BE;
    case kCpUcs2LE:
        return TKind::Ucs2LE;
    case kCpUcs4BE:
        return TKind::Ucs4BE;
    case kCpUcs4LE:
        return TKind::Ucs4LE;
    default:
        return TKind::SingleByte;
    }
}

// Index into kSingleByteUpperHalves; ISO-8859-1 for anything else.
int SingleByteSlot(int codePage)
{
    const int index = GetCPIndex(codePage);
    // Indices 1 through kSingleByteCharsetCount map to slots 0 onward. Any other index, such as a
    // multibyte code page's, falls back to slot 0.
    return index >= 1 && index <= kSingleByteCharsetCount ? index - 1 : 0;
}

// Unicode (BMP) to byte for one single-byte charset; 0 means "not held" for
// characters from U+0080 on. Built on first use.
struct TReverseTable {
    // 64 KiB per charset, indexed by BMP code point. For a character from U+0080 on, a zero entry
    // means the charset lacks it, since every byte written there is 0x80 or above.
    std::array<std::uint8_t, 0x10000> bytes{};
};

const TReverseTable& ReverseTable(int slot)
{
    static std::array<std::once_flag, kSingleByteCharsetCount> once;
    static std::array<std::unique_ptr<TReverseTable>, kSingleByteCharsetCount> tables;
    // call_once makes the build happen once, even across threads. The table is kept for the
    // program's life, so references handed out stay valid.
    std::call_once(once[static_cast<std::size_t>(slot)], [slot] {
        auto table = std::make_unique<TReverseTable>();
        for (int i = 0; i < 0x80; ++i) {
            table->bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        }
        // Descending, so that a character listed twice maps to its first byte.
        for (int i = 127; i >= 0; --i) {
            const char16_t u = kSingleByteUpperHalves[slot][i];
            // Upper-half entries below 0x80 are skipped, which keeps the ASCII identity above
            // intact and ignores zero entries.
            if (u >= 0x80) {
                table->bytes[u] = static_cast<std::uint8_t>(0x80 + i);
            }
        }
        tables[static_cast<std::size_t>(slot)] = std::move(table);
    });
    return *tables[static_cast<std::size_t>(slot)];
}

// Copies a run of bytes; runs in text are mostly short, where a call to
// memcpy costs more than the copy.
inline void CopyRun(char* out, const unsigned char* in, std::size_t n)
{
    // Worked case n = 11: the two 8-byte copies cover bytes 0-7 and 3-10. The overlap on 3-7
    // writes the same values twice, and no loop is needed.
    if (n > 16) {
        std::memcpy(out, in, n);
    } else if (n >= 8) {
        std::memcpy(out, in, 8);
        std::memcpy(out + n - 8, in + n - 8, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = static_cast<char>(in[i]);
        }
    }
}

// Growing output buffer; Need(k) makes room for k more bytes.
class TOut {
public:
    // The string is sized to the whole guess at once, at least 64 bytes, so size() acts as
    // capacity and m_size counts the bytes written. Huge pages are requested between reserve and
    // resize, once the final allocation exists.
    explicit TOut(std::size_t expected)
    {
        expected = expected < 64 ? 64 : expected;
        m_bytes.reserve(expected);
        AskForHugePages(m_bytes.data(), expected);
        m_bytes.resize(expected);
    }
    char* Need(std::size_t count)
    {
        // Growing to twice the size plus count keeps growth amortised and always leaves count
        // bytes free. The returned pointer stays valid only until the next Need, which may
        // reallocate.
        if (m_size + count > m_bytes.size()) {
            m_bytes.resize(2 * m_bytes.size() + count);
        }
        return m_bytes.data() + m_size;
    }
    // Must follow a Need that covered count bytes; it only moves the end mark.
    void Advance(std::size_t count) { m_size += count; }
    std::size_t Size() const { return m_size; }
    void Push(char c)
    {
        *Need(1) = c;
        ++m_size;
    }
    std::string Take()
    {
        // Cuts off the unused room and moves the bytes out, so it is the last call made on a TOut.
        m_bytes.resize(m_size);
        return std::move(m_bytes);
    }

private:
    std::string m_bytes;
    std::size_t m_size = 0;
};

// ---- Encoders: Put(c) takes one Unicode scalar value, PutAscii a run of
// bytes below 0x80, Finish ends the output.

class TSingleByteEncoder {
public:
    TSingleByteEncoder(int codePage, std::size_t expected)
        : m_reverse(ReverseTable(SingleByteSlot(codePage)))
        , m_out(expected)
    {
    }
    void Put(char32_t c)
    {
        if (c < 0x80) {
            m_out.Push(static_cast<char>(c));
            return;
        }
        // Characters beyond the BMP are never in a single-byte charset. A zero from the reverse
        // table means the character is not held.
        const std::uint8_t b = c < 0x10000 ? m_reverse.bytes[c] : 0;
        if (b == 0) {
            lossy = true;
            // lostCount counts every '_' written, and firstLost is the output offset of the first
            // one; lossy is set as well.
            if (lostCount++ == 0) {
                firstLost = m_out.Size();
            }
            m_out.Push(kUnmappable);
        } else {
            m_out.Push(static_cast<char>(b));
        }
    }
    void PutAscii(const unsigned char* p, std::size_t n)
    {
        CopyRun(m_out.Need(n), p, n);
        m_out.Advance(n);
    }
    // A byte kept as itself (see TBufferEncoder).
    void PutRaw(unsigned char b) { m_out.Push(static_cast<char>(b)); }
    std::string Finish() { return m_out.Take(); }
    bool lossy = false;
    std::size_t lostCount = 0;
    std::size_t firstLost = std::string::npos;

private:
    const TReverseTable& m_reverse;
    TOut m_out;
};

class TUtf8Encoder {
public:
    explicit TUtf8Encoder(std::size_t expected)
        : m_out(expected)
    {
    }
    void Put(char32_t c)
    {
        // Four bytes, the longest form, are requested before the length is known, and Advance
        // commits only what was written. Worked case U+00E9: 0xC0|(0xE9>>6) gives 0xC3, and
        // 0x80|(0xE9&0x3F) gives 0xA9.
        char* p = m_out.Need(4);
        if (c < 0x80) {
            p[0] = static_cast<char>(c);
            m_out.Advance(1);
        } else if (c < 0x800) {
            p[0] = static_cast<char>(0xC0 | (c >> 6));
            p[1] = static_cast<char>(0x80 | (c & 0x3F));
            m_out.Advance(2);
        } else if (c < 0x10000) {
            p[0] = static_cast<char>(0xE0 | (c >> 12));
            p[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            p[2] = static_cast<char>(0x80 | (c & 0x3F));
            m_out.Advance(3);
        } else {
            p[0] = static_cast<char>(0xF0 | (c >> 18));
            p[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            p[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            p[3] = static_cast<char>(0x80 | (c & 0x3F));
            m_out.Advance(4);
        }
    }
    void PutAscii(const unsigned char* p, std::size_t n)
    {
        CopyRun(m_out.Need(n), p, n);
        m_out.Advance(n);
    }
    std::string Finish() { return m_out.Take(); }
    bool lossy = false;

private:
    TOut m_out;
};

// UCS-2 output writes characters beyond U+FFFF as surrogate pairs rather than
// losing them.
template <bool BigEndian> class TUcs2Encoder {
public:
    explicit TUcs2Encoder(std::size_t expected)
        : m_out(expected)
    {
    }
    void Put(char32_t c)
    {
        // Worked case U+1F600: the subtraction leaves 0xF600, giving 0xD800+0x3D = 0xD83D and
        // 0xDC00+0x200 = 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            PutUnit(static_cast<std::uint16_t>(0xD800 + (c >> 10)));
            PutUnit(static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            PutUnit(static_cast<std::uint16_t>(c));
        }
    }
    void PutAscii(const unsigned char* p, std::size_t n)
    {
        // Each ASCII unit is a zero byte plus the character byte, in the order the endianness
        // sets.
        char* q = m_out.Need(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            q[2 * i + (BigEndian ? 0 : 1)] = 0;
            q[2 * i + (BigEndian ? 1 : 0)] = static_cast<char>(p[i]);
        }
        m_out.Advance(2 * n);
    }
    std::string Finish() { return m_out.Take(); }
    bool lossy = false;

private:
    void PutUnit(std::uint16_t u)
    {
        char* q = m_out.Need(2);
        q[BigEndian ? 0 : 1] = static_cast<char>(u >> 8);
        q[BigEndian ? 1 : 0] = static_cast<char>(u & 0xFF);
        m_out.Advance(2);
    }
    TOut m_out;
};

template <bool BigEndian> class TUcs4Encoder {
public:
    explicit TUcs4Encoder(std::size_t expected)
        : m_out(expected)
    {
    }
    void Put(char32_t c)
    {
        char* q = m_out.Need(4);
        for (int i = 0; i < 4; ++i) {
            // Big-endian writes the top byte first (shifts 24, 16, 8, 0); little-endian writes the
            // lowest byte first (0, 8, 16, 24).
            const int shift = BigEndian ? 24 - 8 * i : 8 * i;
            q[i] = static_cast<char>((c >> shift) & 0xFF);
        }
        m_out.Advance(4);
    }
    void PutAscii(const unsigned char* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            Put(p[i]);
        }
    }
    std::string Finish() { return m_out.Take(); }
    bool lossy = false;

private:
    TOut m_out;
};

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kBase64Modified = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

// UTF-7 (RFC 2152) and its modified form for mailbox names (RFC 3501). Tab,
// CR and LF stay direct in the modified form too, so a text file keeps its
// lines.
template <bool Modified> class TUtf7Encoder {
public:
    explicit TUtf7Encoder(std::size_t expected)
        : m_out(expected)
    {
    }
    void Put(char32_t c)
    {
        // A direct character first closes any open base64 run. The shift character is direct, but
        // it is written as shift followed by '-', the escape the decoder reads as a literal shift.
        if (IsDirect(c)) {
            EndBase64();
            m_out.Push(static_cast<char>(c));
            if (c == kShift) {
                m_out.Push('-');
            }
            return;
        }
        // A run opens with the shift character and stays open across consecutive non-direct
        // characters, so their bits pack together.
        if (!m_inBase64) {
            m_out.Push(kShift);
            m_inBase64 = true;
        }
        // Characters beyond U+FFFF go into the run as two surrogate units, split the same way as
        // in TUcs2Encoder.
        if (c >= 0x10000) {
            c -= 0x10000;
            PutUnit(0xD800 + (c >> 10));
            PutUnit(0xDC00 + (c & 0x3FF));
        } else {
            PutUnit(c);
        }
    }
    void PutAscii(const unsigned char* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            Put(p[i]);
        }
    }
    std::string Finish()
    {
        EndBase64();
        return m_out.Take();
    }
    bool lossy = false;

private:
    static constexpr char kShift = Modified ? '&' : '+';

    static bool IsDirect(char32_t c)
    {
        // Tab, CR and LF are direct in both forms. The plain form takes 0x20 to 0x7D except
        // backslash; the modified form takes all of 0x20 to 0x7E.
        if (c == '\t' || c == '\r' || c == '\n') {
            return true;
        }
        if (Modified) {
            return c >= 0x20 && c <= 0x7E;
        }
        if (c == '\\' || c == '~') {
            return false;
        }
        return c >= 0x20 && c <= 0x7D;
    }
    void PutUnit(char32_t unit)
    {
        const std::string_view alphabet = Modified ? kBase64Modified : kBase64;
        // Fewer than six bits are left over between calls, so shifting in 16 more stays within 32
        // bits. Worked case U+00E9 from an empty state: the 16 bits give sextets 000000 ('A') and
        // 001110 ('O'), leaving 1001 with m_bitCount 4.
        m_bits = (m_bits << 16) | (unit & 0xFFFF);
        m_bitCount += 16;
        while (m_bitCount >= 6) {
            m_bitCount -= 6;
            m_out.Push(alphabet[(m_bits >> m_bitCount) & 0x3F]);
        }
        // Drops the bits already written; when m_bitCount is 0 the mask is zero.
        m_bits &= (1u << m_bitCount) - 1;
    }
    void EndBase64()
    {
        if (!m_inBase64) {
            return;
        }
        const std::string_view alphabet = Modified ? kBase64Modified : kBase64;
        // Leftover bits are padded with zero bits to one sextet, so 1001 becomes 100100, 'k', and
        // 'é' is written as +AOk-. A '-' closes every run.
        if (m_bitCount > 0) {
            m_out.Push(alphabet[(m_bits << (6 - m_bitCount)) & 0x3F]);
        }
        m_out.Push('-');
        m_bits = 0;
        m_bitCount = 0;
        m_inBase64 = false;
    }

    TOut m_out;
    std::uint32_t m_bits = 0;
    int m_bitCount = 0;
    bool m_inBase64 = false;
};

// An encoder for a conversion to or from the text buffer: it drops U+FEFF
// only as the first character, and takes invalid UTF-8 bytes as themselves
// when its output is single-byte.
template <class TEncoder> class TBufferEncoder : public TEncoder {
public:
    static constexpr bool kKeepsMarks = true;
    using TEncoder::TEncoder;
    void Put(char32_t c)
    {
        // Only a byte-order mark that is the very first character is dropped. Later U+FEFF
        // characters pass, because kKeepsMarks makes Emit forward them here.
        if (!m_atStart || c != kByteOrderMark) {
            TEncoder::Put(c);
        }
        m_atStart = false;
    }
    void PutAscii(const unsigned char* p, std::size_t n)
    {
        // An ASCII run also ends the start, so a U+FEFF after it is kept.
        m_atStart = false;
        TEncoder::PutAscii(p, n);
    }

private:
    bool m_atStart = true;
};

// True for a buffer encoder whose base has PutRaw; among these encoders only TSingleByteEncoder
// has it.
template <class TEncoder>
concept KeepsRawBytes = TEncoder::kKeepsMarks && requires(TEncoder& enc)
{
    enc.PutRaw(0);
};

// ---- Decoders: each calls Emit for every character (U+FEFF dropped unless
// the encoder keeps it) and sets lossy for malformed input, which it replaces
// with U+FFFD.

template <class TEncoder> inline void Emit(TEncoder& enc, char32_t c)
{
    // Buffer encoders decide about U+FEFF themselves; plain encoders never receive it.
    if constexpr (requires { TEncoder::kKeepsMarks; }) {
        enc.Put(c);
    } else if (c != kByteOrderMark) {
        enc.Put(c);
    }
}

// Length of the run of bytes below 0x80 starting at p.
inline std::size_t AsciiRun(const unsigned char* p, const unsigned char* end)
{
    const unsigned char* q = p;
    while (end - q >= 8) {
        std::uint64_t word;
        std::memcpy(&word, q, 8);
        // If any of the eight bytes has its top bit set, the word loop stops, and the byte loop
        // then finds the exact position.
        if (word & 0x8080808080808080ULL) {
            break;
        }
        q += 8;
    }
    while (q < end && *q < 0x80) {
        ++q;
    }
    return static_cast<std::size_t>(q - p);
}

// Every byte maps to a table entry, so this decoder never sets lossy and leaves the flag unnamed.
template <class TEncoder> void DecodeSingleByte(std::string_view in, int codePage, TEncoder& enc, bool&)
{
    const char16_t* upper = kSingleByteUpperHalves[SingleByteSlot(codePage)];
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const auto* end = p + in.size();
    while (p < end) {
        const std::size_t run = AsciiRun(p, end);
        if (run > 0) {
            enc.PutAscii(p, run);
            p += run;
            continue;
        }
        Emit(enc, upper[*p - 0x80]);
        ++p;
    }
}

inline bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Malformed sequences become one U+FFFD per maximal invalid subpart, as the
// Unicode standard recommends: overlong forms, surrogates, values beyond
// U+10FFFF and truncated sequences never pass as characters.
template <class TEncoder> void DecodeUtf8(std::string_view in, TEncoder& enc, bool& lossy)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const auto* end = p + in.size();
    // Handles bytes that form no character; skip is the length of the maximal invalid subpart. A
    // buffer encoder with single-byte output gets those bytes copied unchanged, and lossy stays
    // false. Any other encoder gets one U+FFFD for the whole subpart.
    const auto bad = [&](std::size_t skip) {
        if constexpr (KeepsRawBytes<TEncoder>) {
            for (std::size_t i = 0; i < skip; ++i) {
                enc.PutRaw(p[i]);
            }
        } else {
            lossy = true;
            enc.Put(kReplacement);
        }
        p += skip;
    };
    while (p < end) {
        const std::size_t run = AsciiRun(p, end);
        if (run > 0) {
            enc.PutAscii(p, run);
            p += run;
            continue;
        }
        const unsigned char b = p[0];
        const std::ptrdiff_t left = end - p;
        // Below 0xC2 only continuation bytes and the leads 0xC0 and 0xC1 remain, and those two
        // could only start overlong forms.
        if (b < 0xC2) {
            bad(1);
        } else if (b < 0xE0) {
            if (left >= 2 && IsContinuation(p[1])) {
                Emit(enc, (char32_t(b & 0x1F) << 6) | (p[1] & 0x3F));
                p += 2;
            } else {
                bad(1);
            }
        } else if (b < 0xF0) {
            // The bounds on the second byte reject overlong three-byte forms after 0xE0 and
            // surrogates after 0xED. Worked case E2 82 41: 82 is in range but 41 is not a
            // continuation, so bad(2) replaces E2 82 and the loop resumes at 41, an 'A'.
            const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
            const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
            if (left < 2 || p[1] < lo || p[1] > hi) {
                bad(1);
            } else if (left < 3 || !IsContinuation(p[2])) {
                bad(2);
            } else {
                Emit(enc, (char32_t(b & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F));
                p += 3;
            }
        } else if (b < 0xF5) {
            // After 0xF0, a second byte from 0x90 excludes overlong forms; after 0xF4, one up to
            // 0x8F keeps values at or below U+10FFFF. Leads from 0xF5 fall through to the final
            // else.
            const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
            const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
            if (left < 2 || p[1] < lo || p[1] > hi) {
                bad(1);
            } else if (left < 3 || !IsContinuation(p[2])) {
                bad(2);
            } else if (left < 4 || !IsContinuation(p[3])) {
                bad(3);
            } else {
                Emit(enc,
                    (char32_t(b & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6)
                        | (p[3] & 0x3F));
                p += 4;
            }
        } else {
            bad(1);
        }
    }
}

// Joins UTF-16 units into characters; a surrogate without its partner becomes
// U+FFFD.
template <class TEncoder> class TSurrogateJoiner {
public:
    TSurrogateJoiner(TEncoder& enc, bool& lossy)
        : m_enc(enc)
        , m_lossy(lossy)
    {
    }
    // A high surrogate is held until the next unit. A new high surrogate or a non-surrogate first
    // reports the held one as U+FFFD. m_high 0 means nothing is held, which works because every
    // high surrogate is at least 0xD800.
    void Unit(char32_t u)
    {
        if (u >= 0xD800 && u <= 0xDBFF) {
            Flush();
            m_high = u;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            if (m_high != 0) {
                Emit(m_enc, 0x10000 + ((m_high - 0xD800) << 10) + (u - 0xDC00));
                m_high = 0;
            } else {
                // A low surrogate with no held high surrogate is replaced.
                Bad();
            }
        } else {
            Flush();
            Emit(m_enc, u);
        }
    }
    // Ends a pending high surrogate.
    void Flush()
    {
        if (m_high != 0) {
            m_high = 0;
            Bad();
        }
    }
    void Bad()
    {
        // Bad bypasses Emit, so the replacement goes straight to the encoder.
        m_lossy = true;
        m_enc.Put(kReplacement);
    }

private:
    TEncoder& m_enc;
    bool& m_lossy;
    char32_t m_high = 0;
};

template <class TEncoder> void DecodeUcs2(std::string_view in, bool bigEndian, TEncoder& enc, bool& lossy)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t pairs = in.size() / 2;
    TSurrogateJoiner<TEncoder> joiner(enc, lossy);
    std::size_t i = 0;
    // Each pass refills batch, so at most 256 units go out per PutAscii call.
    while (i < pairs) {
        // Runs of ASCII units reach the encoder in batches.
        unsigned char batch[256];
        std::size_t n = 0;
#if defined(__SSE2__)
        if (!bigEndian) {
            // Eight little-endian units at a time while all are below 0x80.
            const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
            // Each lane is masked with 0xFF80, and zero means the unit is below 0x80. All 16 mask
            // bits set means all eight units are ASCII, and packus narrows them to eight bytes
            // without saturating. The batch check keeps the 8-byte store inside the array.
            while (pairs - i >= 8 && sizeof batch - n >= 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i high = _mm_cmpeq_epi16(_mm_and_si128(units, notAscii), _mm_setzero_si128());
                if (_mm_movemask_epi8(high) != 0xFFFF) {
                    break;
                }
                _mm_storel_epi64(reinterpret_cast<__m128i*>(batch + n), _mm_packus_epi16(units, units));
                n += 8;
                p += 16;
                i += 8;
            }
        }
#endif
        // Scalar path for big-endian input, for fewer than eight units left, and for the rest of a
        // batch after the vector loop stops.
        while (i < pairs && n < sizeof batch) {
            const unsigned char high = bigEndian ? p[0] : p[1];
            const unsigned char low = bigEndian ? p[1] : p[0];
            if (high != 0 || low >= 0x80) {
                break;
            }
            batch[n++] = low;
            p += 2;
            ++i;
        }
        if (n > 0) {
            // A held high surrogate before an ASCII run has no partner, so its U+FFFD goes out
            // before the run to keep the order.
            joiner.Flush();
            enc.PutAscii(batch, n);
            continue;
        }
        const char32_t u = bigEndian ? (char32_t(p[0]) << 8 | p[1]) : (char32_t(p[1]) << 8 | p[0]);
        p += 2;
        ++i;
        // A 0xFFFE unit is consumed and switches the byte order for the rest of the input. 0xFEFF
        // goes on as a character, for Emit to drop or keep.
        if (u == 0xFFFE) {
            bigEndian = !bigEndian;
        } else {
            joiner.Unit(u);
        }
    }
    joiner.Flush();
    // An odd trailing byte cannot form a unit. It becomes one U+FFFD, placed after any held
    // surrogate's replacement.
    if (in.size() % 2 != 0) {
        joiner.Bad();
    }
}

template <class TEncoder> void DecodeUcs4(std::string_view in, bool bigEndian, TEncoder& enc, bool& lossy)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t units = in.size() / 4;
    for (std::size_t i = 0; i < units; ++i, p += 4) {
        const char32_t u = bigEndian ? (char32_t(p[0]) << 24 | char32_t(p[1]) << 16 | char32_t(p[2]) << 8 | p[3])
                                     : (char32_t(p[3]) << 24 | char32_t(p[2]) << 16 | char32_t(p[1]) << 8 | p[0]);
        // U+FFFE, or a byte-order mark read in the other order: the rest is
        // in the other byte order.
        if (u == 0xFFFE || u == 0xFFFE0000) {
            bigEndian = !bigEndian;
        } else if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
            // Values beyond U+10FFFF and surrogate values are replaced; UCS-4 units are not joined
            // as pairs.
            lossy = true;
            enc.Put(kReplacement);
        } else {
            Emit(enc, u);
        }
    }
    // Leftover bytes that do not fill a unit add one U+FFFD.
    if (in.size() % 4 != 0) {
        lossy = true;
        enc.Put(kReplacement);
    }
}

template <class TEncoder> void DecodeUtf7(std::string_view in, bool modified, TEncoder& enc, bool& lossy)
{
    const char shift = modified ? '&' : '+';
    const std::string_view alphabet = modified ? kBase64Modified : kBase64;
    // Maps each byte to its sextet value, with -1 for bytes outside the chosen alphabet; it is
    // rebuilt on every call.
    std::array<int, 256> value;
    value.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        value[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    }
    TSurrogateJoiner<TEncoder> joiner(enc, lossy);
    bool inBase64 = false;
    std::uint32_t bits = 0;
    int bitCount = 0;
    const auto endBase64 = [&] {
        // Leftover bits must be fewer than six and zero; "&-"-style empty
        // runs are allowed only as the escape for the shift character.
        if (bitCount >= 6 || (bits & ((1u << bitCount) - 1)) != 0) {
            // Fewer than six spare bits means only padding is left, and those bits must be zero.
            // Six or more means a partial unit. Either fault adds one U+FFFD, and Flush then
            // reports an unpaired high surrogate.
            joiner.Bad();
        }
        joiner.Flush();
        inBase64 = false;
        bits = 0;
        bitCount = 0;
    };
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned char b = static_cast<unsigned char>(in[i]);
        if (inBase64) {
            const int v = value[b];
            if (v >= 0) {
                bits = (bits << 6) | static_cast<std::uint32_t>(v);
                bitCount += 6;
                // Each sextet adds 6 bits. Once 16 are held, the top 16 form a unit and the
                // remainder stays, fewer than 16 bits after masking.
                if (bitCount >= 16) {
                    bitCount -= 16;
                    joiner.Unit((bits >> bitCount) & 0xFFFF);
                }
                bits &= (1u << bitCount) - 1;
                ++i;
                continue;
            }
            endBase64();
            // The '-' closing a run is consumed. Any other non-alphabet byte falls through and is
            // read as direct text.
            if (b == '-') {
                ++i;
                continue;
            }
            // Any other byte ends the run and is read as direct text.
        }
        if (b == static_cast<unsigned char>(shift)) {
            // Shift followed by '-' is the literal shift character, not an empty run.
            if (i + 1 < in.size() && in[i + 1] == '-') {
                joiner.Unit(static_cast<char32_t>(shift));
                i += 2;
                continue;
            }
            inBase64 = true;
            ++i;
            continue;
        }
        // Outside a run, ASCII bytes pass straight through; bytes from 0x80 on are not valid here
        // and become U+FFFD.
        if (b < 0x80) {
            enc.PutAscii(&b, 1);
        } else {
            joiner.Bad();
        }
        ++i;
    }
    // Input that ends inside a run closes it with the same checks as '-'.
    if (inBase64) {
        endBase64();
    }
}

template <class TEncoder> void Decode(std::string_view in, int fromCodePage, TEncoder& enc, bool& lossy)
{
    switch (KindOf(fromCodePage)) {
    case TKind::SingleByte:
        DecodeSingleByte(in, fromCodePage, enc, lossy);
        break;
    case TKind::Utf8:
        DecodeUtf8(in, enc, lossy);
        break;
    case TKind::Utf7:
        DecodeUtf7(in, false, enc, lossy);
        break;
    case TKind::Utf7Modified:
        DecodeUtf7(in, true, enc, lossy);
        break;
    case TKind::Ucs2BE:
        DecodeUcs2(in, true, enc, lossy);
        break;
    case TKind::Ucs2LE:
        DecodeUcs2(in, false, enc, lossy);
        break;
    case TKind::Ucs4BE:
        DecodeUcs4(in, true, enc, lossy);
        break;
    case TKind::Ucs4LE:
        DecodeUcs4(in, false, enc, lossy);
        break;
    }
}

template <class TEncoder> TConversion Run(std::string_view in, int fromCodePage, TEncoder enc)
{
    TConversion result;
    Decode(in, fromCodePage, enc, result.lossy);
    // Decoders report malformed input through result.lossy and encoders report unheld characters
    // through their own flag; either one makes the result lossy.
    result.lossy = result.lossy || enc.lossy;
    // Only TSingleByteEncoder counts lost characters. For other targets, lostCount and firstLost
    // keep the values TConversion starts with.
    if constexpr (requires { enc.lostCount; }) {
        result.lostCount = enc.lostCount;
        result.firstLost = enc.firstLost;
    }
    // Finish comes last because it moves the output out; for UTF-7 it also closes an open base64
    // run.
    result.bytes = enc.Finish();
    return result;
}

TConversion SingleByteToSingleByte(std::string_view in, int fromCodePage, int toCodePage)
{
    const char16_t* upper = kSingleByteUpperHalves[SingleByteSlot(fromCodePage)];
    const TReverseTable& reverse = ReverseTable(SingleByteSlot(toCodePage));
    // A 256-entry table maps each source byte straight to a target byte, so the main loop does no
    // Unicode work. lost marks the bytes that turn into '_'.
    std::array<unsigned char, 256> map{};
    std::array<unsigned char, 256> lost{};
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80) {
            map[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
            continue;
        }
        const char16_t u = upper[b - 0x80];
        const std::uint8_t to = u < 0x80 ? static_cast<std::uint8_t>(u) : reverse.bytes[u];
        // A zero table entry (u == 0) becomes byte 0 and is not counted as lost. Otherwise, a zero
        // from the reverse table means the character is not held.
        map[static_cast<std::size_t>(b)] = to != 0 || u == 0 ? to : static_cast<unsigned char>(kUnmappable);
        lost[static_cast<std::size_t>(b)] = to == 0 && u != 0;
    }
    TConversion result;
    result.bytes.resize(in.size());
    // lost flags are ORed together in the main loop, so a second pass searches for positions only
    // when something was lost. firstLost is an input index, which equals the output index because
    // the conversion is byte for byte.
    unsigned char anyLost = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    for (std::size_t i = 0; i < in.size(); ++i) {
        result.bytes[i] = static_cast<char>(map[p[i]]);
        anyLost |= lost[p[i]];
    }
    result.lossy = anyLost != 0;
    if (result.lossy) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (lost[p[i]] != 0 && result.lostCount++ == 0) {
                result.firstLost = i;
            }
        }
    }
    return result;
}

template <template <class> class TWrap> TConversion ConvertTo(std::string_view bytes, int fromCodePage, int toCodePage)
{
    const std::size_t n = bytes.size();
    switch (KindOf(toCodePage)) {
    case TKind::SingleByte:
        // Each encoder gets a first guess at its output size: n for single-byte, 1.5n for UTF-8
        // and UTF-7, 2n for UCS-2 and 4n for UCS-4. TOut grows if the guess is short.
        return Run(bytes, fromCodePage, TWrap<TSingleByteEncoder>(toCodePage, n));
    case TKind::Utf8:
        return Run(bytes, fromCodePage, TWrap<TUtf8Encoder>(n + n / 2));
    case TKind::Utf7:
        return Run(bytes, fromCodePage, TWrap<TUtf7Encoder<false>>(n + n / 2));
    case TKind::Utf7Modified:
        return Run(bytes, fromCodePage, TWrap<TUtf7Encoder<true>>(n + n / 2));
    case TKind::Ucs2BE:
        return Run(bytes, fromCodePage, TWrap<TUcs2Encoder<true>>(2 * n));
    case TKind::Ucs2LE:
        return Run(bytes, fromCodePage, TWrap<TUcs2Encoder<false>>(2 * n));
    case TKind::Ucs4BE:
        return Run(bytes, fromCodePage, TWrap<TUcs4Encoder<true>>(4 * n));
    case TKind::Ucs4LE:
        return Run(bytes, fromCodePage, TWrap<TUcs4Encoder<false>>(4 * n));
    }
    return TConversion{std::string(bytes), false};
}

// The encoder itself, for plain conversions.
template <class TEncoder> using TPlain = TEncoder;

} // namespace

TConversion ConvertCharset(std::string_view bytes, int fromCodePage, int toCodePage, TConversionMode mode)
{
    fromCodePage = Normalise(fromCodePage);
    toCodePage = Normalise(toCodePage);
    // When both sides are the same charset after normalising, the bytes are copied unchecked, so
    // even malformed input is not reported as lossy.
    if (fromCodePage == toCodePage) {
        return TConversion{std::string(bytes), false};
    }
    // Pairs of single-byte charsets take the table path in both modes, so Buffer mode has no
    // effect there.
    if (KindOf(fromCodePage) == TKind::SingleByte && KindOf(toCodePage) == TKind::SingleByte) {
        return SingleByteToSingleByte(bytes, fromCodePage, toCodePage);
    }
    // Buffer mode wraps the target encoder in TBufferEncoder; TPlain leaves it as it is.
    if (mode == TConversionMode::Buffer) {
        return ConvertTo<TBufferEncoder>(bytes, fromCodePage, toCodePage);
    }
    return ConvertTo<TPlain>(bytes, fromCodePage, toCodePage);
}

TUnheldCharacters FindUnheldCharacters(std::string_view utf8Text, int codePage)
{
    TUnheldCharacters unheld;
    codePage = Normalise(codePage);
    // A UTF-8 target holds every valid character, and invalid bytes are not reported for it.
    if (codePage == kCpUtf8) {
        return unheld;
    }
    const bool singleByte = KindOf(codePage) == TKind::SingleByte;
    std::size_t pos = 0;
    while (pos < utf8Text.size()) {
        if (static_cast<unsigned char>(utf8Text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const TUtf8Char c = DecodeUtf8(utf8Text, pos);
        // Single-byte targets report valid characters they cannot hold and pass over invalid
        // sequences; other targets report invalid sequences only. count covers all of them, and
        // the first* fields describe the first, with firstOffset a byte offset into utf8Text.
        const bool lost = singleByte ? c.valid && UnicodeToSingleByte(codePage, c.code) < 0 : !c.valid;
        if (lost && unheld.count++ == 0) {
            unheld.firstOffset = pos;
            unheld.first = c.code;
            unheld.firstValid = c.valid;
        }
        pos += static_cast<std::size_t>(c.length);
    }
    return unheld;
}

std::string CharsetConversion(std::string_view bytes, int fromCodePage, int toCodePage)
{
    return ConvertCharset(bytes, fromCodePage, toCodePage).bytes;
}

std::string_view ByteOrderMark(int codePage)
{
    using namespace std::string_view_literals;
    // The sv literals keep their embedded zero bytes, which a plain char pointer would end at.
    // Code pages without a mark get an empty view.
    switch (codePage) {
    case kCpUcs2BE:
        return "\xFE\xFF"sv;
    case kCpUcs2LE:
        return "\xFF\xFE"sv;
    case kCpUcs4BE:
        return "\x00\x00\xFE\xFF"sv;
    case kCpUcs4LE:
        return "\xFF\xFE\x00\x00"sv;
    case kCpUtf8:
        return "\xEF\xBB\xBF"sv;
    default:
        return {};
    }
}

char32_t SingleByteToUnicode(int codePage, unsigned char byte)
{
    if (byte < 0x80) {
        return byte;
    }
    return kSingleByteUpperHalves[SingleByteSlot(codePage)][byte - 0x80];
}

int UnicodeToSingleByte(int codePage, char32_t character)
{
    if (character < 0x80) {
        return static_cast<int>(character);
    }
    // The reverse table covers only the BMP, so characters beyond it give -1, and so does a zero
    // entry, which means the character is not held.
    if (character >= 0x10000) {
        return -1;
    }
    const std::uint8_t b = ReverseTable(SingleByteSlot(codePage)).bytes[character];
    return b == 0 ? -1 : b;
}

} // namespace quillet
