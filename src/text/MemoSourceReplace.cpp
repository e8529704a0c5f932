// Replace-all of TMemoSource in one pass over the changed lines.
//
// Deleting and inserting at each place in turn costs two edits, caret moves
// and several undo records per place; a million places take seconds to make
// and as long to undo. Here each changed line is rewritten once and the step
// keeps one record with the previous texts. Tracked positions are shifted
// place by place exactly as the deletes and inserts shift them, so both
// routes leave the same document.
//
// The new texts go into one block that the changed lines point into, and the
// undo record keeps the previous texts as spans into the blocks they already
// lie in, so neither side costs a string, or a line extra, per line.
#include "platform/HugePages.h"
#include "text/LineTextsRecord.h"
#include "text/MemoSource.h"

#include <algorithm>
#include <cstring>

namespace quillet {

void TMemoSource::ShiftPlace(int line, int col, int removed, int inserted, bool columnar)
{
    // An empty deletion or insertion is never made, so it shifts nothing.
    if (removed > 0) {
        m_marks.ShiftOnDelete(line, col, removed, columnar);
    }
    if (inserted > 0) {
        m_marks.ShiftOnInsert(line, col, inserted, columnar);
    }
}

void TMemoSource::ReplaceSpans(const TReplacePlaces& places, std::string_view with, TTextPoint caretAfter)
{
    if (places.Empty() || m_readOnly) {
        return;
    }
    BeginUpdate(54);
    const int length = static_cast<int>(places.Length());
    const int withLength = static_cast<int>(with.size());
    const bool columnar = m_selKind == TSelKind::selColumn;
    // Sized once from the changed lines: the new texts' block, the copies of
    // owned texts and the previous style bytes.
    std::size_t newText = 0;
    std::size_t owned = 0;
    std::size_t oldStyle = 0;
    std::size_t lines = 0;
    std::size_t li = 0;
    std::vector<std::size_t> starts;
    for (TReplacePlaces::TReader reader(places); reader.Next(li, starts); ++lines) {
        const std::size_t size = m_store.Text(li).size();
        newText += size + starts.size() * with.size() - starts.size() * places.Length();
        owned += m_store.InBlock(li) ? 0 : size;
        oldStyle += m_store.Style(li).size();
    }
    TLineTextsWriter previous(m_store, owned, places.Length());
    previous.Reserve(lines, places.Count());
    std::string previousStyle;
    previousStyle.reserve(oldStyle);
    // At least one byte, so that copying nothing never copies to a null pointer.
    std::shared_ptr<char[]> block(new char[std::max<std::size_t>(newText, 1)]);
    AskForHugePages(block.get(), newText);
    m_store.KeepBlock({block, newText});
    char* out = block.get();
    std::string style;
    for (TReplacePlaces::TReader reader(places); reader.Next(li, starts);) {
        const int line = static_cast<int>(li);
        const std::string_view old = m_store.Text(li);
        const std::string_view oldStyleBytes = m_store.Style(li);
        previous.AddLine(li, oldStyleBytes.size(), starts.size());
        previousStyle.append(oldStyleBytes);
        style.clear();
        char* const text = out;
        std::size_t copied = 0;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const std::size_t start = starts[k];
            previous.AddStart(start);
            std::memcpy(out, old.data() + copied, start - copied);
            out += start - copied;
            std::memcpy(out, with.data(), with.size());
            out += with.size();
            if (!oldStyleBytes.empty()) {
                // The replacement takes the style of the first character it replaces.
                style.append(oldStyleBytes.substr(copied, start - copied)).append(with.size(), oldStyleBytes[start]);
            }
            copied = start + places.Length();
            const int at = static_cast<int>(start) + static_cast<int>(k) * (withLength - length);
            ShiftPlace(line, at, length, withLength, columnar);
        }
        std::memcpy(out, old.data() + copied, old.size() - copied);
        out += old.size() - copied;
        if (!oldStyleBytes.empty()) {
            style.append(oldStyleBytes.substr(copied));
        }
        m_store.SetBlockText(li, std::string_view(text, static_cast<std::size_t>(out - text)));
        if (!style.empty()) {
            m_store.MutableStyle(li) = style;
        }
        ReparseEdited(line);
        AddChange(line, line, chTextChanged);
    }
    if (TUndoRecord* record = AddUndo(TUndoKind::LineTexts, withLength, length, {}, std::move(previousStyle))) {
        previous.Finish(*record);
    }
    m_store.ReleaseUnusedBlocks();
    JumpTo(caretAfter.col, caretAfter.line);
    EndUpdate();
}

void TMemoSource::ReplayLineTexts(const TUndoRecord& record, bool descending)
{
    // Each place spans record.a characters now and record.b once put back.
    const int now = record.a;
    const int back = record.b;
    const bool columnar = m_selKind == TSelKind::selColumn;
    for (const TTextBlock& block : record.blocks) {
        m_store.KeepBlock(block);
    }
    // Sized once, as ReplaceSpans sizes its record.
    std::size_t owned = 0;
    std::size_t curStyleSize = 0;
    std::size_t lines = 0;
    std::size_t placeCount = 0;
    TLineTextsEntry entry;
    for (TLineTextsReader reader(record); reader.Next(entry); ++lines) {
        for (std::size_t k = 0; k < entry.places; ++k) {
            reader.NextStart();
        }
        placeCount += entry.places;
        owned += m_store.InBlock(entry.line) ? 0 : m_store.Text(entry.line).size();
        curStyleSize += m_store.Style(entry.line).size();
    }
    TLineTextsWriter current(m_store, owned, static_cast<std::size_t>(now));
    current.Reserve(lines, placeCount);
    std::string currentStyle;
    currentStyle.reserve(curStyleSize);
    std::vector<int> starts;
    std::size_t styleAt = 0;
    for (TLineTextsReader reader(record); reader.Next(entry);) {
        const int line = static_cast<int>(entry.line);
        const std::size_t li = entry.line;
        const std::string_view curStyle = m_store.Style(li);
        current.AddLine(li, curStyle.size(), entry.places);
        currentStyle.append(curStyle);
        starts.clear();
        for (std::size_t k = 0; k < entry.places; ++k) {
            // Where place k starts in the text put back, and in the current one.
            const std::size_t start = reader.NextStart();
            starts.push_back(static_cast<int>(start));
            current.AddStart(
                static_cast<std::size_t>(static_cast<long long>(start) + static_cast<long long>(k) * (now - back)));
        }
        // The positions move as the per-place route moves them: undo goes from
        // the last place to the first (current coordinates), redo from the
        // first to the last (coordinates of the text being put back).
        for (std::size_t step = 0; step < entry.places; ++step) {
            const std::size_t k = descending ? entry.places - 1 - step : step;
            const int at = descending ? starts[k] + static_cast<int>(k) * (now - back) : starts[k];
            ShiftPlace(line, at, now, back, columnar);
        }
        if (entry.styleLength > 0) {
            m_store.MutableStyle(li) = record.style.substr(styleAt, entry.styleLength);
        } else if (!curStyle.empty()) {
            m_store.Extra(li).style.clear();
        }
        m_store.SetBlockText(li, entry.text); // frees an extra left with nothing
        styleAt += entry.styleLength;
        ReparseEdited(line);
        AddChange(line, line, chTextChanged);
    }
    if (TUndoRecord* redo = AddUndo(TUndoKind::LineTexts, back, now, {}, std::move(currentStyle))) {
        current.Finish(*redo);
    }
    m_store.ReleaseUnusedBlocks();
}

} // namespace quillet
