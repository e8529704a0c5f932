/*
 * Stores each line's pair of highlighter states in one of two forms: two one-byte codes into a
 * table of distinct states, or full pairs once 256 codes are in use. CodeOf interns a state
 * through a 1024-slot open-addressed hash. Set creates the column on the first non-zero pair and
 * switches it to full pairs through Widen when a state cannot get a code. Zero, MoveGap and Grow
 * act on whichever array exists, so an empty column keeps reading zero.
 */
#include "text/LineStates.h"

#include "text/GapArray.h"

#include <algorithm>

namespace quillet {

int TLineStateColumn::CodeOf(std::uint32_t state)
{
    // State 0 needs no hashing because Set seeds m_table with it as code 0, so it never takes a
    // slot.
    if (state == 0) {
        return 0;
    }
    std::size_t slot = (state * 0x9E3779B1u) >> 22; // the top 10 bits: 0..kSlots-1
    // Linear probing stops at a free slot, which is 0. At most 255 non-zero states are ever
    // entered into 1024 slots, so a free slot is always reached.
    for (; m_slots[slot] != 0; slot = (slot + 1) % kSlots) {
        const int code = m_slots[slot] - 1;
        if (m_table[static_cast<std::size_t>(code)] == state) {
            return code;
        }
    }
    // Code 255 is the last one a TCodes byte can hold.
    if (m_table.size() == kMaxCodes) {
        return -1;
    }
    m_table.push_back(state);
    m_slots[slot] = static_cast<std::uint16_t>(m_table.size()); // code + 1
    return static_cast<int>(m_table.size()) - 1;
}

void TLineStateColumn::Set(std::size_t i, TLineStates states, std::size_t size)
{
    if (Empty()) {
        if (states.start == 0 && states.end == 0) {
            return;
        }
        m_codes = TZeroedArray<TCodes>(size);
        m_table.assign(1, 0);
        m_slots.fill(0);
    }
    if (Wide()) {
        m_wide[i] = states;
        return;
    }
    const int start = CodeOf(states.start);
    // If start got no code, end is not tried; either failure widens the whole column.
    const int end = start < 0 ? -1 : CodeOf(states.end);
    if (end < 0) {
        Widen();
        m_wide[i] = states;
        return;
    }
    m_codes[i] = {static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(end)};
}

void TLineStateColumn::Widen()
{
    TZeroedArray<TLineStates> wide(m_codes.size());
    for (std::size_t i = 0; i < m_codes.size(); ++i) {
        const TCodes c = m_codes[i];
        if (c.start != 0 || c.end != 0) { // zero elements stay unwritten pages
            wide[i] = {m_table[c.start], m_table[c.end]};
        }
    }
    m_wide.swap(wide);
    // Emptying m_codes makes Get, Zero and MoveGap use m_wide from now on.
    m_codes = {};
    m_table.clear();
}

void TLineStateColumn::Drop()
{
    m_codes = {};
    m_wide = {};
    m_table.clear();
}

void TLineStateColumn::Zero(std::size_t i, std::size_t count)
{
    if (!m_codes.empty()) {
        std::fill_n(&m_codes[i], count, TCodes{});
    } else if (!m_wide.empty()) {
        std::fill_n(&m_wide[i], count, TLineStates{});
    }
}

void TLineStateColumn::MoveGap(std::size_t gapStart, std::size_t gapEnd, std::size_t pos)
{
    if (!m_codes.empty()) {
        MoveGapOf(m_codes, gapStart, gapEnd, pos);
    } else if (!m_wide.empty()) {
        MoveGapOf(m_wide, gapStart, gapEnd, pos);
    }
}

void TLineStateColumn::Grow(std::size_t gapStart, std::size_t gapEnd, std::size_t newCap)
{
    if (!m_codes.empty()) {
        GrowGapOf(m_codes, gapStart, gapEnd, newCap);
    } else if (!m_wide.empty()) {
        GrowGapOf(m_wide, gapStart, gapEnd, newCap);
    }
}

} // namespace quillet
