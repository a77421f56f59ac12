/*
 * Checks the free list of ObjectPool: getObject() hands out a kept object or makes a new one, and
 * setObject() keeps a returned one while there is room. allocate() sets that room and fills it, so
 * a pool that never called it has a limit of 0 and keeps nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "vqmap/utils/ObjectPool.hpp"

namespace vqmap {
namespace {

struct Item {
    int value = 0;
};

TEST(ObjectPoolTest, EmptyPoolMakesFreshObjects) {
    ObjectPool<Item> pool;
    EXPECT_EQ(pool.getNodeLimit(), 0);
    EXPECT_EQ(pool.getNodeCount(), 0);
    auto a = pool.getObject();
    auto b = pool.getObject();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
}

TEST(ObjectPoolTest, WithoutAllocateNothingIsKept) {
    ObjectPool<Item> pool;
    auto a = pool.getObject();
    EXPECT_EQ(pool.setObject(a), a);
    EXPECT_EQ(pool.getNodeCount(), 0);
    // The test still holds a, so its address cannot be reused and a different pointer proves a
    // different object.
    EXPECT_NE(pool.getObject(), a);
}

TEST(ObjectPoolTest, GivesBackLastInFirstOut) {
    ObjectPool<Item> pool;
    // The list starts full with two objects. Both are taken out first, which makes room for a and
    // b to be kept.
    pool.allocate(2);
    auto a = pool.getObject();
    auto b = pool.getObject();
    EXPECT_EQ(pool.getNodeCount(), 0);
    pool.setObject(a);
    pool.setObject(b);
    EXPECT_EQ(pool.getNodeCount(), 2);
    EXPECT_EQ(pool.getObject(), b);
    EXPECT_EQ(pool.getObject(), a);
}

TEST(ObjectPoolTest, ObjectsBeyondTheLimitAreDropped) {
    ObjectPool<Item> pool;
    pool.allocate(1);
    auto kept = pool.getObject();
    auto extra = pool.getObject();  // fresh: the list was empty
    pool.setObject(kept);
    EXPECT_EQ(pool.setObject(extra), extra);  // returned to the caller, not kept
    EXPECT_EQ(pool.getNodeCount(), 1);
    EXPECT_EQ(pool.getObject(), kept);
    EXPECT_NE(pool.getObject(), extra);
}

TEST(ObjectPoolTest, AllocateReplacesTheFreeListWithFreshObjects) {
    ObjectPool<Item> pool;
    pool.allocate(3);
    auto old = pool.getObject();
    pool.setObject(old);
    pool.allocate(2);
    EXPECT_EQ(pool.getNodeLimit(), 2);
    EXPECT_EQ(pool.getNodeCount(), 2);
    // Two reads empty the new list, so neither of its objects is the old one.
    EXPECT_NE(pool.getObject(), old);
    EXPECT_NE(pool.getObject(), old);
}

TEST(ObjectPoolTest, FactoryMakesTheFreshObjects) {
    int made = 0;
    ObjectPool<Item> pool([&made] {
        auto item = std::make_shared<Item>();
        item->value = ++made;
        return item;
    });
    pool.allocate(2);
    EXPECT_EQ(made, 2);
    // These two take the objects numbered 1 and 2 that allocate() made. The list is then empty, so
    // the next call runs the factory again and gets 3.
    pool.getObject();
    pool.getObject();
    EXPECT_EQ(pool.getObject()->value, 3);
}

}  // namespace
}  // namespace vqmap
