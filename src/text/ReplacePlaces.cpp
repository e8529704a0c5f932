/*
 * Packs each line's places into one varint string: the line as its gap from the previous line
 * added (the first as its own number), then the count, then each start as its distance from the
 * previous place's end. TReader undoes these deltas in the same order.
 */
#include "text/ReplacePlaces.h"

#include "text/Varint.h"

namespace quillet {

void TReplacePlaces::AddLine(std::size_t line, const std::vector<std::size_t>& starts)
{
    // Lines without places write nothing, so every stored record holds at least one start.
    if (starts.empty()) {
        return;
    }
    if (m_places == 0) {
        m_firstLine = line;
    }
    varint::PutUnsigned(m_packed, line - (m_places == 0 ? 0 : m_line));
    varint::PutUnsigned(m_packed, starts.size());
    std::size_t end = 0;
    for (const std::size_t start : starts) {
        // Starts must be at least length apart or this difference wraps: with length 3, starts 2
        // and 7 are stored as 2 and 2.
        varint::PutUnsigned(m_packed, start - end);
        end = start + m_length;
    }
    m_line = line;
    m_places += starts.size();
}

bool TReplacePlaces::TReader::Next(std::size_t& line, std::vector<std::size_t>& starts)
{
    const std::string_view packed = m_places.m_packed;
    if (m_at >= packed.size()) {
        return false;
    }
    // m_line starts at 0, so the first record's delta is already the absolute line number.
    m_line += static_cast<std::size_t>(varint::GetUnsigned(packed, m_at));
    line = m_line;
    const auto count = static_cast<std::size_t>(varint::GetUnsigned(packed, m_at));
    starts.clear();
    std::size_t end = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t start = end + static_cast<std::size_t>(varint::GetUnsigned(packed, m_at));
        starts.push_back(start);
        end = start + m_places.m_length;
    }
    return true;
}

} // namespace quillet
