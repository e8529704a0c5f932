/*
 * Finds a literal text or a pattern in one line or across a line list, and first filters lines by
 * looking for the bytes every match holds in the stored, unexpanded text. The constructor picks
 * one of three routes: a pattern, Unicode folding for UTF-8 ignoring case, or a byte table. It
 * also decides whether that filter can be used. In Find, NextCandidateLine and MayMatchRaw skip
 * lines without those bytes and record the last place found in m_rawHit and m_rawHitFrom.
 * FindForward then starts from that place instead of searching again. Find clears the record on
 * entry and on every exit.
 */
#include "text/TextMatch.h"

#include "core/CharCase.h"
#include "core/LineChars.h"
#include "core/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quillet {

TCharSet MakeDelimiters(std::string_view extra)
{
    TCharSet set;
    for (int c = 0; c <= 32; ++c) {
        set.set(static_cast<std::size_t>(c));
    }
    // Each byte of extra is added on its own, so a multibyte UTF-8 character in extra adds its
    // separate bytes rather than one code.
    for (char c : extra) {
        set.set(static_cast<unsigned char>(c));
    }
    return set;
}

bool ContainsDelimiter(std::string_view text, const TCharSet& delimiters)
{
    // Steps by whole decoded line characters, so the delimiter test sees each character's code and
    // validity rather than single bytes.
    for (std::size_t i = 0; i < text.size();) {
        const TLineChar c = LineCharAt(text, i);
        if (IsWordDelimiter(c.code, c.valid, delimiters)) {
            return true;
        }
        i += static_cast<std::size_t>(c.length);
    }
    return false;
}

TTextMatcher::TTextMatcher(std::string_view text, TMatchFlags flags, const TCharSet& delimiters)
    : m_flags(flags)
    , m_delimiters(delimiters)
{
    // When case matters the table maps every byte to itself, so the byte-table finder compares the
    // same way in both modes.
    for (int c = 0; c < 256; ++c) {
        m_upper[c] = m_flags.caseSensitive ? static_cast<unsigned char>(c) : UpperChar(static_cast<unsigned char>(c));
    }
    unsigned char blank = m_upper[static_cast<unsigned char>(' ')];
    if (m_flags.regularExpr) {
        m_regExpr.Compile(text, m_flags.caseSensitive);
        m_text = std::string(text);
        blank = ' '; // patterns fold a-z only
    } else if (!m_flags.caseSensitive && BufferIsUtf8()) {
        m_finder = TLiteralFinder::Utf8IgnoringCase(text);
        m_text = m_finder.Needle();
    } else {
        m_text = m_flags.caseSensitive ? std::string(text) : UpperText(text);
        m_finder = TLiteralFinder(m_text, m_upper);
        // Bytes outside valid sequences in the text could match inside a
        // character of the line: such matches are checked.
        m_checkBoundaries = BufferIsUtf8() && !IsValidUtf8(text);
    }
    // A tab shows as blanks, so a needle with a blank may match where the
    // stored bytes hold a tab.
    const TLiteralFinder& filter = RawFilter();
    // Example: searching for "a b" gives a needle holding the blank, so the filter is off and
    // every line reaches the matcher. An empty filter, with no bytes every match holds, turns it
    // off too.
    m_rawFilterWorks = !filter.Empty() && filter.Needle().find(static_cast<char>(blank)) == std::string::npos;
}

const TLiteralFinder& TTextMatcher::RawFilter() const
{
    return m_flags.regularExpr ? m_regExpr.RequiredLiteral() : m_finder;
}

bool TTextMatcher::IsWholeWord(std::string_view line, std::size_t position, std::size_t length) const
{
    const std::size_t end = position + length;
    const auto delimiterAt = [&](std::size_t pos) {
        const TLineChar c = LineCharAt(line, pos);
        return IsWordDelimiter(c.code, c.valid, m_delimiters);
    };
    // Example: "cat" in "a cat." is a whole word, but inside "scat" it is not, because 's' ends
    // just before the match and is no delimiter.
    const bool startsWord = position == 0 || delimiterAt(PrevLineChar(line, position));
    const bool endsWord = end >= line.size() || delimiterAt(end);
    return startsWord && endsWord;
}

bool TTextMatcher::Accepts(std::string_view line, std::size_t position, std::size_t length) const
{
    // With m_checkBoundaries set, an occurrence counts only if both its start and its end are
    // character starts of the line.
    if (m_checkBoundaries
        && (LineCharStart(line, position) != position || LineCharStart(line, position + length) != position + length)) {
        return false;
    }
    return !m_flags.wholeWords || IsWholeWord(line, position, length);
}

namespace {

// Places are compared by address, so a hit found in a piece holding many lines is recognised again
// in a single line's view of the same bytes.
std::uintptr_t Address(const char* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

} // namespace

void TTextMatcher::NoteRawHit(const char* searchedFrom, const char* hit) const
{
    m_rawHitFrom = Address(searchedFrom);
    m_rawHit = Address(hit);
}

std::size_t TTextMatcher::KnownRawHit(std::string_view bytes, std::size_t from) const
{
    const std::uintptr_t start = Address(bytes.data());
    // A hit serves only if its search began at or before bytes[from] and it lies between there and
    // the end, so nothing earlier in that range holds the filter. Example: a hit at offset 40
    // found from offset 0 serves from = 10 but not from = 41.
    if (m_rawHitFrom > start + from || m_rawHit < start + from || m_rawHit >= start + bytes.size()) {
        return npos;
    }
    const std::size_t at = m_rawHit - start;
    return RawFilter().MatchesAt(bytes, at) ? at : npos;
}

bool TTextMatcher::MayMatchRaw(std::string_view raw) const
{
    // A recorded hit inside raw already proves the bytes are there, which is the case for the line
    // NextCandidateLine has just returned.
    if (!m_rawFilterWorks || KnownRawHit(raw, 0) != npos) {
        return true;
    }
    const std::size_t at = RawFilter().Find(raw);
    if (at == TLiteralFinder::npos) {
        return false;
    }
    NoteRawHit(raw.data(), raw.data() + at);
    return true;
}

std::size_t TTextMatcher::FindRawCandidate(std::string_view bytes, std::size_t from) const
{
    if (!m_rawFilterWorks) {
        return from <= bytes.size() ? from : npos;
    }
    const std::size_t at = RawFilter().Find(bytes, from);
    if (at != npos) {
        NoteRawHit(bytes.data() + from, bytes.data() + at);
    }
    return at;
}

std::size_t TTextMatcher::NextCandidateLine(
    const ILineList& lines, std::size_t index, std::size_t limit, TPieceCursor& cursor) const
{
    // Large enough that a piece costs one call, small enough that walking
    // its lines is cheap beside searching its bytes.
    constexpr std::size_t kPieceBytes = 256 * 1024;
    if (!m_rawFilterWorks) {
        return index;
    }
    while (index < limit) {
        // A new piece is fetched when the caller asks for a line other than the one the cursor
        // expects, or when the piece's lines are used up. Otherwise the search goes on from
        // cursor.from.
        if (index != cursor.next || index >= cursor.end) {
            std::size_t count = 1;
            cursor.piece = lines.RawRun(index, kPieceBytes, count);
            cursor.next = index;
            cursor.end = index + std::min(count, limit - index);
            cursor.from = 0;
            if (count == 1) {
                // Any index is >= 0, so the next call fetches again.
                cursor.end = 0;
                return index; // a line on its own: the caller checks it
            }
        }
        const std::size_t hit = RawFilter().Find(cursor.piece, cursor.from);
        if (hit == TLiteralFinder::npos) {
            index = cursor.end;
            continue;
        }
        // The first line reaching past the hit's end holds it: the lines
        // before it end before the hit, and a place in them would come first.
        const std::uintptr_t hitEnd = Address(cursor.piece.data()) + hit + RawFilter().Size();
        // If no kept line reaches the hit's end, index ends at cursor.end and the outer loop
        // fetches the piece that starts there.
        for (; index < cursor.end; ++index) {
            const std::string_view raw = lines.RawLine(index);
            // An empty line has no bytes, so it cannot hold the hit even when its address sits at
            // the hit's end.
            if (!raw.empty() && Address(raw.data()) + raw.size() >= hitEnd) {
                NoteRawHit(cursor.piece.data() + cursor.from, cursor.piece.data() + hit);
                cursor.next = index + 1;
                // Later calls search this piece from the end of this line, so they go on to hits
                // in following lines.
                cursor.from = Address(raw.data()) + raw.size() - Address(cursor.piece.data());
                return index;
            }
        }
    }
    return limit;
}

std::optional<TLineMatch> TTextMatcher::FindLiteralForward(std::string_view line, std::size_t from, std::size_t known)
{
    if (m_text.empty()) {
        return std::nullopt;
    }
    // Each later occurrence is searched from one byte past the last, so overlapping ones are tried
    // too: "aa" in "aaa" at 0, then at 1.
    for (std::size_t at = known != npos ? known : m_finder.Find(line, from); at != TLiteralFinder::npos;
         at = m_finder.Find(line, at + 1)) {
        const std::size_t n = m_finder.MatchLength(line, at);
        if (Accepts(line, at, n)) {
            return TLineMatch{at, n};
        }
    }
    return std::nullopt;
}

std::optional<TLineMatch> TTextMatcher::FindLiteralBackward(std::string_view line, std::size_t before)
{
    // Trailing blanks take no part in a backward search.
    std::size_t trimmed = line.size();
    while (trimmed > 0 && (line[trimmed - 1] == ' ' || line[trimmed - 1] == '\t')) {
        --trimmed;
    }
    const std::size_t n = m_finder.Size(); // the shortest occurrence
    if (m_text.empty() || trimmed < n || before == 0) {
        return std::nullopt;
    }
    // Example: "foo foo  " with before = kLineEnd trims to 7. With n = 3, last = 4, so the
    // occurrence at 4 is the highest start allowed and wins over the one at 0.
    const std::size_t last = std::min(before - 1, trimmed - n); // highest allowed start
    // The occurrences are met left to right; the last one that qualifies wins.
    const std::string_view hay = line.substr(0, std::min(trimmed, last + m_finder.MaxLength()));
    std::optional<TLineMatch> found;
    for (std::size_t at = m_finder.Find(hay, 0); at != TLiteralFinder::npos && at <= last;
         at = m_finder.Find(hay, at + 1)) {
        const std::size_t length = m_finder.MatchLength(hay, at);
        if (Accepts(line, at, length)) {
            found = TLineMatch{at, length};
        }
    }
    return found;
}

std::optional<TLineMatch> TTextMatcher::FindForward(std::string_view line, std::size_t from)
{
    // The last raw hit serves this call only.
    const std::size_t known = KnownRawHit(line, from);
    ForgetRawHit();
    if (!m_flags.regularExpr) {
        return FindLiteralForward(line, from, known);
    }
    if (m_text.empty()) {
        return std::nullopt;
    }
    // The known place is a hint for the first pattern search only; after a whole-word rejection
    // the line is searched afresh.
    std::size_t requiredAt = known != npos ? known : TRegExpr::kUnknown;
    while (from <= line.size()) {
        std::optional<TLineMatch> match = m_regExpr.FindForward(line, from, requiredAt);
        requiredAt = TRegExpr::kUnknown;
        if (!match || !m_flags.wholeWords || IsWholeWord(line, match->position, match->length)) {
            return match;
        }
        // The retry starts one character after the rejected match's start, so later matches,
        // including overlapping ones, can still be found.
        from = NextLineChar(line, match->position);
    }
    return std::nullopt;
}

std::optional<TLineMatch> TTextMatcher::FindBackward(std::string_view line, std::size_t before)
{
    if (!m_flags.regularExpr) {
        return FindLiteralBackward(line, before);
    }
    if (m_text.empty()) {
        return std::nullopt;
    }
    for (;;) {
        std::optional<TLineMatch> match = m_regExpr.FindBackward(line, before);
        if (!match || !m_flags.wholeWords || IsWholeWord(line, match->position, match->length)) {
            return match;
        }
        before = match->position;
    }
}

std::optional<TTextMatch> TTextMatcher::Find(const ILineList& lines, TLinePoint start, bool backward, bool moveOffEmpty)
{
    const std::size_t count = lines.LineCount();
    if (!IsValid() || m_text.empty() || count == 0) {
        return std::nullopt;
    }
    // Raw hits hold only within this search: the lines may change after it.
    ForgetRawHit();
    // The guard clears the hit again on every return, so no recorded address outlives this search.
    const struct TForget {
        const TTextMatcher& matcher;
        ~TForget() { matcher.ForgetRawHit(); }
    } forget{*this};
    if (!backward) {
        TPieceCursor cursor;
        for (std::size_t index = start.line; index < count; ++index) {
            // NextCandidateLine may jump several lines ahead; the loop's increment then lands on
            // the line the cursor expects next.
            index = NextCandidateLine(lines, index, count, cursor);
            if (index == count) {
                break;
            }
            if (!MayMatchRaw(lines.RawLine(index))) {
                continue;
            }
            const std::string_view line = lines.Line(index);
            std::size_t from = index == start.line ? start.column : 0;
            if (from > line.size()) {
                continue;
            }
            std::optional<TLineMatch> match = FindForward(line, from);
            // Example: the pattern x* matches empty at the start point. The search then restarts
            // one character on; at the start line's end it leaves that line to the lines that
            // follow.
            if (moveOffEmpty && match && match->length == 0 && match->position == from && index == start.line) {
                match = from < line.size() ? FindForward(line, NextLineChar(line, from)) : std::nullopt;
            }
            if (match) {
                return TTextMatch{{index, match->position}, match->length};
            }
        }
        return std::nullopt;
    }
    std::size_t index = std::min(start.line, count - 1);
    const bool startsInside = start.line < count;
    for (;;) {
        const std::size_t before = (startsInside && index == start.line) ? start.column : kLineEnd;
        if (MayMatchRaw(lines.RawLine(index))) {
            if (std::optional<TLineMatch> match = FindBackward(lines.Line(index), before)) {
                return TTextMatch{{index, match->position}, match->length};
            }
        }
        if (index == 0) {
            return std::nullopt;
        }
        --index;
    }
}

} // namespace quillet
