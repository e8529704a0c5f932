#pragma once

// Variable-length integers: seven bits per byte, low bits first, so that
// small values take one byte. Signed values are folded so that small
// negative ones are small too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::varint {

inline void PutUnsigned(std::string& out, std::uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(static_cast<char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

inline void PutSigned(std::string& out, std::int64_t v)
{
    PutUnsigned(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

// Reads the value at in[at] and moves at behind it; a cut-off value reads as
// far as it goes.
inline std::uint64_t GetUnsigned(std::string_view in, std::size_t& at)
{
    std::uint64_t v = 0;
    for (int shift = 0; at < in.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(in[at++]);
        v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if (byte < 0x80) {
            break;
        }
    }
    return v;
}

inline std::int64_t GetSigned(std::string_view in, std::size_t& at)
{
    const std::uint64_t v = GetUnsigned(in, at);
    return static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1));
}

} // namespace quillet::varint
