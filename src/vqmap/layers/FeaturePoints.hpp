#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vqmap/core/Coord.hpp"
#include "vqmap/indexes/PointClusters.hpp"
#include "vqmap/indexes/PointQuadTree.hpp"
#include "vqmap/layers/ClusterStyle.hpp"

namespace vqmap {

class BitmapData;
class Feature;
class Space;
class SpriteBatch;
class Symbol;

// What a tap on a cluster found: where it is, how many points it holds, the level at which they
// part (-1 when they never do at the map's levels) and, for one that never parts, its features.
struct ClusterTap {
    Coord center;
    std::uint32_t count = 0;
    int level = 0;  // the whole level the cluster was drawn at
    int splitLevel = -1;
    std::vector<std::shared_ptr<Feature>> members;  // bottom to top; filled only when splitLevel is -1
};

// The point features of a feature layer drawn in batches: held by id and in adding order, indexed
// by a dynamic quad tree of their base points (map units), and drawn as copies of their symbol's
// image on one SpriteBatch, only those within the view and a margin. Adding or removing one costs
// O(log n) plus the id table; drawing costs O(points in the margin box) and happens only on fill.
//
// With clustering on (a radius in pixels), the points are clustered per whole level of the space
// (PointClusters) and the clusters of the level nearest the current one are drawn instead: a
// cluster of one point as its symbol, others as the ClusterStyle's circle. Points added, moved or
// removed are noted and put into the clusters (or taken out) in place at the next fill; more
// changes than a tenth of the points, a new radius or the first fill build them anew.
//
// Coordinates: the batch node lies in the layer's canvas, whose shift (canvasX, canvasY) the
// layer passes in; a map point (x, y) lies at ((x - centerX) * scale - canvasX,
// (centerY - y) * scale - canvasY) on it.
class FeaturePoints {
public:
    FeaturePoints();
    ~FeaturePoints();

    // Whether a feature can be drawn in the batch: a point with a symbol whose image is there,
    // not a display class, and no shift or rotation of its own.
    static bool accepts(const Feature& feature);

    // Feature ids are their display names. add refuses an id already here (false).
    bool add(const std::shared_ptr<Feature>& feature);
    // Takes the feature off (false when it is not here).
    bool remove(const Feature& feature);
    // After the feature's id, style or geometry changed: the id table and the index follow, and
    // the feature is batched when accepts() says so. Returns whether it is batched.
    bool settle(const Feature& feature);
    bool contains(const Feature& feature) const;
    // Held and drawn in the batch (not as a node of its own).
    bool isBatched(const Feature& feature) const;
    std::shared_ptr<Feature> find(std::string_view id) const;
    // In adding order.
    std::vector<std::shared_ptr<Feature>> features() const;
    std::size_t size() const { return byId_.size(); }

    // Radius in pixels; 0 turns clustering off.
    void setClusterRadius(double pixels);
    double getClusterRadius() const { return clusterRadius_; }
    void setClusterStyle(ClusterStyle style);
    const ClusterStyle& getClusterStyle() const { return clusterStyle_; }
    // The clusters with the changes noted since applied (built anew when stale).
    const PointClusters& clusters(const Space& space);
    // How many times the clusters were built anew (not updated in place).
    std::size_t clusterBuilds() const { return clusterBuilds_; }
    // The whole level whose clusters a fill at the space's level draws.
    static int clusterLevel(const Space& space, const PointClusters& clusters);

    // The node the copies are drawn on; the layer keeps it at the bottom of its canvas.
    const std::shared_ptr<SpriteBatch>& getBatch() const { return batch_; }
    // Draws what lies within the view grown by `margin` of its size on each side. `restyle` reads
    // each drawn feature's symbol again; without it (a pan's refill) the symbols are those the
    // feature had when last settled or restyled, and no feature node is touched.
    void fill(const Space& space, double canvasX, double canvasY, bool restyle = true);
    // A feature just batched shows at once on top of the last fill: false when the batch must be
    // filled again instead (clusters shown, or no fill yet).
    bool append(const Space& space, double canvasX, double canvasY, const Feature& feature);
    // Whether the canvas shift took the view beyond what the last fill drew.
    bool outrun(double canvasX, double canvasY) const;
    // During a pinch: the copies move about the point (canvas pixels) by the factor, keeping size.
    void zoomCopies(double px, double py, double factor);

    // The feature (topmost) or cluster drawn under canvas point (x, y), through the index (or
    // the clusters drawn); nothing when none.
    std::shared_ptr<Feature> pickFeature(const Space& space, double canvasX, double canvasY, double x, double y) const;
    std::optional<ClusterTap> pickCluster(double x, double y) const;

private:
    struct Slot {
        std::shared_ptr<Feature> feature;
        std::string id;       // the key in the id table
        double x = 0, y = 0;  // the indexed base point
        std::uint64_t order = 0;
        std::uint32_t leaf = PointClusters::kNone;  // its point in clusters_, while it is there
        bool indexed = false;
        // The symbol's image and the pixels from its top-left corner to the point (null: not drawn).
        std::shared_ptr<BitmapData> icon;
        double anchorX = 0, anchorY = 0;
    };
    struct Drawn {
        float x, y;           // canvas pixels
        std::uint32_t image;  // of the batch
        std::uint32_t ref;    // the feature's slot, or for a cluster its index in the drawn level
        float radius;         // a cluster's circle, 0 for a feature's symbol
    };
    struct Position {
        float x, y;
    };
    // What a fill reads of a slot, kept apart and small: a fill over every point reads 32 bytes
    // of each, not the slot and its feature, and leaves the pan's pictures in the cache.
    struct Mark {
        double x = 0, y = 0;  // the indexed base point
        std::uint64_t order = 0;
        const BitmapData* icon = nullptr;  // the slot's icon
    };

    static Position place(const Space& space, double canvasX, double canvasY, double x, double y);
    // Whether canvas point (x, y) is on an opaque pixel of the slot's icon drawn at (atX, atY).
    static bool hits(const Slot& slot, double atX, double atY, double x, double y);
    // The point (leaf) a cluster of one point stands for.
    static std::uint32_t leafOf(const PointClusters& clusters, int level, std::uint32_t index);
    // Pixels from a cluster's centre to the edge of the largest circle.
    double clusterReach() const;
    void drawPoint(const Space& space, double canvasX, double canvasY, std::uint32_t slot);

    // Takes the feature's symbol into the slot (its image, anchor and reach).
    void restyle(std::uint32_t slot);
    std::uint32_t imageOfIcon(std::uint32_t slot);
    std::uint32_t imageOfCluster(std::uint32_t count);
    void fillPoints(const Space& space, double canvasX, double canvasY, const Extent& box, bool restyle);
    // Puts slots in adding order (later ones drawn on top).
    void sortByOrder(std::vector<std::uint32_t>& slots);
    void fillClusters(const Space& space, double canvasX, double canvasY, const Extent& box, bool restyle);
    void index(std::uint32_t slot);
    void unindex(std::uint32_t slot);
    // After a change was noted: too many pending for updates in place make the clusters stale.
    void noteClusterChange();
    void markClustersStale();
    void buildClusters(const Space& space);

    std::vector<Slot> slots_;
    std::vector<Mark> marks_;  // by slot, as slots_
    std::vector<std::uint32_t> freeSlots_;
    std::unordered_map<std::string, std::uint32_t> byId_;
    std::unordered_map<const Feature*, std::uint32_t> byNode_;
    std::map<std::uint64_t, std::uint32_t> order_;  // adding order -> slot
    std::uint64_t nextOrder_ = 0;
    PointQuadTree tree_;
    double maxIconReach_ = 0;  // pixels from a point to the farthest edge of any symbol indexed

    double clusterRadius_ = 0;
    ClusterStyle clusterStyle_;
    PointClusters clusters_;
    std::vector<std::uint32_t> leafSlots_;  // cluster leaf (point) -> slot, valid where the slot's leaf agrees
    // Noted while the clusters are not stale: slots indexed and leaves unindexed since they were applied.
    std::vector<std::uint32_t> pendingAdds_, pendingLeaves_;
    bool clustersStale_ = true;
    std::size_t clusterBuilds_ = 0;
    int drawnLevel_ = -1;

    std::shared_ptr<SpriteBatch> batch_;
    std::unordered_map<const BitmapData*, std::uint32_t> symbolImages_;
    std::pair<const BitmapData*, std::uint32_t> lastImage_{nullptr, 0};  // the last found in symbolImages_
    std::map<std::pair<double, std::string>, std::uint32_t> clusterImages_;
    std::vector<Drawn> drawn_;  // what a fill with clusters drew, bottom first (points alone: the batch's copies)
    // Scratch of fillPoints, kept so that a fill allocates nothing once warm.
    std::vector<std::uint32_t> found_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> ordered_, spare_;
    std::vector<std::uint64_t> seen_;  // a bit per slot
    bool slotsInOrder_ = true;         // no slot was freed and taken again: slot order is adding order
    // The canvas shift at the last fill and how far it may go before the view leaves the drawn box.
    double filledX_ = 0, filledY_ = 0, slackX_ = -1, slackY_ = -1;
    Extent filledBox_;        // map units
    double filledReach_ = 0;  // maxIconReach_ when the box was worked out
};

}  // namespace vqmap
