/*
 * Stores result lines compactly and rebuilds their text on demand. Each line is one TEntry; its
 * bytes go through Store into shared blocks or a separate allocation, and consecutive lines of one
 * file and document share one TSource. A match keeps a window of its line chosen by KeepAround,
 * excerpt-sized once m_keptBytes passes the budget, and reuses the previous entry's bytes when
 * IsLastLine and Covers show it is the same line with enough context. Line, Excerpt, Record and
 * PlainText rebuild display lines and records from these fields.
 */
#include "tools/ResultList.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quillet {

namespace {

// Lines are packed into blocks of this size; one over a quarter of it gets its
// own, so that a block's unused tail stays small.
constexpr std::size_t kBlockSize = std::size_t{64} << 10;
// Lines and columns of a match are kept in 32 bits; larger ones (of a file
// over 4 GB) keep their whole display line and record instead.
constexpr std::size_t kMaxPacked = std::numeric_limits<std::uint32_t>::max();
// What a match keeps of a long line once the list's budget is spent: enough
// for the list to draw it.
constexpr std::size_t kExcerptKept = 2 * kDisplayContext + kDisplayMatchLimit;

TKeptLine KeptOf(const char* bytes, std::size_t size, std::size_t start, bool cutAfter)
{
    return {{bytes, size}, start, cutAfter};
}

} // namespace

std::uint32_t TResultList::SourceIndex(std::string_view fileName, std::uint64_t documentKey)
{
    // Only the last source is compared, so a file recurring after another gets a new source.
    if (m_sources.empty() || m_sources.back().fileName != fileName || m_sources.back().documentKey != documentKey) {
        m_sources.push_back({std::string(fileName), documentKey});
    }
    // Never more sources than lines, far fewer than 2^32.
    return static_cast<std::uint32_t>(m_sources.size() - 1);
}

const char* TResultList::Store(std::string_view first, std::string_view second)
{
    const std::size_t size = first.size() + second.size();
    if (size == 0) {
        return nullptr;
    }
    char* at = nullptr;
    if (size > kBlockSize / 4) {
        m_largeTexts.push_back(std::make_unique_for_overwrite<char[]>(size));
        at = m_largeTexts.back().get();
    } else {
        // With 60000 bytes used, an 8000-byte text goes to a fresh block and the 5536-byte tail
        // stays unused. Stored bytes never move, so entries keep their pointers.
        if (m_blocks.empty() || kBlockSize - m_blockUsed < size) {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            m_blockUsed = 0;
        }
        at = m_blocks.back().get() + m_blockUsed;
        m_blockUsed += size;
    }
    if (!first.empty()) {
        std::memcpy(at, first.data(), first.size());
    }
    if (!second.empty()) {
        std::memcpy(at + first.size(), second.data(), second.size());
    }
    return at;
}

void TResultList::Append(std::string_view displayLine, const TNavigationRecord& record)
{
    TEntry entry;
    entry.textSize = displayLine.size();
    entry.recordSize = record.text.size();
    // Display line and record are stored back to back; Record reads the record after textSize
    // bytes.
    entry.source = SourceIndex({}, record.documentKey);
    entry.bytes = Store(displayLine, record.text);
    m_entries.push_back(entry);
}

void TResultList::AppendMatch(std::string_view fileName,
    std::uint64_t documentKey,
    std::size_t line,
    std::size_t column,
    std::size_t length,
    std::string_view lineText)
{
    // Such a match is stored as a ready display line and record, not counted in KeptBytes.
    if (line > kMaxPacked || column > kMaxPacked) {
        Append(FindResultLine(fileName, line, column, length, lineText),
            {NavigationRecordText(column, line, fileName), documentKey});
        return;
    }
    TEntry entry;
    entry.source = SourceIndex(fileName, documentKey);
    entry.line = static_cast<std::uint32_t>(line);
    entry.column = static_cast<std::uint32_t>(column);
    // A 20-byte line with a 10-byte match at 15 keeps length 5.
    entry.length =
        static_cast<std::uint32_t>(std::min({length, lineText.size() - std::min(column, lineText.size()), kMaxPacked}));
    entry.match = true;
    AddMatch(entry, {lineText, 0, false}, IsLastLine(entry, lineText));
}

bool TResultList::IsLastLine(const TEntry& entry, std::string_view lineText) const
{
    if (m_entries.empty()) {
        return false;
    }
    const TEntry& last = m_entries.back();
    if (!last.match || last.source != entry.source || last.line != entry.line) {
        return false;
    }
    // The same text where the last match kept it, and as long.
    const std::size_t keptEnd = std::size_t{last.keptStart} + last.textSize;
    // Equal source and line number do not prove the same text, so the kept bytes are compared
    // where they lie; an uncut kept text must also end with the line.
    return keptEnd <= lineText.size() && (last.cutAfter || keptEnd == lineText.size())
        && lineText.substr(last.keptStart, last.textSize) == std::string_view(last.bytes, last.textSize);
}

void TResultList::AddMatch(TEntry entry, const TKeptLine& kept, bool sameLineAsLast)
{
    if (sameLineAsLast && Covers(m_entries.back(), entry)) {
        const TEntry& last = m_entries.back();
        entry.bytes = last.bytes;
        entry.textSize = last.textSize;
        entry.keptStart = last.keptStart;
        entry.cutAfter = last.cutAfter;
        m_entries.push_back(entry);
        return;
    }
    const std::size_t wanted = std::min(kept.text.size(), kMaxKeptLine);
    // Past the budget a line keeps only kExcerptKept bytes around its match; a 500-byte line still
    // stays whole, since KeepAround returns lines within the limit unchanged.
    const std::size_t limit = m_keptBytes + wanted <= m_keptBudget ? kMaxKeptLine : kExcerptKept;
    // The column is made relative to kept.start, as `kept` may be a window inside the line.
    const TKeptLine part = KeepAround(kept.text, entry.column - kept.start, entry.length, limit);
    entry.bytes = Store(part.text, {});
    entry.textSize = part.text.size();
    entry.keptStart = static_cast<std::uint32_t>(kept.start + part.start);
    entry.cutAfter = kept.cutAfter || part.cutAfter;
    // Shared texts return early above, so each stored text is counted once.
    m_keptBytes += part.text.size();
    m_entries.push_back(entry);
}

bool TResultList::Covers(const TEntry& kept, const TEntry& match)
{
    // The shared text must hold the match with the context the list draws.
    const std::size_t keptEnd = std::size_t{kept.keptStart} + kept.textSize;
    // For a text kept from byte 1000, a match at 1100 has only 100 bytes of context before it, so
    // it stores its own window.
    return match.column >= kept.keptStart && (kept.keptStart == 0 || match.column - kept.keptStart >= kDisplayContext)
        && (!kept.cutAfter || std::size_t{match.column} + match.length + kDisplayContext <= keptEnd);
}

void TResultList::Append(const TResultList& other)
{
    if (&other == this) {
        // Appending to m_entries while iterating it could reallocate the vector, so the list is
        // copied first.
        TResultList copy;
        copy.Append(other);
        Append(copy);
        return;
    }
    m_entries.reserve(m_entries.size() + other.m_entries.size());
    const TEntry* previous = nullptr;
    for (const TEntry& entry : other.m_entries) {
        const TSource& source = other.m_sources[entry.source];
        TEntry copy = entry;
        copy.source = SourceIndex(source.fileName, source.documentKey);
        if (entry.match) {
            // Matches that shared bytes in `other` may share the text just stored here, if it
            // covers them.
            const bool shared = previous != nullptr && previous->match && previous->bytes == entry.bytes
                && previous->source == entry.source && previous->line == entry.line;
            AddMatch(copy, KeptOf(entry.bytes, entry.textSize, entry.keptStart, entry.cutAfter), shared);
        } else {
            copy.bytes = Store({entry.bytes, entry.textSize + entry.recordSize}, {});
            m_entries.push_back(copy);
        }
        previous = &entry;
    }
}

void TResultList::Clear()
{
    // Releases the memory too: a page may have held a very long list.
    *this = TResultList(m_keptBudget);
}

void TResultList::AppendLine(std::string& out, const TEntry& entry, TLineForm form) const
{
    if (!entry.match) {
        // Only the display text is appended, not the record stored after it.
        out.append(entry.bytes, entry.textSize);
        return;
    }
    AppendFindResultHead(out, m_sources[entry.source].fileName, entry.line, entry.column);
    AppendMarkedLine(
        out, KeptOf(entry.bytes, entry.textSize, entry.keptStart, entry.cutAfter), entry.column, entry.length, form);
}

std::string TResultList::Line(std::size_t index) const
{
    std::string out;
    AppendLine(out, m_entries[index], TLineForm::Whole);
    return out;
}

std::string TResultList::Excerpt(std::size_t index) const
{
    std::string out;
    AppendLine(out, m_entries[index], TLineForm::Excerpt);
    return out;
}

TNavigationRecord TResultList::Record(std::size_t index) const
{
    const TEntry& entry = m_entries[index];
    const TSource& source = m_sources[entry.source];
    if (entry.match) {
        return {NavigationRecordText(entry.column, entry.line, source.fileName), source.documentKey};
    }
    return {std::string(entry.bytes + entry.textSize, entry.recordSize), source.documentKey};
}

std::string TResultList::PlainText(std::string_view lineBreak) const
{
    std::string out;
    std::string line;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (i > 0) {
            out.append(lineBreak);
        }
        line.clear();
        // Each line is built whole, with markers, then stripped into the result.
        AppendLine(line, m_entries[i], TLineForm::Whole);
        AppendStripped(out, line);
    }
    return out;
}

} // namespace quillet
