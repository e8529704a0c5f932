#include "text/LiteralFinder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUILLET_WIDE_SCAN 1
#endif

namespace quillet {

namespace {

// How common a byte is in source text and prose, higher is more common:
// blanks and line bytes, then lower-case letters by English frequency, then
// digits and punctuation. Only the order matters.
int Commonness(unsigned char c)
{
    static constexpr char kLetters[] = "etaoinsrhldcumfpgwybvkxjqz"; // most common first
    if (c == ' ' || c == '\t') {
        return 100;
    }
    if (c >= 'A' && c <= 'Z') {
        c = static_cast<unsigned char>(c - 'A' + 'a');
        for (int i = 0; kLetters[i] != '\0'; ++i) {
            if (kLetters[i] == static_cast<char>(c)) {
                return 40 - i; // capitals are rarer than their small letters
            }
        }
    }
    for (int i = 0; kLetters[i] != '\0'; ++i) {
        if (kLetters[i] == static_cast<char>(c)) {
            return 90 - i;
        }
    }
    if (c >= '0' && c <= '9') {
        return 30;
    }
    if (c < 0x80 && c > ' ') {
        return 25; // punctuation
    }
    return 5;
}

#if defined(QUILLET_WIDE_SCAN)
bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

TLiteralFinder::TLiteralFinder(std::string_view foldedNeedle, const unsigned char (&fold)[256])
    : m_needle(foldedNeedle)
{
    m_identity = true;
    for (int c = 0; c < 256; ++c) {
        m_fold[static_cast<std::size_t>(c)] = fold[c];
        m_identity = m_identity && fold[c] == c;
    }
    if (m_needle.empty()) {
        return;
    }
    // Collects the (at most two) bytes folding onto `target`; false when more do.
    auto sources = [&](unsigned char target, unsigned char(&out)[2]) {
        int count = 0;
        for (int c = 0; c < 256; ++c) {
            if (fold[c] == target) {
                if (count == 2) {
                    return false;
                }
                out[count++] = static_cast<unsigned char>(c);
            }
        }
        if (count == 1) {
            out[1] = out[0];
        }
        return count > 0;
    };
    // The two rarest positions; a folded byte counts as common as the most
    // common byte folding onto it.
    auto commonness = [&](std::size_t i) {
        const auto target = static_cast<unsigned char>(m_needle[i]);
        int most = 0;
        for (int c = 0; c < 256; ++c) {
            if (fold[c] == target) {
                most = std::max(most, Commonness(static_cast<unsigned char>(c)));
            }
        }
        return most;
    };
    // A byte that more than two text bytes fold onto cannot be an anchor:
    // such places come last.
    auto foldsMany = [&](std::size_t i) {
        return std::count(fold, fold + 256, static_cast<unsigned char>(m_needle[i])) > 2;
    };
    std::vector<int> rank(m_needle.size());
    for (std::size_t i = 0; i < m_needle.size(); ++i) {
        rank[i] = commonness(i) + (foldsMany(i) ? 1000 : 0);
    }
    m_span = m_needle.size();
    ChooseAnchors(rank);
    m_parallel = sources(static_cast<unsigned char>(m_needle[m_offset1]), m_first)
        && sources(static_cast<unsigned char>(m_needle[m_offset2]), m_last);
}

void TLiteralFinder::ChooseAnchors(const std::vector<int>& rank)
{
    m_offset1 = 0;
    for (std::size_t i = 1; i < rank.size(); ++i) {
        if (rank[i] < rank[m_offset1]) {
            m_offset1 = i;
        }
    }
    m_offset2 = rank.size() - 1;
    if (rank.size() >= 2) {
        m_offset2 = m_offset1 == 0 ? 1 : 0;
        for (std::size_t i = 0; i < rank.size(); ++i) {
            if (i != m_offset1 && rank[i] < rank[m_offset2]) {
                m_offset2 = i;
            }
        }
    }
}

bool TLiteralFinder::MatchesAt(std::string_view text, std::size_t position) const
{
    if (m_utf8Fold) {
        return MatchesFoldedAt(text, position);
    }
    const std::size_t n = m_needle.size();
    if (position > text.size() || text.size() - position < n) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + position;
    const auto* q = reinterpret_cast<const unsigned char*>(m_needle.data());
    if (m_identity) {
        // Short needles are compared in place: a call costs more than they do.
        if (n > 8) {
            return std::memcmp(p, q, n) == 0;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] != q[i]) {
                return false;
            }
        }
        return true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (m_fold[p[i]] != q[i]) {
            return false;
        }
    }
    return true;
}

std::size_t TLiteralFinder::FindPlain(std::string_view text, std::size_t from) const
{
    const std::size_t n = Size();
    for (std::size_t at = from; text.size() - at >= n; ++at) {
        if (MatchesAt(text, at)) {
            return at;
        }
    }
    return npos;
}

#if defined(QUILLET_WIDE_SCAN)
// The anchor filter of Find, thirty-two starts at a time, on processors with
// AVX2. Stops with npos where fewer than 32 starts with both anchors inside
// the text are left, `at` then pointing at the first start not looked at.
__attribute__((target("avx2"))) std::size_t TLiteralFinder::FindWide(
    std::string_view text, std::size_t from, std::size_t& at) const
{
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t reach = std::max(m_offset1, m_offset2);
    const __m256i first0 = _mm256_set1_epi8(static_cast<char>(m_first[0]));
    const __m256i first1 = _mm256_set1_epi8(static_cast<char>(m_first[1]));
    const __m256i last0 = _mm256_set1_epi8(static_cast<char>(m_last[0]));
    const __m256i last1 = _mm256_set1_epi8(static_cast<char>(m_last[1]));
    for (; text.size() - at >= reach + 32; at += 32) {
        const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + at + m_offset1));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + at + m_offset2));
        const __m256i headHit = _mm256_or_si256(_mm256_cmpeq_epi8(head, first0), _mm256_cmpeq_epi8(head, first1));
        const __m256i tailHit = _mm256_or_si256(_mm256_cmpeq_epi8(tail, last0), _mm256_cmpeq_epi8(tail, last1));
        auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(headHit, tailHit)));
        while (mask != 0) {
            std::size_t start = 0;
            if (Confirms(text, from, at + static_cast<std::size_t>(__builtin_ctz(mask)), start)) {
                return start;
            }
            mask &= mask - 1;
        }
    }
    return npos;
}
#endif

std::size_t TLiteralFinder::Find(std::string_view text, std::size_t from) const
{
    const std::size_t n = m_span; // bytes the anchors' candidates span
    if (from > text.size() || text.size() - from < Size()) {
        return npos;
    }
    if (m_needle.empty()) {
        return from;
    }
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    if (n == 1 && !m_utf8Fold && m_parallel && m_first[0] == m_first[1]) {
        const void* hit = std::memchr(base + from, m_first[0], text.size() - from);
        return hit ? static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - base) : npos;
    }
    if (!m_parallel) {
        return FindPlain(text, from);
    }
    std::size_t at = from;
    const std::size_t reach = std::max(m_offset1, m_offset2); // the farther anchor
#if defined(QUILLET_WIDE_SCAN)
    if (text.size() - at >= reach + 64 && HasAvx2()) {
        if (const std::size_t hit = FindWide(text, from, at); hit != npos) {
            return hit;
        }
    }
#endif
#if defined(__SSE2__)
    const __m128i first0 = _mm_set1_epi8(static_cast<char>(m_first[0]));
    const __m128i first1 = _mm_set1_epi8(static_cast<char>(m_first[1]));
    const __m128i last0 = _mm_set1_epi8(static_cast<char>(m_last[0]));
    const __m128i last1 = _mm_set1_epi8(static_cast<char>(m_last[1]));
    const auto candidates = [&](std::size_t block) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + block + m_offset1));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + block + m_offset2));
        const __m128i headHit = _mm_or_si128(_mm_cmpeq_epi8(head, first0), _mm_cmpeq_epi8(head, first1));
        const __m128i tailHit = _mm_or_si128(_mm_cmpeq_epi8(tail, last0), _mm_cmpeq_epi8(tail, last1));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(headHit, tailHit)));
    };
    const auto firstFull = [&](std::size_t block, unsigned mask) {
        while (mask != 0) {
            std::size_t start = 0;
            if (Confirms(text, from, block + static_cast<std::size_t>(__builtin_ctz(mask)), start)) {
                return start;
            }
            mask &= mask - 1;
        }
        return npos;
    };
    if (text.size() - at >= reach + 16) {
        // Sixteen candidate starts at a time while their anchors stay inside
        // the text; the last block is moved back to end at the text's end,
        // its starts already looked at masked off.
        while (text.size() - at >= reach + 16) {
            const std::size_t hit = firstFull(at, candidates(at));
            if (hit != npos) {
                return hit;
            }
            at += 16;
        }
        if (text.size() - at < n) {
            return npos;
        }
        const std::size_t block = text.size() - reach - 16;
        return firstFull(block, candidates(block) & (~0u << (at - block)));
    }
#endif
    for (; text.size() - at >= n; ++at) {
        const unsigned char head = base[at + m_offset1];
        const unsigned char tail = base[at + m_offset2];
        std::size_t start = 0;
        if ((head == m_first[0] || head == m_first[1]) && (tail == m_last[0] || tail == m_last[1])
            && Confirms(text, from, at, start)) {
            return start;
        }
    }
    return npos;
}

} // namespace quillet
