#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <utility>

namespace vqmap {

struct VectorTile;

// The last few decoded tiles by address, so that the cells drawn from one tile (all the cells past
// the source's last level that share an ancestor, a cell drawn again at another ratio) fetch and
// decode it once. Least recently used go first. UI thread only; the tiles are immutable and may
// be read by any number of jobs at once.
class DecodedTileCache {
public:
    static constexpr std::size_t kDefaultCapacity = 8;  // a decoded city tile is under 1 MiB

    explicit DecodedTileCache(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    // The tile decoded from the address, or null; a hit becomes the most recent.
    std::shared_ptr<const VectorTile> find(const std::string& address);
    void put(const std::string& address, std::shared_ptr<const VectorTile> tile);
    std::size_t size() const { return entries_.size(); }

private:
    std::size_t capacity_;
    std::list<std::pair<std::string, std::shared_ptr<const VectorTile>>> entries_;  // most recent first
};

}  // namespace vqmap
