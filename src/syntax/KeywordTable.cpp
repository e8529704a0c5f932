/*
 * Builds the keyword lookup table. Insert hashes a word into a power-of-two slot array with linear
 * probing and appends its text to the pool. Grow rehashes every occupied slot from that pool
 * whenever the table would pass half full. AppendFoldedUtf8 produces the folded keyword text that
 * case-insensitive blocks insert.
 */
#include "syntax/KeywordTable.h"

#include "core/Unicode.h"

namespace quillet {

void AppendFoldedUtf8(std::string_view text, std::string& out)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
            ++i;
            continue;
        }
        const TUtf8Char c = DecodeUtf8(text, i);
        if (c.valid) {
            AppendUtf8(out, FoldCase(c.code));
        } else {
            out += static_cast<char>(byte);
        }
        i += static_cast<std::size_t>(c.length);
    }
}

void TKeywordTable::Insert(std::string_view word, int set)
{
    if (Find(word) >= 0) {
        return;
    }
    // Keeps the table at most half full: with 32 words in 64 slots, the 33rd gives 66 > 64 and
    // doubles the table to 128, and an empty table grows to 64.
    if (2 * (m_count + 1) > m_slots.size()) {
        Grow();
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = Hash(word) & mask;
    while (m_slots[i].set >= 0) {
        i = (i + 1) & mask;
    }
    m_slots[i] = {static_cast<std::uint32_t>(m_pool.size()), static_cast<std::uint32_t>(word.size()), set};
    m_pool.append(word);
    ++m_count;
}

void TKeywordTable::Grow()
{
    std::vector<TSlot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : 2 * old.size(), TSlot{});
    const std::size_t mask = m_slots.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.set < 0) {
            continue;
        }
        // Slots hold no text, so each word is rehashed from its span of the pool.
        std::size_t i = Hash(std::string_view(m_pool).substr(slot.offset, slot.length)) & mask;
        while (m_slots[i].set >= 0) {
            i = (i + 1) & mask;
        }
        m_slots[i] = slot;
    }
}

} // namespace quillet
