/*
 * Checks CellGrid against a plain list of items that mirrors each change made to the grid. Random
 * inserts, erases and moves are applied to both, and lookups around random places are then
 * compared with a direct scan of the list. A second test uses coordinates that no ordinary cell
 * number can hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "vqmap/indexes/CellGrid.hpp"

namespace vqmap {
namespace {

// The index in the vector is the id in the grid. Erased items stay in the list with `in` false, so
// ids keep their meaning and a lookup can prove them gone.
struct Item {
    double x, y;
    bool in;
};

// Ids found around (x, y), checked to be in the grid and to include all within one cell size.
void expectAround(const CellGrid& grid, const std::vector<Item>& items, double cell, double x, double y) {
    // A multiset, so that an id reported twice is caught.
    std::multiset<std::uint32_t> found;
    grid.around(x, y, [&found](std::uint32_t id) { found.insert(id); });
    for (std::uint32_t id = 0; id < items.size(); ++id) {
        const Item& item = items[id];
        // Nearness is a square, judged per axis. A NaN coordinate makes it false, which leaves
        // such an item to the looser check.
        const bool near = std::abs(item.x - x) <= cell && std::abs(item.y - y) <= cell;
        if (!item.in) {
            EXPECT_EQ(found.count(id), 0u) << "id " << id;
        } else if (near) {
            EXPECT_EQ(found.count(id), 1u) << "id " << id;
        } else {
            // The grid may report items farther off than one cell, but none twice.
            EXPECT_LE(found.count(id), 1u) << "id " << id;
        }
    }
}

TEST(CellGridTest, AroundFindsWhatLiesWithinACellThroughInsertsErasesMovesAndGrowth) {
    constexpr double kCell = 10;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(-200, 200), coin(0, 1);
    CellGrid grid(kCell);
    std::vector<Item> items;
    // Filled in bulk, then changed one by one well past the first table size.
    for (int i = 0; i < 50; ++i) items.push_back({place(random), place(random), true});
    grid.fill(50, [&items](std::uint32_t i) { return std::pair{items[i].x, items[i].y}; });
    for (int step = 0; step < 3000; ++step) {
        const double pick = coin(random);
        // The coin stays below 1, so truncation gives an index from 0 to size - 1.
        auto id = static_cast<std::uint32_t>(coin(random) * static_cast<double>(items.size()));
        // The reference dies when push_back reallocates, so the insert branch must not use `item`
        // afterwards.
        Item& item = items[id];
        if (pick < 0.3) {
            items.push_back({place(random), place(random), true});
            grid.insert(static_cast<std::uint32_t>(items.size() - 1), items.back().x, items.back().y);
        } else if (pick < 0.5 && item.in) {
            // Erase and move are given the position the grid last knew; the list is updated only
            // after the call.
            grid.erase(id, item.x, item.y);
            item.in = false;
        } else if (item.in) {
            const double x = place(random), y = place(random);
            grid.move(id, item.x, item.y, x, y);
            item.x = x, item.y = y;
        }
        if (step % 500 == 0) expectAround(grid, items, kCell, place(random), place(random));
    }
    for (int probe = 0; probe < 40; ++probe) expectAround(grid, items, kCell, place(random), place(random));
}

TEST(CellGridTest, PositionsFarOffOrNotANumberFallInEdgeCells) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), huge = 1e300;
    const std::vector<Item> items{{nan, 0, true}, {huge, -huge, true}, {3, 4, true}};
    CellGrid grid(0.5);
    for (std::uint32_t id = 0; id < items.size(); ++id) grid.insert(id, items[id].x, items[id].y);
    expectAround(grid, items, 0.5, 3, 4);
    std::set<std::uint32_t> found;
    grid.around(huge, -huge, [&found](std::uint32_t id) { found.insert(id); });
    EXPECT_EQ(found.count(1), 1u);
    // NaN equals nothing, itself included, so this erase works only if NaN leads to the same cell
    // each time. The lookup after it would report id 0 otherwise.
    grid.erase(0, nan, 0);
    grid.around(nan, 0, [](std::uint32_t id) { EXPECT_NE(id, 0u); });
}

}  // namespace
}  // namespace vqmap
