#pragma once

#include "platform/ZeroedPages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillet {

// The highlighter states of one line: the state it was coloured from and the
// state at its end.
struct TLineStates {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// The states of every line of a gap array of lines, indexed like it and kept
// in step with its gap by the owner. A highlighter uses few distinct states
// (a few dozen for a large C++ file), so a line keeps two one-byte codes into
// a table of the distinct states seen, a quarter of the full pair. The 256th
// distinct state switches the column to full pairs until it is dropped.
// Empty until the first non-zero pair is set; an empty column reads zero.
class TLineStateColumn {
public:
    bool Empty() const { return m_codes.empty() && m_wide.empty(); }
    bool Wide() const { return !m_wide.empty(); }

    TLineStates Get(std::size_t i) const
    {
        if (!m_codes.empty()) {
            const TCodes c = m_codes[i];
            return {m_table[c.start], m_table[c.end]};
        }
        return m_wide.empty() ? TLineStates{} : m_wide[i];
    }
    // Sets element i; the first non-zero pair creates the column with size
    // elements, all zero.
    void Set(std::size_t i, TLineStates states, std::size_t size);
    // Frees the column and its table of states.
    void Drop();
    // Zeroes count elements from i.
    void Zero(std::size_t i, std::size_t count);
    void MoveGap(std::size_t gapStart, std::size_t gapEnd, std::size_t pos);
    void Grow(std::size_t gapStart, std::size_t gapEnd, std::size_t newCap);

private:
    struct TCodes {
        std::uint8_t start = 0;
        std::uint8_t end = 0;
    };
    static constexpr std::size_t kMaxCodes = 256;
    static constexpr std::size_t kSlots = 1024; // open addressing, at most a quarter full

    // The code of state, added to the table when new; -1 when the table is full.
    int CodeOf(std::uint32_t state);
    void Widen();

    TZeroedArray<TCodes> m_codes;
    TZeroedArray<TLineStates> m_wide;
    std::vector<std::uint32_t> m_table; // code -> state; code 0 is state 0
    std::array<std::uint16_t, kSlots> m_slots{}; // hash slot -> code + 1, 0 when free
};

} // namespace quillet
