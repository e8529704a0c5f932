/*
 * Checks how line characters are walked in both buffer modes: under a UTF-8 system code page a
 * whole valid sequence is one character and each broken byte is its own, while an 8-bit code page
 * makes every byte a single-cell character. Each test sets the code page through a guard that
 * restores the previous one when the test ends.
 */
#include "core/LineChars.h"

#include "core/CodePages.h"
#include "support/SystemCodePageGuard.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillet {
namespace {

using test::TSystemCodePageGuard;

// Character starts met walking forward and backward over a line.
std::vector<std::size_t> Forward(std::string_view line)
{
    std::vector<std::size_t> starts;
    // The loop ends only because NextLineChar moves past every position below the size.
    for (std::size_t pos = 0; pos < line.size(); pos = NextLineChar(line, pos)) {
        starts.push_back(pos);
    }
    return starts;
}

std::vector<std::size_t> Backward(std::string_view line)
{
    std::vector<std::size_t> starts;
    for (std::size_t pos = line.size(); pos > 0;) {
        pos = PrevLineChar(line, pos);
        // Inserting at the front keeps the starts ascending, so the result compares directly with
        // Forward.
        starts.insert(starts.begin(), pos);
    }
    return starts;
}

TEST(LineChars, Utf8ModeWalksWholeCharactersAndKeepsInvalidBytesSingle)
{
    TSystemCodePageGuard guard(kCpUtf8);
    ASSERT_TRUE(BufferIsUtf8());
    // a, ł (2 bytes), 漢 (3, wide), 😀 (4, wide), e + combining acute, a lone
    // continuation byte, a truncated 3-byte sequence at the end.
    const std::string line = "a\xC5\x82\xE6\xBC\xA2\xF0\x9F\x98\x80"
                             "e\xCC\x81\x80\xE6\xBC";
    // a takes byte 0, ł bytes 1–2, 漢 3–5 and the emoji 6–9; the truncated tail splits into single
    // bytes at 14 and 15.
    const std::vector<std::size_t> starts = {0, 1, 3, 6, 10, 11, 13, 14, 15};
    EXPECT_EQ(Forward(line), starts);
    EXPECT_EQ(Backward(line), starts);
    const int cells[] = {1, 1, 2, 2, 1, 0, 1, 1, 1};
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(LineCharAt(line, starts[i]).cells, cells[i]) << "character " << i;
    }
    EXPECT_EQ(LineCharAt(line, 1).code, U'ł');
    EXPECT_FALSE(LineCharAt(line, 13).valid);
    EXPECT_EQ(LineCharStart(line, 8), 6u) << "inside the emoji";
    EXPECT_EQ(LineCharAt(line, line.size()).length, 0);
}

TEST(LineChars, EightBitModeTakesEveryByteAsOneCell)
{
    TSystemCodePageGuard guard(kCpWindows1250);
    ASSERT_FALSE(BufferIsUtf8());
    const std::string line = "\xC5\x82z";
    EXPECT_EQ(Forward(line), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(Backward(line), (std::vector<std::size_t>{0, 1, 2}));
    const TLineChar c = LineCharAt(line, 0);
    EXPECT_EQ(c.code, 0xC5u);
    EXPECT_EQ(c.length, 1);
    EXPECT_EQ(c.cells, 1);
}

} // namespace
} // namespace quillet
