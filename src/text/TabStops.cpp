/*
 * Turns a comma-separated list of tab stops into a table whose last gap repeats past its end, then
 * maps between a line's raw byte indices, display columns and tab-expanded text. Each walk splits
 * the line into plain runs, which PlainRun finds in bulk and which take one column per byte, and
 * single special characters (tabs, plus non-ASCII bytes in the UTF-8 mode) whose cells
 * SpecialCells works out from the current column. BufferIsUtf8 picks the mode on each call, and
 * the 8-bit mode has simpler loops of its own. Column sums run in 64 bits and are clamped to
 * INT_MAX on the way out.
 */
#include "text/TabStops.h"

#include "core/LineChars.h"
#include "core/Unicode.h"

#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

namespace {
// Only the upper bound is clamped, so sums on very long lines come back as INT_MAX.
int Saturate(std::int64_t v)
{
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}
} // namespace

// The default table has stops 9 and 17, so the repeating gap is 8 and later stops fall at 25, 33
// and so on.
TTabStops::TTabStops()
{
    Parse("9,17");
}

bool TTabStops::Parse(std::string_view text, std::string* error)
{
    // The stops, interval and text are stored only after every item has parsed, so a bad entry
    // leaves the previous table in force.
    std::vector<int> stops;
    std::size_t pos = 0;
    bool ok = true;
    std::string_view trimmedAll = text;
    while (!trimmedAll.empty() && trimmedAll.front() == ' ') {
        trimmedAll.remove_prefix(1);
    }
    // Empty or all-space text is not an error: it falls through to the single default stop 8.
    if (!trimmedAll.empty()) {
        while (pos <= text.size()) {
            std::size_t comma = text.find(',', pos);
            std::string_view item = text.substr(pos, comma == std::string_view::npos ? text.size() - pos : comma - pos);
            while (!item.empty() && item.front() == ' ') {
                item.remove_prefix(1);
            }
            while (!item.empty() && item.back() == ' ') {
                item.remove_suffix(1);
            }
            int value = 0;
            // Each item, once its spaces are stripped, must be wholly digits, positive and larger
            // than the stop before it: "9, 17" passes, while "9,,17", a trailing comma, "0" and
            // "17,9" fail.
            auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
            if (item.empty() || ec != std::errc() || end != item.data() + item.size() || value <= 0
                || (!stops.empty() && value <= stops.back())) {
                ok = false;
                break;
            }
            stops.push_back(value);
            if (comma == std::string_view::npos) {
                break;
            }
            pos = comma + 1;
        }
    }
    if (!ok) {
        if (error) {
            *error = "Invalid Tab Rack";
        }
        return false;
    }
    if (stops.empty()) {
        stops.push_back(8);
    }
    m_stops = std::move(stops);
    // The gap that repeats past the list is the last difference, or the single stop itself: "9,17"
    // gives 8, and "4" gives 4, so stops fall at 4, 8, 12.
    m_interval = m_stops.size() >= 2 ? m_stops.back() - m_stops[m_stops.size() - 2] : m_stops.back();
    m_text = std::string(text);
    return true;
}

int TTabStops::NextStop(int col) const
{
    // A negative column becomes -1, so the first listed stop is returned.
    if (col < 0) {
        col = -1;
    }
    for (int s : m_stops) {
        if (s > col) {
            return s;
        }
    }
    // Past the list, the number of whole gaps is found in 64 bits: with 9,17 and col 20, m =
    // (20-17)/8+1 = 1, which gives 25; col 17 also gives 25, because the stop must lie strictly
    // after col.
    std::int64_t last = m_stops.back();
    std::int64_t m = (static_cast<std::int64_t>(col) - last) / m_interval + 1;
    return Saturate(last + m * m_interval);
}

int TTabStops::StopAtOrAfter(int col) const
{
    // The next stop strictly after col-1 is the smallest stop at or after col: with 9,17, col 9
    // gives 9 and col 10 gives 17.
    return col <= 0 ? NextStop(col - 1) : NextStop(col - 1);
}

int TTabStops::PrevStop(int col) const
{
    // The result is the stop before col's at-or-after stop, or 0 if none is listed: with 9,17, col
    // 17 gives 9, col 18 gives 25-8 = 17, and col 5 gives 0.
    int firstAtOrAfter = StopAtOrAfter(col);
    int prev = 0;
    // Walk the fixed list first; beyond it stops are evenly spaced.
    if (firstAtOrAfter <= m_stops.back()) {
        for (int s : m_stops) {
            if (s >= firstAtOrAfter) {
                break;
            }
            prev = s;
        }
        return prev;
    }
    return firstAtOrAfter - m_interval;
}

namespace tabs {

namespace {

// Cells of the character at raw[i], a tab or a byte >= 0x80 (any byte in the
// 8-bit mode), starting at column col.
int SpecialCells(std::string_view raw, std::size_t i, std::int64_t col, const TTabStops& stops, bool utf8, int* length)
{
    // A tab takes the cells up to the next stop, so at column 2 with 9,17 it takes 7; the column
    // is clamped to int first because NextStop takes an int.
    const auto byte = static_cast<unsigned char>(raw[i]);
    if (byte == '\t') {
        *length = 1;
        const int at = Saturate(col);
        return stops.NextStop(at) - at;
    }
    if (byte < 0x80 || !utf8) {
        *length = 1;
        return 1;
    }
    // LineCharAt's decoding without asking for the mode again per character.
    const TUtf8Char c = DecodeUtf8(raw, i);
    *length = c.length;
    // An undecodable sequence takes one cell and advances by the length the decoder reports.
    const int cells = c.valid ? CharWidth(c.code) : 1;
    if (cells == 0 && (i == 0 || raw[i - 1] == '\t')) {
        return 1; // nothing to sit on: a cell of its own
    }
    return cells;
}

// Calls each(i, length, cells, isTab) for every character of raw that is not
// part of a plain run and plain(i, length) for the runs between them.
template <class Plain, class Each>
void ForEachSpan(std::string_view raw, const TTabStops& stops, Plain plain, Each each)
{
    // The mode is read once per walk, and col runs in 64 bits so a long line cannot overflow
    // before each cell count is added.
    const bool utf8 = BufferIsUtf8();
    std::int64_t col = 0;
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t run = PlainRun(raw, i, utf8);
        if (run > 0) {
            plain(i, run);
            col += static_cast<std::int64_t>(run);
            i += run;
            continue;
        }
        int length = 1;
        const int cells = SpecialCells(raw, i, col, stops, utf8, &length);
        // The tab test is passed along so callbacks need not read the byte again, and length
        // exceeds 1 for a multibyte character.
        each(i, static_cast<std::size_t>(length), cells, raw[i] == '\t');
        col += cells;
        i += static_cast<std::size_t>(length);
    }
}

// The 8-bit mode's column arithmetic: one cell per byte, tabs to their stop.
// Kept apart from the character walk so 8-bit lines dense with tabs cost what
// they always did.
int DisplayLength8(std::string_view raw, const TTabStops& stops)
{
    // Bytes between tabs take one column each; only the tabs need the stops.
    std::int64_t col = 0;
    // With 9,17, "ab\tc" reaches column 2 at the tab, jumps to NextStop(2) = 9, and the final c
    // makes 10.
    std::size_t i = 0;
    while (i < raw.size()) {
        const void* tab = std::memchr(raw.data() + i, '\t', raw.size() - i);
        if (tab == nullptr) {
            col += static_cast<std::int64_t>(raw.size() - i);
            break;
        }
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(tab) - raw.data());
        col = stops.NextStop(Saturate(col + static_cast<std::int64_t>(at - i)));
        i = at + 1;
    }
    return Saturate(col);
}

int ColToRaw8(std::string_view raw, int col, const TTabStops& stops, int* spanStart)
{
    // Finds the byte whose cells hold col and puts in spanStart the column where that byte begins:
    // a tab at column 0 with 9,17 covers columns 0 to 8, so col 4 returns index 0 with spanStart
    // 0.
    int c = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        int next = raw[i] == '\t' ? stops.NextStop(c) : Saturate(static_cast<std::int64_t>(c) + 1);
        if (col < next) {
            if (spanStart) {
                *spanStart = c;
            }
            return static_cast<int>(i);
        }
        c = next;
    }
    if (spanStart) {
        *spanStart = col;
    }
    // Columns past the line count as one virtual byte each, so a 3-column line of 3 bytes asked
    // for col 5 returns 5, with spanStart equal to col.
    return Saturate(static_cast<std::int64_t>(raw.size()) + (col - c));
}

int RawToCol8(std::string_view raw, std::size_t n, const TTabStops& stops)
{
    std::int64_t c = 0;
    std::size_t lim = n < raw.size() ? n : raw.size();
    for (std::size_t i = 0; i < lim; ++i) {
        c = raw[i] == '\t' ? stops.NextStop(Saturate(c)) : c + 1;
    }
    // Indices past the end add one column each, matching ColToRaw8's virtual bytes.
    if (n > raw.size()) {
        c += static_cast<std::int64_t>(n - raw.size());
    }
    return Saturate(c);
}

} // namespace

std::size_t PlainRun(std::string_view raw, std::size_t from, bool utf8)
{
    // The run is the stretch from `from` that takes one column per byte: up to the next tab in the
    // 8-bit mode, and also up to the next byte >= 0x80 in the UTF-8 mode; it is 0 when `from` is a
    // special character or past the end.
    if (from >= raw.size()) {
        return 0;
    }
    const char* p = raw.data() + from;
    const std::size_t n = raw.size() - from;
    if (!utf8) {
        const void* tab = std::memchr(p, '\t', n);
        return tab == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(tab) - p);
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a byte's high bit marks both non-ASCII bytes
    // and the tab compare's hits.
    const __m128i tab = _mm_set1_epi8('\t');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, tab)));
        if (mask != 0) {
            // movemask packs the high bits with the lowest lane first, so countr_zero gives the
            // offset of the first tab or non-ASCII byte among these sixteen.
            return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
        }
    }
#endif
    // The scalar loop covers the tail shorter than sixteen bytes, or the whole range without SSE2.
    for (; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        if (byte >= 0x80 || byte == '\t') {
            return i;
        }
    }
    return n;
}

int CharCells(std::string_view raw, std::size_t i, int col, const TTabStops& stops, int* length)
{
    // An index past the end counts as one cell of length one, so callers stepping beyond the line
    // keep moving one column per step.
    if (i >= raw.size()) {
        *length = 1;
        return 1;
    }
    return SpecialCells(raw, i, col, stops, BufferIsUtf8(), length);
}

int DisplayLength(std::string_view raw, const TTabStops& stops)
{
    if (!BufferIsUtf8()) {
        return DisplayLength8(raw, stops);
    }
    // Plain runs take one column per byte; only the rest is looked at alone.
    const bool utf8 = true;
    // In the UTF-8 mode, "a\tb" with 9,17 is a run of 1, a tab from column 1 to 9, and a run of 1,
    // which gives 10.
    std::int64_t col = 0;
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t run = PlainRun(raw, i, utf8);
        col += static_cast<std::int64_t>(run);
        i += run;
        if (i < raw.size()) {
            int length = 1;
            col += SpecialCells(raw, i, col, stops, utf8, &length);
            i += static_cast<std::size_t>(length);
        }
    }
    return Saturate(col);
}

int ColToRaw(std::string_view raw, int col, const TTabStops& stops, int* spanStart)
{
    // Negative columns are clamped to 0, and the UTF-8 walk below steps over whole plain runs
    // instead of single bytes.
    if (col < 0) {
        col = 0;
    }
    if (!BufferIsUtf8()) {
        return ColToRaw8(raw, col, stops, spanStart);
    }
    const bool utf8 = true;
    std::int64_t c = 0;
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t run = PlainRun(raw, i, utf8);
        // Inside a plain run each byte is one column, so the index is col's offset into the run
        // and its span starts at col itself.
        if (col < c + static_cast<std::int64_t>(run)) {
            if (spanStart) {
                *spanStart = col;
            }
            return static_cast<int>(i + static_cast<std::size_t>(col - c));
        }
        c += static_cast<std::int64_t>(run);
        i += run;
        if (i < raw.size()) {
            int length = 1;
            const std::int64_t next = c + SpecialCells(raw, i, c, stops, utf8, &length);
            // A special character covers columns c to next-1, so any column inside it returns the
            // character's first byte and its start column: col 5 inside a tab spanning 1 to 8
            // gives the tab's index with spanStart 1.
            if (col < next) {
                if (spanStart) {
                    *spanStart = Saturate(c);
                }
                return static_cast<int>(i);
            }
            c = next;
            i += static_cast<std::size_t>(length);
        }
    }
    if (spanStart) {
        *spanStart = col;
    }
    return Saturate(static_cast<std::int64_t>(raw.size()) + (col - c));
}

int ColToRawEnd(std::string_view raw, int col, const TTabStops& stops)
{
    // A column in the middle of a multi-cell non-tab character is rounded up to the character
    // after it, while a tab, a character start or a place past the end keeps ColToRaw's index: a
    // two-cell character at columns 3 and 4 asked for col 4 yields the index of what starts at
    // column 5.
    int spanStart = 0;
    const int at = ColToRaw(raw, col, stops, &spanStart);
    if (at >= static_cast<int>(raw.size()) || spanStart >= col || raw[static_cast<std::size_t>(at)] == '\t') {
        return at;
    }
    int length = 1;
    const int cells = CharCells(raw, static_cast<std::size_t>(at), spanStart, stops, &length);
    return ColToRaw(raw, spanStart + cells, stops);
}

int RawToCol(std::string_view raw, int idx, const TTabStops& stops)
{
    const std::size_t n = idx < 0 ? 0 : static_cast<std::size_t>(idx);
    if (!BufferIsUtf8()) {
        return RawToCol8(raw, n, stops);
    }
    const bool utf8 = true;
    const std::size_t lim = n < raw.size() ? n : raw.size();
    // Runs are sought in a view cut at lim so none reaches past it, while special characters still
    // decode from the whole line.
    const std::string_view head = raw.substr(0, lim);
    std::int64_t c = 0;
    std::size_t i = 0;
    while (i < lim) {
        const std::size_t run = PlainRun(head, i, utf8);
        c += static_cast<std::int64_t>(run);
        i += run;
        if (i < lim) {
            int length = 1;
            const int cells = SpecialCells(raw, i, c, stops, utf8, &length);
            // Breaking here returns the column where that character starts, so an index in the
            // middle of a multibyte character maps to its start.
            if (i + static_cast<std::size_t>(length) > lim) {
                break; // lim is inside this character
            }
            c += cells;
            i += static_cast<std::size_t>(length);
        }
    }
    // Indices past the end add one column each, as ColToRaw's virtual bytes do.
    if (n > raw.size()) {
        c += static_cast<std::int64_t>(n - raw.size());
    }
    return Saturate(c);
}

std::u32string CellCodes(std::string_view raw, const TTabStops& stops)
{
    // Yields one code point per display cell: plain bytes as their own values, a tab as spaces
    // over its cells, a wide character repeated over its cells, an undecodable one as U+FFFD, and
    // a zero-width one as nothing.
    std::u32string out;
    out.reserve(raw.size());
    ForEachSpan(
        raw,
        stops,
        [&](std::size_t i, std::size_t n) {
            for (std::size_t k = i; k < i + n; ++k) {
                out.push_back(static_cast<unsigned char>(raw[k]));
            }
        },
        [&](std::size_t i, std::size_t, int cells, bool isTab) {
            const TLineChar c = LineCharAt(raw, i);
            const char32_t code = isTab ? U' ' : c.valid ? c.code : U'\uFFFD';
            out.append(static_cast<std::size_t>(cells), code);
        });
    return out;
}

std::string Expand(std::string_view raw, const TTabStops& stops)
{
    // Lines without tabs come back unchanged without a walk; otherwise, with 9,17, "ab\tc" becomes
    // "ab", seven spaces and "c".
    if (raw.find('\t') == std::string_view::npos) {
        return std::string(raw);
    }
    std::string out;
    out.reserve(raw.size() + 16);
    ForEachSpan(
        raw,
        stops,
        [&](std::size_t i, std::size_t n) {
            out.append(raw.substr(i, n));
        },
        [&](std::size_t i, std::size_t n, int cells, bool isTab) {
            if (isTab) {
                out.append(static_cast<std::size_t>(cells), ' ');
            } else {
                out.append(raw.substr(i, n));
            }
        });
    return out;
}

int ExpandedToCol(std::string_view raw, std::size_t expandedIndex, const TTabStops& stops)
{
    // Maps an index into Expand's output back to a column: a tab moves the expanded index by its
    // cells and any other character by its bytes, so an index inside a tab's spaces gives the
    // column after the tab, e.g. index 3 in "\tx" with 9,17 gives 9.
    std::size_t expanded = 0;
    int col = 0;
    std::size_t i = 0;
    while (i < raw.size() && expanded < expandedIndex) {
        int length = 1;
        const int cells = CharCells(raw, i, col, stops, &length);
        expanded += raw[i] == '\t' ? static_cast<std::size_t>(cells) : static_cast<std::size_t>(length);
        // Column addition stops at INT_MAX instead of overflowing.
        col = cells > INT_MAX - col ? INT_MAX : col + cells;
        i += static_cast<std::size_t>(length);
    }
    // Expanded positions past the line add one column each.
    const std::size_t rest = expandedIndex > expanded ? expandedIndex - expanded : 0;
    return rest > static_cast<std::size_t>(INT_MAX - col) ? INT_MAX : col + static_cast<int>(rest);
}

std::string ExpandStyle(std::string_view raw, std::string_view style, const TTabStops& stops)
{
    // Builds a style string aligned with Expand's output: one style byte for each raw byte of
    // plain runs and non-tab characters, and a tab's style byte repeated over its spaces.
    std::string out;
    out.reserve(raw.size());
    const auto styleAt = [&](std::size_t i) {
        // A style shorter than the line is padded with '\0' for the bytes it lacks.
        return i < style.size() ? style[i] : '\0';
    };
    const auto copy = [&](std::size_t i, std::size_t n) {
        for (std::size_t k = i; k < i + n; ++k) {
            out.push_back(styleAt(k));
        }
    };
    ForEachSpan(raw, stops, copy, [&](std::size_t i, std::size_t n, int cells, bool isTab) {
        if (isTab) {
            out.append(static_cast<std::size_t>(cells), styleAt(i));
        } else {
            copy(i, n);
        }
    });
    return out;
}

} // namespace tabs

} // namespace quillet
