/*
 * Maps cells to item chains through an open-addressed table, with the links held in arrays indexed
 * by id. insert claims a cell's slot and pushes the item at the front; erase finds the slot and
 * unlinks. Emptied slots stay claimed until reserve rebuilds the table.
 */
#include "vqmap/indexes/CellGrid.hpp"

#include <algorithm>
#include <bit>

namespace vqmap {

// The initial reserve allocates 16 slots, so even a look-up in an empty grid meets a free slot and
// ends.
CellGrid::CellGrid(double cell) : cell_(cell > 0 && std::isfinite(cell) ? cell : 1.0) { reserve(0); }

std::size_t CellGrid::claim(std::uint64_t key) {
    // Must come before hash, since a rebuild changes mask_.
    reserve(1);
    for (std::size_t slot = hash(key);; slot = (slot + 1) & mask_) {
        if (heads_[slot] == kFree) {
            keys_[slot] = key;
            heads_[slot] = kNone;
            ++claimed_;
            return slot;
        }
        if (keys_[slot] == key) return slot;
    }
}

void CellGrid::reserve(std::size_t cells) {
    if (!heads_.empty() && 2 * (claimed_ + cells) <= mask_ + 1) return;
    // Cells left empty are not carried over.
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> heads;
    keys.swap(keys_);
    heads.swap(heads_);
    std::size_t live = 0;
    for (const std::uint32_t head : heads) live += head < kFree && head != kNone ? 1 : 0;
    // With 8 of 16 slots claimed, a ninth cell forces a rebuild: 8 live cells give bit_ceil(18) =
    // 32 slots, but 3 live ones stay at 16.
    mask_ = std::bit_ceil(std::max<std::size_t>(2 * (live + cells), 16)) - 1;
    keys_.assign(mask_ + 1, 0);
    heads_.assign(mask_ + 1, kFree);
    claimed_ = live;
    for (std::size_t old = 0; old < heads.size(); ++old) {
        if (heads[old] >= kFree || heads[old] == kNone) continue;
        std::size_t slot = hash(keys[old]);
        while (heads_[slot] != kFree) slot = (slot + 1) & mask_;
        keys_[slot] = keys[old];
        heads_[slot] = heads[old];
    }
}

void CellGrid::insert(std::uint32_t id, double x, double y) {
    if (id >= next_.size()) {
        next_.resize(std::size_t{id} + 1, kNone);
        prev_.resize(std::size_t{id} + 1, kNone);
    }
    const std::size_t slot = claim(keyOf(cellOf(x), cellOf(y)));
    const std::uint32_t head = heads_[slot];
    next_[id] = head;
    prev_[id] = kNone;
    if (head != kNone) prev_[head] = id;
    heads_[slot] = id;
}

void CellGrid::erase(std::uint32_t id, double x, double y) {
    const std::size_t slot = find(keyOf(cellOf(x), cellOf(y)));
    if (slot != kNoSlot && id < next_.size()) unlink(id, slot);
}

void CellGrid::move(std::uint32_t id, double fromX, double fromY, double toX, double toY) {
    if (cellOf(fromX) == cellOf(toX) && cellOf(fromY) == cellOf(toY)) return;
    erase(id, fromX, fromY);
    insert(id, toX, toY);
}

void CellGrid::unlink(std::uint32_t id, std::size_t slot) {
    if (prev_[id] == kNone) {
        // Removing the last item leaves kNone, not kFree, so probes for keys stored further on
        // still pass this slot.
        heads_[slot] = next_[id];
    } else {
        next_[prev_[id]] = next_[id];
    }
    if (next_[id] != kNone) prev_[next_[id]] = prev_[id];
    next_[id] = prev_[id] = kNone;
}

}  // namespace vqmap
