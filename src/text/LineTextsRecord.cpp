/*
 * Packs a replace-all's line texts into an undo record as variable-length integers and reads them
 * back in order. Each line stores its index as a delta from the previous line, then its text
 * length, style length and place count. A non-empty text adds the signed distance from where the
 * previous non-empty text ended. Each place start follows as a delta from the previous place's
 * end. Writer and reader keep the same running line, text end and next start, so lines must be
 * read in order, each with its places, through NextStart.
 */
#include "text/LineTextsRecord.h"

#include "text/Varint.h"

#include <cstring>

namespace quillet {

namespace {

using varint::PutSigned;
using varint::PutUnsigned;

std::int64_t Difference(std::uintptr_t to, std::uintptr_t from)
{
    // The unsigned subtraction wraps, and the conversion turns it negative when to lies before
    // from: to 100, from 130 give -30.
    return static_cast<std::int64_t>(to - from);
}

} // namespace

TLineTextsWriter::TLineTextsWriter(const TLineStore& store, std::size_t ownedBytes, std::size_t placeLength)
    : m_store(store)
    , m_placeLength(placeLength)
{
    // The caller gives the total length of the owned texts, so the copies below fill this one
    // buffer.
    if (ownedBytes > 0) {
        m_owned = std::shared_ptr<char[]>(new char[ownedBytes]);
    }
}

void TLineTextsWriter::KeepBlockOf(const char* p)
{
    // Consecutive lines mostly lie in the same block, so the last one kept is checked first.
    if (!m_blocks.empty() && m_blocks.back().Holds(p)) {
        return;
    }
    for (const TTextBlock& kept : m_blocks) {
        if (kept.Holds(p)) {
            return;
        }
    }
    if (const TTextBlock* block = m_store.BlockOf(p)) {
        m_blocks.push_back(*block);
    }
}

void TLineTextsWriter::AddLine(std::size_t line, std::size_t styleLength, std::size_t places)
{
    std::string_view text = m_store.Text(line);
    if (!text.empty() && !m_store.InBlock(line)) {
        char* copy = m_owned.get() + m_ownedUsed;
        std::memcpy(copy, text.data(), text.size());
        m_ownedUsed += text.size();
        text = std::string_view(copy, text.size());
    } else if (!text.empty()) {
        KeepBlockOf(text.data());
    }
    PutUnsigned(m_packed, line - m_line);
    PutUnsigned(m_packed, text.size());
    PutUnsigned(m_packed, styleLength);
    PutUnsigned(m_packed, places);
    if (!text.empty()) {
        const auto at = reinterpret_cast<std::uintptr_t>(text.data());
        // Adjacent lines of a block give small deltas: a text starting one newline after the
        // previous end writes 1.
        PutSigned(m_packed, Difference(at, m_textEnd));
        m_textEnd = at + text.size();
    }
    m_line = line;
    // Place starts restart from zero for each line.
    m_nextStart = 0;
}

void TLineTextsWriter::AddStart(std::size_t start)
{
    // For example, a start of 10 after a start of 3 with placeLength 4 writes 10 - 7 = 3.
    PutSigned(m_packed, static_cast<std::int64_t>(start) - static_cast<std::int64_t>(m_nextStart));
    m_nextStart = start + m_placeLength;
}

void TLineTextsWriter::Finish(TUndoRecord& record)
{
    if (m_ownedUsed > 0) {
        // The owned copies become one of the record's blocks, so every entry's span lies in a
        // block the record holds.
        m_blocks.push_back({std::move(m_owned), m_ownedUsed});
    }
    record.text = std::move(m_packed);
    record.blocks = std::move(m_blocks);
}

TLineTextsReader::TLineTextsReader(const TUndoRecord& record)
    : m_packed(record.text)
    , m_placeLength(static_cast<std::size_t>(record.b))
{
}

std::uint64_t TLineTextsReader::Unsigned()
{
    return varint::GetUnsigned(m_packed, m_at);
}

std::int64_t TLineTextsReader::Signed()
{
    return varint::GetSigned(m_packed, m_at);
}

bool TLineTextsReader::Next(TLineTextsEntry& entry)
{
    if (m_at >= m_packed.size()) {
        return false;
    }
    m_line += static_cast<std::size_t>(Unsigned());
    const auto length = static_cast<std::size_t>(Unsigned());
    entry.line = m_line;
    entry.styleLength = static_cast<std::size_t>(Unsigned());
    entry.places = static_cast<std::size_t>(Unsigned());
    entry.text = {};
    if (length > 0) {
        // The delta from the writer's running text end gives back the text's original address.
        const std::uintptr_t at = m_textEnd + static_cast<std::uintptr_t>(Signed());
        entry.text = std::string_view(reinterpret_cast<const char*>(at), length);
        m_textEnd = at + length;
    }
    m_nextStart = 0;
    return true;
}

std::size_t TLineTextsReader::NextStart()
{
    const auto start = static_cast<std::size_t>(static_cast<std::int64_t>(m_nextStart) + Signed());
    m_nextStart = start + m_placeLength;
    return start;
}

} // namespace quillet
