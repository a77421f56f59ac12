#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vqmap {

// Hierarchical greedy clustering of points over a ladder of whole levels, built once and then
// read per level. Level i has a resolution of resolutions[i] map units per pixel (coarser first,
// as a map's levels); the points themselves form the leaf level, index levelCount().
//
// From the finest level to the coarsest, each level clusters the clusters of the level below:
// in their order, each one not yet taken takes every untaken one whose centre lies within the
// radius (pixels at this level) of its own; the new cluster sits at their count-weighted centre.
// One that takes nothing passes up unchanged. So at every level each point lies in exactly one
// cluster, and the counts of a level sum to the number of points.
//
// Cost: one grid of radius-sized cells per level (a linear pass), so about O(n) per level for a
// spread that is not piled up.
class PointClusters {
public:
    struct Point {
        double x, y;
    };
    struct Cluster {
        double x, y;             // map units
        std::uint32_t count;     // points within
        std::uint32_t children;  // first of childCount entries of the level's child list
        std::uint32_t childCount;
    };

    void build(std::span<const Point> points, std::span<const double> resolutions, double radiusPixels);

    // Levels with clusters (the size of the resolution ladder); the leaf level is levelCount().
    int levelCount() const { return static_cast<int>(levels_.size()) - 1; }
    // The clusters of level 0..levelCount() (the last: one per point, in input order); empty when
    // the level is out of range.
    std::span<const Cluster> level(int level) const;
    // The clusters of level + 1 that cluster `index` of `level` was made of.
    std::span<const std::uint32_t> children(int level, std::uint32_t index) const;
    // The first level below `level` where the cluster's points lie in more than one cluster, or
    // -1 when they still lie together at the finest level, levelCount() - 1 (too close to part).
    int splitLevel(int level, std::uint32_t index) const;
    // Indexes of the input points within the cluster, appended to out.
    void members(int level, std::uint32_t index, std::vector<std::uint32_t>& out) const;

private:
    class Grid;
    void clusterLevel(std::size_t level, double radius);

    // levels_[i] for i < levelCount(), leaf level last; childLists_[i] index levels_[i + 1].
    std::vector<std::vector<Cluster>> levels_;
    std::vector<std::vector<std::uint32_t>> childLists_;
};

}  // namespace vqmap
