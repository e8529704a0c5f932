// The case-folding UTF-8 form of TLiteralFinder.
#include "core/CharCase.h"
#include "core/Unicode.h"
#include "text/LiteralFinder.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace quillet {

namespace {

// Up to four bytes from pos, zero beyond the text.
std::uint32_t LoadWord(std::string_view text, std::size_t pos)
{
    std::uint32_t word = 0;
    // pos must not exceed text.size(), since the subtraction is unsigned; fewer than four bytes
    // left takes the short branch.
    if (text.size() - pos >= 4) {
        std::memcpy(&word, text.data() + pos, 4);
    } else {
        // Bytes past the text stay zero, so a tail of two bytes loads like a two-byte encoding
        // padded with zeros, the same layout TVariant::bytes uses.
        std::memcpy(&word, text.data() + pos, text.size() - pos);
    }
    return word;
}

// How common a byte is at one place of UTF-8 text, higher is more common:
// lead bytes of sequences come before every non-ASCII character, so they are
// poor anchors; a continuation byte tells more.
int Utf8Commonness(unsigned char c)
{
    // Scores run from 100 for blanks, through 95 for lead bytes and 90 to 65 for letters by their
    // place in kLetters, down to 50 for continuation bytes and 30 for anything else.
    if (c >= 0xC0) {
        return 95;
    }
    if (c >= 0x80) {
        return 50;
    }
    if (c == ' ' || c == '\t') {
        return 100;
    }
    // ASCII capitals are scored as their lower-case letters, so 'E' and 'e' both score 90.
    const unsigned char lower = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 0x20) : c;
    static constexpr char kLetters[] = "etaoinsrhldcumfpgwybvkxjqz";
    for (int i = 0; kLetters[i] != '\0'; ++i) {
        if (kLetters[i] == static_cast<char>(lower)) {
            return 90 - i;
        }
    }
    return 30;
}

} // namespace

TLiteralFinder TLiteralFinder::Utf8IgnoringCase(std::string_view needle)
{
    TLiteralFinder f;
    f.m_utf8Fold = true;
    // Per needle character: the encodings of its case variants.
    std::vector<std::vector<std::string>> variants;
    // The needle is folded while it is decoded: m_needle gets the fold of each valid character and
    // each invalid byte unchanged.
    for (std::size_t i = 0; i < needle.size();) {
        const TUtf8Char c = DecodeUtf8(needle, i);
        std::vector<std::string>& encodings = variants.emplace_back();
        if (c.valid) {
            AppendUtf8(f.m_needle, FoldCase(c.code));
            // The folded form first: it is the most common one in text.
            AppendUtf8(encodings.emplace_back(), FoldCase(c.code));
            // A variant equal to the fold is skipped so that the folded form is not listed twice.
            for (char32_t v : CaseVariants(c.code)) {
                if (v != FoldCase(c.code)) {
                    AppendUtf8(encodings.emplace_back(), v);
                }
            }
        } else {
            f.m_needle.push_back(needle[i]);
            encodings.emplace_back(1, needle[i]);
        }
        // Only the shortest and longest encodings count: a character whose variants take 1 and 3
        // bytes adds 1 to m_minLength and 3 to m_maxLength.
        const auto [shortest, longest] =
            std::minmax_element(encodings.begin(), encodings.end(), [](const std::string& a, const std::string& b) {
                return a.size() < b.size();
            });
        f.m_minLength += shortest->size();
        f.m_maxLength += longest->size();
        f.m_variantStart.push_back(static_cast<std::uint32_t>(f.m_variants.size()));
        for (const std::string& e : encodings) {
            TVariant& v = f.m_variants.emplace_back();
            // The mask has 0xFF for each encoding byte and is loaded the same way as the bytes, so
            // it keeps exactly those bytes under either byte order.
            const std::string ones(e.size(), '\xFF');
            v.mask = LoadWord(ones, 0);
            v.bytes = LoadWord(e, 0);
            v.length = static_cast<std::uint8_t>(e.size());
            v.invalid = !c.valid;
        }
        i += static_cast<std::size_t>(c.length);
    }
    // The closing entry lets character k's variants always run from m_variantStart[k] up to
    // m_variantStart[k + 1].
    f.m_variantStart.push_back(static_cast<std::uint32_t>(f.m_variants.size()));
    // Without any other case (Chinese, digits) a candidate is compared as bytes.
    f.m_exact = f.m_variants.size() + 1 == f.m_variantStart.size() && IsValidUtf8(needle);
    // The longest run of characters whose variants share one length.
    std::size_t bestFirst = 0;
    std::size_t bestEnd = 0;
    std::size_t bestBytes = 0;
    // A run stops at a character whose variants differ in length, and first = end + 1 steps over
    // that character; if first is such a character, the run is empty with zero bytes.
    for (std::size_t first = 0; first < variants.size();) {
        std::size_t end = first;
        std::size_t bytes = 0;
        while (
            end < variants.size() && std::all_of(variants[end].begin(), variants[end].end(), [&](const std::string& e) {
                return e.size() == variants[end].front().size();
            })) {
            bytes += variants[end].front().size();
            ++end;
        }
        if (bytes > bestBytes) {
            bestFirst = first;
            bestEnd = end;
            bestBytes = bytes;
        }
        first = end + 1;
    }
    // An empty needle ends here too, leaving m_span and the anchors at zero.
    if (bestBytes == 0) {
        return f; // no anchors: a plain loop
    }
    // members[i] holds every byte that any variant can have at byte i of the part; the offsets
    // line up because all variants of a part character share one length.
    std::vector<std::bitset<256>> members(bestBytes);
    std::size_t offset = 0;
    for (std::size_t k = bestFirst; k < bestEnd; ++k) {
        for (const std::string& e : variants[k]) {
            for (std::size_t b = 0; b < e.size(); ++b) {
                members[offset + b].set(static_cast<unsigned char>(e[b]));
            }
        }
        offset += variants[k].front().size();
    }
    std::vector<int> rank(bestBytes);
    for (std::size_t i = 0; i < bestBytes; ++i) {
        int most = 0;
        for (int c = 0; c < 256; ++c) {
            if (members[i][static_cast<std::size_t>(c)]) {
                most = std::max(most, Utf8Commonness(static_cast<unsigned char>(c)));
            }
        }
        // Positions with more than two possible bytes cannot fill m_first or m_last; the 1000
        // ranks them above every usable position, whose scores stay at or below 100.
        rank[i] = most + (members[i].count() > 2 ? 1000 : 0);
    }
    f.m_span = bestBytes;
    f.m_partFirst = bestFirst;
    f.ChooseAnchors(rank);
    // One possible byte is stored twice so that the parallel compare needs no special case.
    const auto take = [&](std::size_t at, unsigned char(&out)[2]) {
        if (members[at].count() > 2) {
            return false;
        }
        int count = 0;
        for (int c = 0; c < 256; ++c) {
            if (members[at][static_cast<std::size_t>(c)]) {
                out[count++] = static_cast<unsigned char>(c);
            }
        }
        if (count == 1) {
            out[1] = out[0];
        }
        return count > 0;
    };
    // m_parallel is false unless both anchors have at most two bytes, and Find then loops byte by
    // byte.
    f.m_parallel = take(f.m_offset1, f.m_first) && take(f.m_offset2, f.m_last);
    return f;
}

bool TLiteralFinder::VariantAt(std::string_view text, std::size_t pos, const TVariant& v) const
{
    // The length test keeps the load inside the text; an invalid variant matches only where the
    // text does not decode validly, so it never matches the lead byte of a real character.
    if (text.size() - pos < v.length || (LoadWord(text, pos) & v.mask) != v.bytes) {
        return false;
    }
    return !v.invalid || !DecodeUtf8(text, pos).valid;
}

bool TLiteralFinder::VariantBefore(std::string_view text, std::size_t pos, const TVariant& v) const
{
    // The variant must end exactly at pos; an invalid one must also be a character start on its
    // own that does not decode validly.
    if (pos < v.length || (LoadWord(text, pos - v.length) & v.mask) != v.bytes) {
        return false;
    }
    return !v.invalid || (Utf8CharStart(text, pos - 1) == pos - 1 && !DecodeUtf8(text, pos - 1).valid);
}

std::size_t TLiteralFinder::MatchFoldedFrom(std::string_view text, std::size_t position, std::size_t first) const
{
    std::size_t pos = position;
    // Matching is greedy: for each character the first listed variant that fits is taken, the
    // folded form being tried first, and no other choice is tried later.
    for (std::size_t k = first; k + 1 < m_variantStart.size(); ++k) {
        // Stopping at the text end also keeps VariantAt from being called past it.
        if (pos >= text.size()) {
            return npos;
        }
        std::size_t taken = 0;
        for (std::uint32_t i = m_variantStart[k]; i < m_variantStart[k + 1] && taken == 0; ++i) {
            if (VariantAt(text, pos, m_variants[i])) {
                taken = m_variants[i].length;
            }
        }
        if (taken == 0) {
            return npos;
        }
        pos += taken;
    }
    return pos;
}

namespace {

// Whether pos is a character boundary (only a continuation byte may not be).
bool IsCharStart(std::string_view text, std::size_t pos)
{
    // The text end and any byte that is not a continuation byte are boundaries; a continuation
    // byte counts only where Utf8CharStart places a character start there.
    return pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80
        || Utf8CharStart(text, pos) == pos;
}

} // namespace

bool TLiteralFinder::MatchesFoldedAt(std::string_view text, std::size_t position) const
{
    if (m_exact) {
        // The position test comes first so that the unsigned subtraction cannot wrap.
        return position <= text.size() && text.size() - position >= m_needle.size()
            && std::memcmp(text.data() + position, m_needle.data(), m_needle.size()) == 0;
    }
    return position <= text.size() && IsCharStart(text, position) && MatchFoldedFrom(text, position, 0) != npos;
}

bool TLiteralFinder::ConfirmsFolded(std::string_view text, std::size_t from, std::size_t at, std::size_t& start) const
{
    if (m_exact) {
        start = at; // the whole needle is the anchored part
        return MatchesFoldedAt(text, at);
    }
    // at is the origin of the anchored part, so that part and every later character are matched
    // forwards, and the earlier characters backwards below.
    if (!IsCharStart(text, at) || MatchFoldedFrom(text, at, m_partFirst) == npos) {
        return false;
    }
    // The characters before the anchored part, walked backwards.
    std::size_t pos = at;
    // k runs from m_partFirst - 1 down to 0, and not at all when the part starts the needle.
    for (std::size_t k = m_partFirst; k-- > 0;) {
        std::size_t taken = 0;
        for (std::uint32_t i = m_variantStart[k]; i < m_variantStart[k + 1] && taken == 0; ++i) {
            if (VariantBefore(text, pos, m_variants[i])) {
                taken = m_variants[i].length;
            }
        }
        if (taken == 0) {
            return false;
        }
        pos -= taken;
    }
    start = pos;
    // A start before from is refused even when the anchors lie at or after it.
    return pos >= from;
}

std::size_t TLiteralFinder::MatchLength(std::string_view text, std::size_t position) const
{
    // The occurrence is as long as the needle in these cases; otherwise a position that does not
    // match yields 0.
    if (!m_utf8Fold || m_exact) {
        return m_needle.size();
    }
    const std::size_t end = MatchFoldedFrom(text, position, 0);
    return end == npos ? 0 : end - position;
}

} // namespace quillet
