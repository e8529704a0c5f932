#pragma once

#include <cstddef>
#include <cstdint>

namespace quillet {

// Tables written by scripts/gen-unicode-tables.py (UnicodeTable.cpp); read them
// through Unicode.h.

// Properties shared by many code points. The deltas add to the code point.
struct TUnicodeRecord {
    std::uint8_t category; // a TCharCategory
    std::uint8_t width; // display cells: 0, 1 or 2
    std::int32_t upperDelta;
    std::int32_t lowerDelta;
    std::int32_t foldDelta;
};

// A code point with diacritics and the letter it is written on.
struct TBaseLetter {
    char32_t code;
    char32_t base;
};

// Code points per block of the second stage.
inline constexpr int kUnicodeShift = 7;

extern const TUnicodeRecord kUnicodeRecords[];
// Block number of each block of code points (code point >> kUnicodeShift).
extern const std::uint16_t kUnicodeStage1[];
// Record index of each code point, blocks of 1 << kUnicodeShift.
extern const std::uint8_t kUnicodeStage2[];
// Sorted by code.
extern const TBaseLetter kBaseLetters[];
extern const std::size_t kBaseLetterCount;

} // namespace quillet
