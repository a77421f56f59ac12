#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vqmap {

// Items (ids 0, 1, ...) bucketed by square cells of one size, for "what lies within a cell's
// size of this point" in a 3 x 3 look-up: cells are (floor(x / cell), floor(y / cell)), found by
// open addressing from the cell to the first item, then a doubly linked chain through the items,
// so an item is put in, taken out or moved in O(1). The caller keeps each item's position: erase
// and move take the position the item was put in at, which picks its cell.
//
// Cells far off wrap onto near ones (32 bits a column and a row), and a position that is not a
// number falls in an edge cell: either only adds candidates, which a caller's distance test drops.
class CellGrid {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // A cell that is not a positive number is taken as 1.
    explicit CellGrid(double cell = 1.0);

    // Puts ids [0, count) in, each at position(i) -> {x, y}; a cell's chain then lists them in
    // ascending id, which greedy passes rely on to visit neighbours in input order.
    template <typename Position>
    void fill(std::uint32_t count, Position&& position) {
        reserve(count);
        for (std::uint32_t i = count; i-- > 0;) {
            const auto [x, y] = position(i);
            insert(i, x, y);
        }
    }

    // At the front of its cell's chain.
    void insert(std::uint32_t id, double x, double y);
    void erase(std::uint32_t id, double x, double y);
    // From the cell of (fromX, fromY) to that of (toX, toY); nothing when both are one cell.
    void move(std::uint32_t id, double fromX, double fromY, double toX, double toY);

    // Calls visit(id) for each item in the 3 x 3 cells around (x, y): every item within one cell
    // size of it, and some beyond.
    template <typename Visit>
    void around(double x, double y, Visit&& visit) const {
        const std::int64_t cx = cellOf(x), cy = cellOf(y);
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                const std::size_t slot = find(keyOf(cx + dx, cy + dy));
                if (slot == kNoSlot) continue;
                for (std::uint32_t j = heads_[slot]; j != kNone; j = next_[j]) visit(j);
            }
        }
    }

private:
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    static constexpr std::uint32_t kFree = 0xFFFFFFFE;  // a slot never claimed, ending a probe

    std::int64_t cellOf(double v) const {
        // Far off (or not a number): an edge cell, so the cast stays defined.
        constexpr double kEdge = 4611686018427387904.0;  // 2^62
        double q = std::floor(v / cell_);
        if (!(q > -kEdge)) q = -kEdge;
        if (q > kEdge) q = kEdge;
        return static_cast<std::int64_t>(q);
    }
    static std::uint64_t keyOf(std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xFFFFFFFFu);
    }
    std::size_t hash(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 17) & mask_;
    }
    // The slot of the key, or kNoSlot.
    std::size_t find(std::uint64_t key) const {
        for (std::size_t slot = hash(key);; slot = (slot + 1) & mask_) {
            if (heads_[slot] == kFree) return kNoSlot;
            if (keys_[slot] == key) return slot;
        }
    }
    // The slot of the key, claimed when it is new (the table grows first when half full).
    std::size_t claim(std::uint64_t key);
    // Room for `cells` claimed cells at most half full, keeping what is in.
    void reserve(std::size_t cells);
    void unlink(std::uint32_t id, std::size_t slot);

    double cell_;
    std::size_t mask_ = 0;
    std::size_t claimed_ = 0;  // slots holding a key, emptied ones included (dropped when the table grows)
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> heads_;  // kFree, kNone (claimed, empty) or the first item
    std::vector<std::uint32_t> next_, prev_;
};

}  // namespace vqmap
