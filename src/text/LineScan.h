#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

// Splits text into lines in one pass: CR LF, CR alone and LF alone each end a
// line, and a break at the very end starts no further line. For each line,
// onLine(begin, end, hasTab) gets its span without the break and whether it
// holds a tab. With SSE2 the breaks and tabs of 64 bytes at a time are found
// as bit masks, so a short line costs a few instructions instead of a memchr
// call.
template <typename OnLine> void ScanLines(const char* text, std::size_t size, OnLine&& onLine)
{
    std::size_t lineStart = 0;
    // One past the last tab seen before the position being looked at (0: none).
    std::size_t tabEnd = 0;
    const auto lineBreak = [&](std::size_t at) {
        if (at < lineStart) {
            return; // the LF of a CR LF
        }
        onLine(text + lineStart, text + at, tabEnd > lineStart);
        lineStart = at + 1;
        if (text[at] == '\r' && lineStart < size && text[lineStart] == '\n') {
            ++lineStart;
        }
    };
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    const auto masks = [&](std::size_t from, std::uint64_t& breaks, std::uint64_t& tabs) {
        breaks = 0;
        tabs = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from + 16 * k));
            const auto b = static_cast<std::uint32_t>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
            const auto t = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)));
            breaks |= static_cast<std::uint64_t>(b) << (16 * k);
            tabs |= static_cast<std::uint64_t>(t) << (16 * k);
        }
    };
    for (; at + 64 <= size; at += 64) {
        std::uint64_t breaks;
        std::uint64_t tabs;
        masks(at, breaks, tabs);
        while (breaks != 0) {
            const int bit = __builtin_ctzll(breaks);
            const std::uint64_t before = tabs & ((std::uint64_t{1} << bit) - 1);
            if (before != 0) {
                tabEnd = at + static_cast<std::size_t>(64 - __builtin_clzll(before));
            }
            lineBreak(at + static_cast<std::size_t>(bit));
            breaks &= breaks - 1;
        }
        if (tabs != 0) {
            tabEnd = at + static_cast<std::size_t>(64 - __builtin_clzll(tabs));
        }
    }
#endif
    for (; at < size; ++at) {
        const char c = text[at];
        if (c == '\t') {
            tabEnd = at + 1;
        } else if (c == '\n' || c == '\r') {
            lineBreak(at);
        }
    }
    if (lineStart < size) {
        onLine(text + lineStart, text + size, tabEnd > lineStart);
    }
}

// The number of lines ScanLines finds in text, counted without visiting
// them: line feeds, carriage returns not followed by a line feed, and a last
// line without a break.
inline std::size_t CountLines(const char* text, std::size_t size)
{
    std::size_t breaks = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    // Per byte lane, 255 minus the breaks seen (a compare gives -1 where it
    // holds); summed up before a lane can wrap.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    while (at + 17 <= size) {
        __m128i lanes = zero;
        for (int round = 0; round < 255 && at + 17 <= size; ++round, at += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 1));
            // A return right before a feed is part of the feed's break.
            const __m128i lone = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr));
            lanes = _mm_add_epi8(lanes, _mm_or_si128(_mm_cmpeq_epi8(v, lf), lone));
        }
        const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(zero, lanes), zero);
        breaks +=
            static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; at < size; ++at) {
        if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == size || text[at + 1] != '\n'))) {
            ++breaks;
        }
    }
    const bool openLast = size > 0 && text[size - 1] != '\n' && text[size - 1] != '\r';
    return breaks + (openLast ? 1 : 0);
}

} // namespace quillet
