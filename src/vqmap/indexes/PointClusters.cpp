#include "vqmap/indexes/PointClusters.hpp"

#include <bit>
#include <cmath>

namespace vqmap {

// Items of one level bucketed by cells of the radius: open addressing from cell to the first item,
// then a chain through next. Cells are (floor(x / cell), floor(y / cell)).
class PointClusters::Grid {
public:
    Grid(const std::vector<Cluster>& items, double cell) : items_(items), cell_(cell) {
        const std::size_t n = items.size();
        mask_ = std::bit_ceil(std::max<std::size_t>(2 * n, 16)) - 1;
        keys_.assign(mask_ + 1, 0);
        heads_.assign(mask_ + 1, kNone);
        next_.assign(n, kNone);
        for (std::size_t i = n; i-- > 0;) {
            const std::size_t slot = find(keyOf(cellOf(items[i].x), cellOf(items[i].y)));
            next_[i] = heads_[slot];
            heads_[slot] = static_cast<std::uint32_t>(i);
        }
    }

    // Calls visit(j) for each item in the 3 x 3 cells around (x, y).
    template <typename Visit>
    void around(double x, double y, Visit&& visit) const {
        const std::int64_t cx = cellOf(x), cy = cellOf(y);
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                const std::uint64_t key = keyOf(cx + dx, cy + dy);
                for (std::size_t slot = hash(key);; slot = (slot + 1) & mask_) {
                    if (heads_[slot] == kNone) break;
                    if (keys_[slot] != key) continue;
                    for (std::uint32_t j = heads_[slot]; j != kNone; j = next_[j]) visit(j);
                    break;
                }
            }
        }
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    std::int64_t cellOf(double v) const { return static_cast<std::int64_t>(std::floor(v / cell_)); }
    static std::uint64_t keyOf(std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xFFFFFFFFu);
    }
    std::size_t hash(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 17) & mask_;
    }
    // The slot of the key, claimed when it is new.
    std::size_t find(std::uint64_t key) {
        for (std::size_t slot = hash(key);; slot = (slot + 1) & mask_) {
            if (heads_[slot] == kNone) {
                keys_[slot] = key;
                return slot;
            }
            if (keys_[slot] == key) return slot;
        }
    }

    const std::vector<Cluster>& items_;
    double cell_;
    std::size_t mask_ = 0;
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> heads_;
    std::vector<std::uint32_t> next_;
};

void PointClusters::build(std::span<const Point> points, std::span<const double> resolutions, double radiusPixels) {
    levels_.assign(resolutions.size() + 1, {});
    childLists_.assign(resolutions.size(), {});
    auto& leaves = levels_.back();
    leaves.reserve(points.size());
    for (const Point& p : points) leaves.push_back(Cluster{p.x, p.y, 1, 0, 0});
    for (std::size_t level = resolutions.size(); level-- > 0;) clusterLevel(level, radiusPixels * resolutions[level]);
}

void PointClusters::clusterLevel(std::size_t level, double radius) {
    const std::vector<Cluster>& items = levels_[level + 1];
    std::vector<Cluster>& out = levels_[level];
    std::vector<std::uint32_t>& childList = childLists_[level];
    out.reserve(items.size() / 2);
    childList.reserve(items.size());
    // A radius that is not a positive number clusters nothing: every item passes up.
    const bool clusters = radius > 0 && std::isfinite(radius);
    const Grid grid(items, clusters ? radius : 1.0);
    std::vector<bool> taken(items.size(), false);
    const double r2 = radius * radius;
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        if (taken[i]) continue;
        taken[i] = true;
        const Cluster& seed = items[i];
        const auto first = static_cast<std::uint32_t>(childList.size());
        childList.push_back(i);
        double sx = seed.x * seed.count, sy = seed.y * seed.count;
        std::uint32_t count = seed.count;
        if (clusters) {
            grid.around(seed.x, seed.y, [&](std::uint32_t j) {
                if (taken[j]) return;
                const double dx = items[j].x - seed.x, dy = items[j].y - seed.y;
                if (dx * dx + dy * dy > r2) return;
                taken[j] = true;
                childList.push_back(j);
                sx += items[j].x * items[j].count;
                sy += items[j].y * items[j].count;
                count += items[j].count;
            });
        }
        const auto childCount = static_cast<std::uint32_t>(childList.size()) - first;
        if (childCount == 1) {
            out.push_back(Cluster{seed.x, seed.y, seed.count, first, 1});
        } else {
            out.push_back(Cluster{sx / count, sy / count, count, first, childCount});
        }
    }
}

std::span<const PointClusters::Cluster> PointClusters::level(int level) const {
    if (level < 0 || level >= static_cast<int>(levels_.size())) return {};
    return levels_[static_cast<std::size_t>(level)];
}

std::span<const std::uint32_t> PointClusters::children(int level, std::uint32_t index) const {
    if (level < 0 || level >= levelCount() || index >= levels_[static_cast<std::size_t>(level)].size()) return {};
    const Cluster& c = levels_[static_cast<std::size_t>(level)][index];
    return std::span<const std::uint32_t>(childLists_[static_cast<std::size_t>(level)])
        .subspan(c.children, c.childCount);
}

int PointClusters::splitLevel(int level, std::uint32_t index) const {
    for (int at = level; at < levelCount(); ++at) {
        const auto below = children(at, index);
        if (below.size() != 1) return below.size() > 1 && at + 1 < levelCount() ? at + 1 : -1;
        index = below[0];
    }
    return -1;
}

void PointClusters::members(int level, std::uint32_t index, std::vector<std::uint32_t>& out) const {
    if (level == levelCount()) {
        if (index < levels_.back().size()) out.push_back(index);
        return;
    }
    for (const std::uint32_t child : children(level, index)) members(level + 1, child, out);
}

}  // namespace vqmap
