#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vqmap/indexes/CellGrid.hpp"

namespace vqmap {

// Hierarchical greedy clustering of points over a ladder of whole levels, built in bulk and then
// kept up to date point by point. Level i has a resolution of resolutions[i] map units per pixel
// (coarser first, as a map's levels); the points themselves form the leaf level, levelCount().
//
// Bulk build, from the finest level to the coarsest: each level clusters the clusters of the
// level below: in their order, each one not yet taken takes every untaken one whose centre lies
// within the radius (pixels at this level) of its own, and the new cluster sits at their
// count-weighted centre. One that takes nothing passes up unchanged.
//
// Updates, without a rebuild: an added point joins the cluster of the finest level whose centre
// is nearest it within that level's radius, or starts one of its own there, which looks for its
// parent one level up the same way; the clusters it joins and their chain up gain its count and
// move their centres toward it. A removed point leaves its chain the same way, and clusters left
// empty are dropped. Clusters are never merged or split by updates: two that come within one
// another's radius (centres drift as points come and go) stay two until the next build, and a
// point may end up beyond the radius of its cluster's centre. Both cost O(levels) grid look-ups.
//
// At every level, always: each live point lies in exactly one live cluster, the counts sum to
// the number of live points, a cluster's count is the sum of its children's and its centre the
// count-weighted centre of its points (to rounding).
//
// Indexes are slots: a dropped cluster or removed point leaves a slot of count 0, which level()
// still lists and a later add reuses; no live index changes until the next build.
class PointClusters {
    struct Links {
        std::uint32_t first = CellGrid::kNone;  // child list, by the children's sibling links
        std::uint32_t childCount = 0;
        std::uint32_t prev = CellGrid::kNone, next = CellGrid::kNone;  // siblings under the parent
    };

public:
    static constexpr std::uint32_t kNone = CellGrid::kNone;

    struct Point {
        double x, y;  // map units, finite
    };
    struct Cluster {
        double x, y;           // map units
        std::uint32_t count;   // points within; 0 for a free slot
        std::uint32_t parent;  // index one level up, kNone at level 0 and for a free slot
    };
    // The clusters of level + 1 that one cluster holds, the one it started from first.
    class Children {
    public:
        class Iterator {
        public:
            std::uint32_t operator*() const { return at_; }
            Iterator& operator++();
            bool operator==(const Iterator& other) const { return at_ == other.at_; }

        private:
            friend class Children;
            Iterator(const std::vector<Links>* links, std::uint32_t at) : links_(links), at_(at) {}
            const std::vector<Links>* links_;
            std::uint32_t at_;
        };
        Iterator begin() const { return Iterator(links_, first_); }
        Iterator end() const { return Iterator(links_, kNone); }
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        std::uint32_t front() const { return first_; }

    private:
        friend class PointClusters;
        Children(const std::vector<Links>* links, std::uint32_t first, std::uint32_t count)
            : links_(links), first_(first), count_(count) {}
        const std::vector<Links>* links_;
        std::uint32_t first_, count_;
    };

    // Replaces everything: the points become leaves 0 .. points.size() - 1, in their order.
    void build(std::span<const Point> points, std::span<const double> resolutions, double radiusPixels);
    // The new point's leaf index (a free slot when there is one). Before any build there are no
    // cluster levels, only leaves.
    std::uint32_t add(Point point);
    // Takes leaf `leaf` out; false when it is no live point.
    bool remove(std::uint32_t leaf);
    // Live points.
    std::size_t size() const { return live_; }

    // Levels with clusters (the size of the resolution ladder); the leaf level is levelCount().
    int levelCount() const { return static_cast<int>(levels_.size()) - 1; }
    // The slots of level 0..levelCount() (the last: the points, by leaf index); empty when the
    // level is out of range.
    std::span<const Cluster> level(int level) const;
    // Empty for a free slot, a leaf or an index out of range.
    Children children(int level, std::uint32_t index) const;
    // The first level below `level` where the cluster's points lie in more than one cluster, or
    // -1 when they still lie together at the finest level, levelCount() - 1 (too close to part).
    int splitLevel(int level, std::uint32_t index) const;
    // Leaf indexes of the points within the cluster, appended to out.
    void members(int level, std::uint32_t index, std::vector<std::uint32_t>& out) const;

private:
    struct Level {
        std::vector<Cluster> clusters;
        std::vector<Links> links;
        std::vector<std::uint32_t> free;
        double radius = 0;  // map units; 0 when this level takes nothing in
        CellGrid grid;      // the live clusters by centre, cells of at least this and the next coarser radius
    };

    void clusterLevel(std::size_t level);
    bool live(int level, std::uint32_t index) const;
    std::uint32_t allocate(std::size_t level, Cluster cluster);
    void release(std::size_t level, std::uint32_t index);
    // The live cluster of `level` nearest (x, y) within its radius, or kNone.
    std::uint32_t nearest(const Level& level, double x, double y) const;
    // Child `child` of level + 1 joins / leaves cluster `parent` of `level`.
    void link(std::size_t level, std::uint32_t parent, std::uint32_t child);
    void unlink(std::size_t level, std::uint32_t parent, std::uint32_t child);
    // Cluster `index` of `level` and its chain up gain / lose the point.
    void gain(std::size_t level, std::uint32_t index, Point point);
    void lose(std::size_t level, std::uint32_t index, Point point);

    // Leaf level last; there is always one.
    std::vector<Level> levels_ = std::vector<Level>(1);
    std::size_t live_ = 0;
};

inline PointClusters::Children::Iterator& PointClusters::Children::Iterator::operator++() {
    at_ = (*links_)[at_].next;
    return *this;
}

}  // namespace vqmap
