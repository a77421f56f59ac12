/*
 * Keeps tiles in a list ordered by last use and searched linearly from the front, where both a hit
 * and an insertion put their entry.
 */
#include "vqmap/layers/vector/DecodedTileCache.hpp"

#include <algorithm>

namespace vqmap {

std::shared_ptr<const VectorTile> DecodedTileCache::find(const std::string& address) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == address; });
    if (it == entries_.end()) return nullptr;
    // Relinks the node in place, copying neither the address nor the tile.
    entries_.splice(entries_.begin(), entries_, it);
    return entries_.front().second;
}

void DecodedTileCache::put(const std::string& address, std::shared_ptr<const VectorTile> tile) {
    if (capacity_ == 0 || !tile) return;
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == address; });
    // Erased first, so an address is held once and the size check below has at most one entry to
    // drop.
    if (it != entries_.end()) entries_.erase(it);
    entries_.emplace_front(address, std::move(tile));
    if (entries_.size() > capacity_) entries_.pop_back();
}

}  // namespace vqmap
