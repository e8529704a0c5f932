#include "platform/ZeroedPages.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>

namespace quillet {
namespace {

struct TPair {
    std::uint32_t a;
    std::uint32_t b;
};

// Small arrays come from calloc, large ones from mapped pages: both read as
// zero until written, keep what is written and move without copying.
TEST(ZeroedArray, SmallAndMappedArraysStartZeroKeepWritesAndMove)
{
    for (const std::size_t count : {std::size_t{3}, std::size_t{1} << 20}) {
        SCOPED_TRACE(count);
        TZeroedArray<TPair> array(count);
        ASSERT_EQ(array.size(), count);
        EXPECT_EQ(array[0].a, 0u);
        EXPECT_EQ(array[count - 1].b, 0u);
        array[count - 1] = {7, 9};
        const TPair* data = array.data();
        TZeroedArray<TPair> moved(std::move(array));
        EXPECT_TRUE(array.empty());
        EXPECT_EQ(moved.data(), data);
        EXPECT_EQ(moved[count - 1].a, 7u);
        EXPECT_EQ(moved[count / 2].a, 0u);
        moved = TZeroedArray<TPair>();
        EXPECT_TRUE(moved.empty());
    }
}

} // namespace
} // namespace quillet
