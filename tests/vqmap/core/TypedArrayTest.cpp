/*
 * Checks how a list of numbers grows: writing at an index equal to the count appends, below it
 * overwrites, and beyond it throws without changing the list.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "vqmap/core/TypedArray.hpp"

namespace vqmap {
namespace {

TEST(TypedArray, SetAtCountAppendsAndPushReturnsTheNewCount) {
    TypedArray<double> list;
    EXPECT_EQ(list.get_length(), 0u);
    list.set(0, 1.5);
    EXPECT_EQ(list.getCount(), 1u);
    EXPECT_EQ(list.push(2.5), 2u);
    EXPECT_EQ(list.get_length(), 2u);
    list.set(0, 7);  // overwrite in place
    EXPECT_EQ(list.vector, (std::vector<double>{7, 2.5}));
}

TEST(TypedArray, IndexBeyondTheCountIsRefusedAndLeavesTheListAlone) {
    auto list = TypedArray<double>::ofArray({1, 2});
    EXPECT_THROW(list.set(3, 9), std::out_of_range);
    // Reading is stricter than writing: index 2 equals the count, where set would append but get
    // has nothing to return.
    EXPECT_THROW((void)list.get(2), std::out_of_range);
    EXPECT_EQ(list.vector, (std::vector<double>{1, 2}));
}

TEST(TypedArray, OfArrayKeepsTheOrder) {
    const auto list = TypedArray<double>::ofArray({3, 1, 2});
    ASSERT_EQ(list.getCount(), 3u);
    EXPECT_EQ(list.get(0), 3);
    EXPECT_EQ(list.get(1), 1);
    EXPECT_EQ(list.get(2), 2);
}

}  // namespace
}  // namespace vqmap
