#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace quillet {

// Helpers for arrays of trivially copyable elements that keep a gap
// [gapStart, gapEnd) of unused elements where the next inserts go.

// Moves the gap to start at pos.
template <typename TBuf> void MoveGapOf(TBuf& buf, std::size_t gapStart, std::size_t gapEnd, std::size_t pos)
{
    using T = std::remove_reference_t<decltype(buf[0])>;
    if (pos < gapStart) {
        std::memmove(static_cast<void*>(&buf[pos + gapEnd - gapStart]), &buf[pos], (gapStart - pos) * sizeof(T));
    } else if (pos > gapStart) {
        std::memmove(static_cast<void*>(&buf[gapStart]), &buf[gapEnd], (pos - gapStart) * sizeof(T));
    }
}

// Copies the array into one of newCap elements whose gap ends where the same
// tail of elements begins.
template <typename TBuf> void GrowGapOf(TBuf& buf, std::size_t gapStart, std::size_t gapEnd, std::size_t newCap)
{
    using T = std::remove_reference_t<decltype(buf[0])>;
    TBuf grown(newCap);
    const std::size_t tail = buf.size() - gapEnd;
    if (gapStart) {
        std::memcpy(static_cast<void*>(grown.data()), buf.data(), gapStart * sizeof(T));
    }
    if (tail) {
        std::memcpy(static_cast<void*>(grown.data() + newCap - tail), buf.data() + gapEnd, tail * sizeof(T));
    }
    buf.swap(grown);
}

} // namespace quillet
