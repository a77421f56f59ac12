/*
 * Groups points into a ladder of cluster levels and keeps it current as single points come and go.
 * A build fixes the radii, then works from the leaves upwards, each level reading the grid the one
 * below has just filled. An add or remove climbs from one leaf, changing links and slots until it
 * meets a cluster shared with other points, and gain or lose then corrects counts and centres from
 * there to level 0. Above the leaves, a cluster, its links and its grid entry describe one slot,
 * so a change has to keep the three in step.
 */
#include "vqmap/indexes/PointClusters.hpp"

#include <algorithm>
#include <cmath>

namespace vqmap {

void PointClusters::build(std::span<const Point> points, std::span<const double> resolutions, double radiusPixels) {
    const std::size_t top = resolutions.size();
    levels_.clear();
    levels_.resize(top + 1);
    for (std::size_t level = 0; level < top; ++level) {
        // A radius that is not a positive number takes nothing in: every item passes up.
        const double radius = radiusPixels * resolutions[level];
        levels_[level].radius = radius > 0 && std::isfinite(radius) ? radius : 0;
    }
    // A level's grid serves look-ups within its own radius (updates) and the coarser one's (build).
    for (std::size_t level = 0; level <= top; ++level) {
        // Needs all the radii, hence the separate loop. With radiusPixels 40 and resolutions {4,
        // 2} the radii are 160, 80 and, for the leaves, 0; the grids get 160, 160 and 80.
        const double coarser = level > 0 ? levels_[level - 1].radius : 0;
        levels_[level].grid = CellGrid(std::max(levels_[level].radius, coarser));
    }
    Level& leaves = levels_[top];
    leaves.clusters.reserve(points.size());
    for (const Point& p : points) leaves.clusters.push_back(Cluster{p.x, p.y, 1, kNone});
    leaves.links.assign(points.size(), Links{});
    live_ = points.size();
    // The leaf level only fills its grid. Each later round clusters from the grid filled in the
    // round before, so the order cannot be turned round.
    for (std::size_t level = top + 1; level-- > 0;) {
        if (level < top) clusterLevel(level);
        const auto& clusters = levels_[level].clusters;
        levels_[level].grid.fill(static_cast<std::uint32_t>(clusters.size()), [&clusters](std::uint32_t i) {
            return std::pair{clusters[i].x, clusters[i].y};
        });
    }
    leaves.grid = CellGrid();  // updates look up clusters only
}

// Expects the level below to have a filled grid, one Links per cluster and no parents set.
// Afterwards every item there has a parent, and its siblings are chained in the order they were
// taken.
void PointClusters::clusterLevel(std::size_t level) {
    Level& below = levels_[level + 1];
    Level& here = levels_[level];
    std::vector<Cluster>& items = below.clusters;
    std::vector<Links>& siblings = below.links;
    here.clusters.reserve(items.size() / 2);
    here.links.reserve(items.size() / 2);
    const double radius = here.radius, r2 = radius * radius;
    // An item is taken once it has a parent.
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        if (items[i].parent != kNone) continue;
        const auto index = static_cast<std::uint32_t>(here.clusters.size());
        const Cluster seed = items[i];
        // Set before the look-up, so that the callback passes over the seed itself instead of
        // counting it twice.
        items[i].parent = index;
        std::uint32_t last = i, childCount = 1, count = seed.count;
        double sx = seed.x * seed.count, sy = seed.y * seed.count;
        // With radius 0 the distance test would still let items at the very same place join, as 0
        // is not more than 0.
        if (radius > 0) {
            below.grid.around(seed.x, seed.y, [&](std::uint32_t j) {
                Cluster& item = items[j];
                if (item.parent != kNone) return;
                // Measured from the seed, not from the centre as it shifts. With radius 10 and
                // items at 0, 10 and 14, the first takes the second; 14 starts its own cluster,
                // though it is only 9 from the new centre 5.
                const double dx = item.x - seed.x, dy = item.y - seed.y;
                if (dx * dx + dy * dy > r2) return;
                item.parent = index;
                siblings[last].next = j;
                siblings[j].prev = last;
                last = j;
                ++childCount;
                sx += item.x * item.count;
                sy += item.y * item.count;
                count += item.count;
            });
        }
        if (childCount == 1) {
            // The seed's centre is copied, since multiplying by the count and dividing again could
            // change its last digits.
            here.clusters.push_back(Cluster{seed.x, seed.y, seed.count, kNone});
        } else {
            // A seed at 0 with count 3 and an item at 8 with count 1 give 8 / 4 = 2.
            here.clusters.push_back(Cluster{sx / count, sy / count, count, kNone});
        }
        here.links.push_back(Links{i, childCount, kNone, kNone});
    }
}

// With no cluster levels the loop does not run and the leaf stays without a parent. If no level
// has a cluster near enough, the chain ends in a new cluster at level 0.
std::uint32_t PointClusters::add(Point point) {
    const auto top = static_cast<std::size_t>(levelCount());
    std::uint32_t item = allocate(top, Cluster{point.x, point.y, 1, kNone});
    const std::uint32_t leaf = item;
    ++live_;
    // Up from the finest level until a cluster takes the new item in; below that, clusters of one.
    for (std::size_t level = top; level-- > 0;) {
        Level& here = levels_[level];
        const std::uint32_t home = nearest(here, point.x, point.y);
        if (home != kNone) {
            link(level, home, item);
            // The clusters of one made further down already count the point, so only home and its
            // ancestors gain it.
            gain(level, home, point);
            return leaf;
        }
        const std::uint32_t own = allocate(level, Cluster{point.x, point.y, 1, kNone});
        link(level, own, item);
        here.grid.insert(own, point.x, point.y);
        item = own;
    }
    return leaf;
}

bool PointClusters::remove(std::uint32_t leaf) {
    const auto top = static_cast<std::size_t>(levelCount());
    if (!live(static_cast<int>(top), leaf)) return false;
    // Copied, because release wipes the slot while lose still needs the position.
    const Point point{levels_[top].clusters[leaf].x, levels_[top].clusters[leaf].y};
    --live_;
    // Up the chain, dropping the clusters that held only this point, to the first that keeps others.
    std::uint32_t item = leaf;
    for (std::size_t level = top; level > 0; --level) {
        // Read first: unlink clears the child's parent.
        const std::uint32_t up = levels_[level].clusters[item].parent;
        unlink(level - 1, up, item);
        release(level, item);
        Level& above = levels_[level - 1];
        const Cluster& cluster = above.clusters[up];
        // The count still includes the point, so 1 means that nothing else is left here.
        if (cluster.count > 1) {
            lose(level - 1, up, point);
            return true;
        }
        // The grid entry goes while the slot still has its centre; the release in the next round,
        // or after the loop, zeroes it.
        above.grid.erase(up, cluster.x, cluster.y);
        item = up;
    }
    release(0, item);
    return true;
}

// A level out of range gives an empty span, so any index there is simply not live.
bool PointClusters::live(int level, std::uint32_t index) const {
    const auto clusters = this->level(level);
    return index < clusters.size() && clusters[index].count > 0;
}

// Clusters and links grow together, so one index serves both. Growing may move them: hold no
// reference to a cluster across this call. Linking and the grid entry are left to the caller.
std::uint32_t PointClusters::allocate(std::size_t level, Cluster cluster) {
    Level& here = levels_[level];
    if (here.free.empty()) {
        here.clusters.push_back(cluster);
        here.links.emplace_back();
        return static_cast<std::uint32_t>(here.clusters.size() - 1);
    }
    const std::uint32_t index = here.free.back();
    here.free.pop_back();
    here.clusters[index] = cluster;
    here.links[index] = Links{};
    return index;
}

// The slot must be out of its parent's list first, and out of the grid if it is a cluster, or both
// would lead to a slot that a later add reuses.
void PointClusters::release(std::size_t level, std::uint32_t index) {
    Level& here = levels_[level];
    here.clusters[index] = Cluster{0, 0, 0, kNone};
    here.links[index] = Links{};
    here.free.push_back(index);
}

std::uint32_t PointClusters::nearest(const Level& level, double x, double y) const {
    if (level.radius <= 0) return kNone;
    std::uint32_t best = kNone;
    // Starting from the squared radius makes the search for the nearest also reject whatever lies
    // farther out.
    double bestD2 = level.radius * level.radius;
    level.grid.around(x, y, [&](std::uint32_t j) {
        const Cluster& c = level.clusters[j];
        const double dx = c.x - x, dy = c.y - y, d2 = dx * dx + dy * dy;
        // Of equal distances the lowest index, so the result does not hang on the grid's order.
        if (d2 < bestD2 || (d2 == bestD2 && j < best)) {
            best = j;
            bestD2 = d2;
        }
    });
    return best;
}

// Expects a child without siblings, as allocate leaves it. Counts and centres are not touched;
// that is the task of gain.
void PointClusters::link(std::size_t level, std::uint32_t parent, std::uint32_t child) {
    Links& family = levels_[level].links[parent];
    std::vector<Links>& siblings = levels_[level + 1].links;
    levels_[level + 1].clusters[child].parent = parent;
    ++family.childCount;
    if (family.first == kNone) {
        family.first = child;
        return;
    }
    // Second in the list: the first child stays the one the cluster started from.
    const std::uint32_t first = family.first, after = siblings[first].next;
    siblings[child].prev = first;
    siblings[child].next = after;
    if (after != kNone) siblings[after].prev = child;
    siblings[first].next = child;
}

void PointClusters::unlink(std::size_t level, std::uint32_t parent, std::uint32_t child) {
    Links& family = levels_[level].links[parent];
    std::vector<Links>& siblings = levels_[level + 1].links;
    Links& mine = siblings[child];
    // No previous sibling means the child heads the list, so the next one takes over as first, or
    // kNone when it was alone.
    if (mine.prev == kNone) {
        family.first = mine.next;
    } else {
        siblings[mine.prev].next = mine.next;
    }
    if (mine.next != kNone) siblings[mine.next].prev = mine.prev;
    mine.prev = mine.next = kNone;
    --family.childCount;
    levels_[level + 1].clusters[child].parent = kNone;
}

void PointClusters::gain(std::size_t level, std::uint32_t index, Point point) {
    for (std::size_t at = level + 1; at-- > 0 && index != kNone;) {
        Level& here = levels_[at];
        Cluster& c = here.clusters[index];
        const double oldX = c.x, oldY = c.y;
        // The count goes up before the division: centre 2 with count 3 gains a point at 6 and
        // moves to 2 + 4 / 4 = 3.
        ++c.count;
        c.x += (point.x - c.x) / c.count;
        c.y += (point.y - c.y) / c.count;
        // The grid is given the old centre as well as the new one, which is why it was saved
        // before the update.
        here.grid.move(index, oldX, oldY, c.x, c.y);
        index = c.parent;
    }
}

// Expects the child to be unlinked already, since childCount decides how the centre is found. The
// count stays at least 1: remove calls this only for a cluster with other points, and its
// ancestors hold no fewer.
void PointClusters::lose(std::size_t level, std::uint32_t index, Point point) {
    for (std::size_t at = level + 1; at-- > 0 && index != kNone;) {
        Level& here = levels_[at];
        Cluster& c = here.clusters[index];
        const double oldX = c.x, oldY = c.y;
        --c.count;
        const Links& family = here.links[index];
        if (family.childCount == 1) {
            // One child left: exactly its centre, as a build passes one up.
            const Cluster& only = levels_[at + 1].clusters[family.first];
            c.x = only.x;
            c.y = only.y;
        } else {
            // The reverse of gain: centre 3 with count 4 loses a point at 6 and returns to 3 + (3
            // - 6) / 3 = 2.
            c.x += (c.x - point.x) / c.count;
            c.y += (c.y - point.y) / c.count;
        }
        here.grid.move(index, oldX, oldY, c.x, c.y);
        index = c.parent;
    }
}

// The span looks straight into the level's storage, so an add that grows the level, or a build,
// may invalidate it.
std::span<const PointClusters::Cluster> PointClusters::level(int level) const {
    if (level < 0 || level >= static_cast<int>(levels_.size())) return {};
    return levels_[static_cast<std::size_t>(level)].clusters;
}

PointClusters::Children PointClusters::children(int level, std::uint32_t index) const {
    if (level < 0 || level >= levelCount() || !live(level, index)) return Children(nullptr, kNone, 0);
    const auto at = static_cast<std::size_t>(level);
    const Links& family = levels_[at].links[index];
    return Children(&levels_[at + 1].links, family.first, family.childCount);
}

// Follows only children downwards. With three cluster levels, a level 0 cluster whose one child
// holds two clusters gives 2; if the points part only as leaves, the result is -1, as it is for a
// free slot.
int PointClusters::splitLevel(int level, std::uint32_t index) const {
    for (int at = level; at < levelCount(); ++at) {
        const Children below = children(at, index);
        if (below.size() != 1) return below.size() > 1 && at + 1 < levelCount() ? at + 1 : -1;
        index = below.front();
    }
    return -1;
}

// Goes depth first, one call per level. A free slot or a level out of range has no children and so
// adds nothing.
void PointClusters::members(int level, std::uint32_t index, std::vector<std::uint32_t>& out) const {
    if (level == levelCount()) {
        if (live(level, index)) out.push_back(index);
        return;
    }
    for (const std::uint32_t child : children(level, index)) members(level + 1, child, out);
}

}  // namespace vqmap
