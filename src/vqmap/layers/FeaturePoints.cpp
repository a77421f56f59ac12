/*
 * Keeps point features in numbered slots and turns those near the view into copies of symbol or
 * cluster images on one sprite batch. A feature enters through add, but it reaches the quad tree,
 * and so the batch, only once settle accepts it; later changes to it go through settle again. fill
 * works out a box in map units, draws from the tree or from the clusters, and records the canvas
 * shift and slack that outrun and append test afterwards. Cluster changes wait in pending lists
 * until clusters applies them. Picking goes through the tree for plain points and through the list
 * of drawn marks when clustering is on.
 */
#include "vqmap/layers/FeaturePoints.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/SpriteBatch.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

namespace {

// A fill draws the view grown by this share of its size on each side, so a pan can go that far
// before the next fill; less on a screen so large that the grown view would pass what a sprite
// batch keeps a picture of (it would then paint every copy, every frame).
constexpr double kMargin = 0.75;
constexpr double kLeastMargin = 0.25;

// Solves view * (1 + 2m)^2 = 0.9 * kMaxComposedPixels for m, as the margin is added on both sides
// of an axis. If that budget is 4 views the root is 2 and m is 0.5; from 6.25 views up the clamp
// holds m at 0.75, and below 2.25 views at 0.25. A zero, negative or NaN area gets the full
// margin.
double marginFor(double spanX, double spanY) {
    const double view = spanX * spanY;
    if (!(view > 0)) return kMargin;
    const double fits = (std::sqrt(0.9 * SpriteBatch::kMaxComposedPixels / view) - 1) / 2;
    return std::clamp(fits, kLeastMargin, kMargin);
}
// Images the batch keeps from fill to fill before it starts afresh.
constexpr std::size_t kMaxImages = 1024;

// Null when the feature has no style or the style no symbol. The pointer is borrowed, so it must
// not be kept past a change of style.
const Symbol* symbolOf(const Feature& feature) {
    const auto& style = feature.getStyle();
    return style ? style->symbol.get() : nullptr;
}

// Sorts (key, value) pairs by key, least significant 11 bits first: a fill orders 100 000 points
// in a fraction of what a comparison sort takes. Equal keys keep their order.
void radixSort(std::vector<std::pair<std::uint64_t, std::uint32_t>>& items,
               std::vector<std::pair<std::uint64_t, std::uint32_t>>& spare) {
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    std::uint64_t largest = 0;
    for (const auto& item : items) largest = std::max(largest, item.first);
    spare.resize(items.size());
    std::size_t starts[kBuckets];
    // The largest key sets the number of passes: keys below 2048 need one, keys up to about 4
    // million two. The test on 64 comes first because shifting a 64-bit value by 64 or more is
    // undefined.
    for (int shift = 0; shift < 64 && (largest >> shift) != 0; shift += kBits) {
        std::fill(std::begin(starts), std::end(starts), 0);
        for (const auto& item : items) ++starts[(item.first >> shift) & (kBuckets - 1)];
        std::size_t at = 0;
        // Turns the counts into the first position of each bucket: counts 3, 0, 2 become starts 0,
        // 3, 3.
        for (std::size_t& start : starts) at += std::exchange(start, at);
        // Reading front to back keeps items with equal digits in the order the previous pass gave
        // them; without that the earlier passes would be undone.
        for (const auto& item : items) spare[starts[(item.first >> shift) & (kBuckets - 1)]++] = item;
        // After the swap the result of the pass is in items again, so the caller finds it there
        // whether the number of passes was odd or even. The spare buffer is left with old content.
        items.swap(spare);
    }
}

}  // namespace

FeaturePoints::FeaturePoints() : batch_(std::make_shared<SpriteBatch>()) {}

FeaturePoints::~FeaturePoints() = default;

bool FeaturePoints::accepts(const Feature& feature) {
    const auto& geometry = feature.getGeometry();
    if (!geometry || geometry->getType() != GeometryType::GEOPOINT) return false;
    if (feature.getOffsetX() != 0 || feature.getOffsetY() != 0 || feature.getDegrees() != 0) return false;
    const Symbol* symbol = symbolOf(feature);
    if (symbol == nullptr || !symbol->getBmd() || symbol->getType()) return false;
    const Coord base = geometry->getBase();
    // A NaN or infinite base point could not be placed in the tree or on the canvas, so such a
    // feature is not batched.
    return std::isfinite(base.x) && std::isfinite(base.y);
}

// Only registers the feature: it is not indexed and its mark has no icon until settle runs. The
// slot's shared pointer keeps the feature alive, which keeps the raw pointer used as key in
// byNode_ valid. Refuses null and a feature already held, even if its name has changed since.
bool FeaturePoints::add(const std::shared_ptr<Feature>& feature) {
    if (!feature || byId_.count(feature->getName()) != 0 || byNode_.count(feature.get()) != 0) return false;
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        // Nothing sets this back to true, so from the first reuse on sortByOrder goes by the order
        // keys.
        slotsInOrder_ = false;  // an older slot holds a newer feature
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        marks_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.feature = feature;
    s.id = feature->getName();
    // Order numbers are not reused, so a feature taken off and added again comes out on top.
    s.order = nextOrder_++;
    s.indexed = false;
    marks_[slot] = Mark{0, 0, s.order, nullptr};
    byId_.emplace(s.id, slot);
    byNode_.emplace(feature.get(), slot);
    order_.emplace(s.order, slot);
    return true;
}

bool FeaturePoints::remove(const Feature& feature) {
    const auto found = byNode_.find(&feature);
    if (found == byNode_.end()) return false;
    const std::uint32_t slot = found->second;
    // Must come before the slot is reset, since it needs the indexed position to find the tree
    // entry and the leaf to note for the clusters.
    unindex(slot);
    Slot& s = slots_[slot];
    byId_.erase(s.id);
    byNode_.erase(found);
    order_.erase(s.order);
    // Drops the slot's reference, which may be the last one to the feature, so the argument is not
    // read from here on. The slot's number may still stand in pendingAdds_; clusters skips it
    // there because it is no longer indexed.
    s = Slot{};
    marks_[slot] = Mark{};
    freeSlots_.push_back(slot);
    return true;
}

bool FeaturePoints::settle(const Feature& feature) {
    const auto found = byNode_.find(&feature);
    if (found == byNode_.end()) return false;
    const std::uint32_t slot = found->second;
    Slot& s = slots_[slot];
    // A new id takes the table entry when it is free; a clash keeps the old key.
    if (s.id != feature.getName() && byId_.count(feature.getName()) == 0) {
        byId_.erase(s.id);
        s.id = feature.getName();
        byId_.emplace(s.id, slot);
    }
    // Always out and in again, even when the point did not move: the old entry is found by the
    // position stored in the slot, which index then overwrites. A feature that is no longer
    // accepted stays held but leaves the tree.
    unindex(slot);
    if (accepts(feature)) index(slot);
    return s.indexed;
}

bool FeaturePoints::contains(const Feature& feature) const { return byNode_.count(&feature) != 0; }

bool FeaturePoints::isBatched(const Feature& feature) const {
    const auto found = byNode_.find(&feature);
    return found != byNode_.end() && slots_[found->second].indexed;
}

std::shared_ptr<Feature> FeaturePoints::find(std::string_view id) const {
    const auto found = byId_.find(std::string(id));
    return found == byId_.end() ? nullptr : slots_[found->second].feature;
}

std::vector<std::shared_ptr<Feature>> FeaturePoints::features() const {
    std::vector<std::shared_ptr<Feature>> out;
    out.reserve(order_.size());
    for (const auto& [order, slot] : order_) out.push_back(slots_[slot].feature);
    return out;
}

void FeaturePoints::index(std::uint32_t slot) {
    Slot& s = slots_[slot];
    const Coord base = s.feature->getGeometry()->getBase();
    s.x = base.x;
    s.y = base.y;
    // The tree may refuse the point; the feature then counts as not batched, and isBatched and
    // settle report that.
    s.indexed = tree_.insert(slot, s.x, s.y);
    marks_[slot].x = s.x;
    marks_[slot].y = s.y;
    if (!s.indexed) return;
    restyle(slot);
    // While the clusters are stale nothing is noted, because the next build walks all indexed
    // slots anyway.
    if (clustersStale_) return;
    pendingAdds_.push_back(slot);
    noteClusterChange();
}

void FeaturePoints::restyle(std::uint32_t index) {
    Slot& slot = slots_[index];
    const Symbol* symbol = symbolOf(*slot.feature);
    // A symbol taken off since the feature was settled: nothing to draw until it has one again.
    slot.icon = symbol ? symbol->getBmd() : nullptr;
    marks_[index].icon = slot.icon.get();
    if (!slot.icon) return;
    // The symbol's offset runs from the point to the image's corner, the anchor the other way. A
    // 32 by 32 image with offset (-16, -32) gets anchor (16, 32) and a reach of 32, the largest of
    // 16, 32, 16 and 0.
    slot.anchorX = -symbol->getOffsetX();
    slot.anchorY = -symbol->getOffsetY();
    const double reach =
        std::max({std::abs(slot.anchorX), std::abs(slot.anchorY), std::abs(slot.icon->getWidth() - slot.anchorX),
                  std::abs(slot.icon->getHeight() - slot.anchorY)});
    // Only grows: removing the largest symbol leaves the reach as it was. That costs a wider
    // search in fill and pickFeature but loses no mark.
    maxIconReach_ = std::max(maxIconReach_, reach);
}

void FeaturePoints::unindex(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.indexed) return;
    tree_.remove(slot, s.x, s.y);
    s.indexed = false;
    // No leaf means the point never got into the clusters, for instance when its add is still
    // pending, so there is nothing to take out.
    if (s.leaf == PointClusters::kNone) return;
    // A leaf number left from before the clusters went stale means nothing to the next build, so
    // it is dropped instead of noted.
    if (!clustersStale_) pendingLeaves_.push_back(s.leaf);
    s.leaf = PointClusters::kNone;
    noteClusterChange();
}

void FeaturePoints::noteClusterChange() {
    // Past a tenth of the points, one build costs less than the updates.
    if (pendingAdds_.size() + pendingLeaves_.size() > tree_.size() / 10) markClustersStale();
}

// The old clusters and leaf numbers stay in place, so pickCluster can still answer for the marks
// on screen until the next build replaces them.
void FeaturePoints::markClustersStale() {
    clustersStale_ = true;
    pendingAdds_.clear();
    pendingLeaves_.clear();
}

void FeaturePoints::setClusterRadius(double pixels) {
    // Negative, NaN and infinite radii all turn clustering off.
    clusterRadius_ = pixels > 0 && std::isfinite(pixels) ? pixels : 0;
    markClustersStale();
    // A negative slack means there is no usable fill: outrun then answers true for any shift and
    // append refuses.
    slackX_ = slackY_ = -1;
}

void FeaturePoints::setClusterStyle(ClusterStyle style) {
    clusterStyle_ = std::move(style);
    // The cached image numbers refer to this batch's images, so both tables and lastImage_ must be
    // emptied together with it. The clusters themselves do not depend on the style and are kept.
    batch_->clear();
    symbolImages_.clear();
    lastImage_ = {nullptr, 0};
    clusterImages_.clear();
    slackX_ = slackY_ = -1;
}

// Brings the clusters up to date before returning them, either by a build or by the pending
// changes. Leaf numbers and indices into a level that were read earlier may name something else
// afterwards.
const PointClusters& FeaturePoints::clusters(const Space& space) {
    if (clustersStale_) {
        buildClusters(space);
        return clusters_;
    }
    // Out first, so the adds reuse the freed leaves.
    for (const std::uint32_t leaf : pendingLeaves_) clusters_.remove(leaf);
    for (const std::uint32_t slot : pendingAdds_) {
        Slot& s = slots_[slot];
        // Taken off since, or already in (noted twice: moved, or its slot reused).
        if (!s.indexed || s.leaf != PointClusters::kNone) continue;
        s.leaf = clusters_.add(PointClusters::Point{s.x, s.y});
        // A new leaf can lie past the end of the table; entries in between are filled with kNone.
        if (s.leaf >= leafSlots_.size()) leafSlots_.resize(std::size_t{s.leaf} + 1, PointClusters::kNone);
        leafSlots_[s.leaf] = slot;
    }
    pendingLeaves_.clear();
    pendingAdds_.clear();
    return clusters_;
}

void FeaturePoints::buildClusters(const Space& space) {
    std::vector<PointClusters::Point> points;
    leafSlots_.clear();
    points.reserve(tree_.size());
    leafSlots_.reserve(tree_.size());
    for (const auto& [order, slot] : order_) {
        Slot& s = slots_[slot];
        if (!s.indexed) continue;
        // A leaf's number is its position in the list handed to build, so leafSlots_ must grow in
        // step with points. Slots that are not indexed are skipped in both.
        s.leaf = static_cast<std::uint32_t>(points.size());
        points.push_back(PointClusters::Point{s.x, s.y});
        leafSlots_.push_back(slot);
    }
    const std::vector<double> resolutions = space.getResolutionForLevels();
    clusters_.build(points, resolutions, clusterRadius_);
    clustersStale_ = false;
    ++clusterBuilds_;
}

int FeaturePoints::clusterLevel(const Space& space, const PointClusters& clusters) {
    const int top = std::max(0, clusters.levelCount() - 1);
    // Level 3.4 draws the clusters of level 3, and 3.5 those of level 4. With no levels built the
    // result is 0.
    return std::clamp(static_cast<int>(std::lround(space.getCurrentLevel())), 0, top);
}

bool FeaturePoints::outrun(double canvasX, double canvasY) const {
    // Written as a negated "within" test so that a NaN shift also counts as outrun. With a view
    // 800 pixels wide and a margin of 0.75 the slack is 600: a shift of 600 from the last fill
    // still holds, 601 does not.
    return !(std::abs(canvasX - filledX_) <= slackX_ && std::abs(canvasY - filledY_) <= slackY_);
}

void FeaturePoints::fill(const Space& space, double canvasX, double canvasY, bool restyle) {
    // Images are kept from fill to fill (cluster marks cost a text layout each), up to a bound.
    if (batch_->imageCount() > kMaxImages) {
        batch_->clear();
        symbolImages_.clear();
        lastImage_ = {nullptr, 0};
        clusterImages_.clear();
    }
    batch_->clearCopies();
    drawn_.clear();
    filledX_ = canvasX;
    filledY_ = canvasY;
    const double margin = marginFor(space.getSpanX(), space.getSpanY());
    slackX_ = space.getSpanX() * margin;
    slackY_ = space.getSpanY() * margin;
    const double scale = space.getCurrentPixelScale();
    if (!(scale > 0)) {
        slackX_ = slackY_ = -1;  // nothing to place by: the next change fills again
        return;
    }
    // The view and margin, grown by the reach of the largest mark so marks cut by the edge show.
    const Extent view = space.getViewport();
    // Pixels divided by the scale give map units: a slack of 600 and a reach of 32 at scale 2,
    // without clusters, grow the box by 316 on each side.
    const double growX = (slackX_ + maxIconReach_ + 2 * clusterReach()) / scale;
    const double growY = (slackY_ + maxIconReach_ + 2 * clusterReach()) / scale;
    const Extent box{view.minX - growX, view.minY - growY, view.maxX + growX, view.maxY + growY};
    filledBox_ = box;
    // Noted before drawing, because restyling during the fill can raise maxIconReach_; append
    // compares the two and asks for a new fill when the box was worked out for smaller marks.
    filledReach_ = maxIconReach_;
    // An empty fill still counts as one: box and slack are set, so append can put the first point
    // on it.
    if (tree_.size() == 0) return;
    if (clusterRadius_ > 0) {
        fillClusters(space, canvasX, canvasY, box, restyle);
    } else {
        fillPoints(space, canvasX, canvasY, box, restyle);
    }
}

bool FeaturePoints::append(const Space& space, double canvasX, double canvasY, const Feature& feature) {
    const auto found = byNode_.find(&feature);
    // With clusters on, a new point may change the count and place of marks already drawn, so a
    // single copy cannot simply be put on top.
    if (clusterRadius_ > 0 || slackX_ < 0 || found == byNode_.end() || !slots_[found->second].indexed) return false;
    // A mark larger than the fill counted on may show from beyond its box: fill again.
    if (maxIconReach_ > filledReach_) return false;
    const Slot& s = slots_[found->second];
    // Outside the box the last fill drew: the next fill about a new view finds it.
    if (!filledBox_.pointInside(s.x, s.y)) return true;
    drawPoint(space, canvasX, canvasY, found->second);
    return true;
}

FeaturePoints::Position FeaturePoints::place(const Space& space, double canvasX, double canvasY, double x, double y) {
    const double scale = space.getCurrentPixelScale();
    // The centre is subtracted in double and only the pixel result is narrowed: a float near 13
    // 000 000 moves in steps of 1, which would be visible at larger scales. With centre 100, scale
    // 2 and canvas shift 5, x = 110 lands at 15. Map y grows upwards and canvas y downwards, hence
    // the swapped operands.
    return Position{static_cast<float>((x - space.getCenterX()) * scale - canvasX),
                    static_cast<float>((space.getCenterY() - y) * scale - canvasY)};
}

void FeaturePoints::fillPoints(const Space& space, double canvasX, double canvasY, const Extent& box, bool restyle) {
    found_.clear();
    tree_.search(box, found_);
    // The tree's order of finding says nothing about stacking, so the slots are sorted before
    // drawing.
    sortByOrder(found_);
    for (const std::uint32_t slot : found_) {
        if (restyle) this->restyle(slot);
        drawPoint(space, canvasX, canvasY, slot);
    }
}

void FeaturePoints::sortByOrder(std::vector<std::uint32_t>& slots) {
    if (slotsInOrder_) {
        // Slot order is adding order: the slots found are marked in a bit set and read back in
        // ascending order, with no sort and no look at the marks.
        seen_.assign(slots_.size() / 64 + 1, 0);
        // Slot 70 sets bit 6 of word 1. Reading back, bits & (bits - 1) clears the lowest set bit,
        // so the loop runs once per slot found and not 64 times per word.
        for (const std::uint32_t slot : slots) seen_[slot / 64] |= std::uint64_t{1} << (slot % 64);
        slots.clear();
        for (std::size_t word = 0; word < seen_.size(); ++word)
            for (std::uint64_t bits = seen_[word]; bits != 0; bits &= bits - 1)
                slots.push_back(
                    static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
        return;
    }
    ordered_.clear();
    for (const std::uint32_t slot : slots) ordered_.emplace_back(marks_[slot].order, slot);
    radixSort(ordered_, spare_);
    slots.clear();
    for (const auto& [order, slot] : ordered_) slots.push_back(slot);
}

void FeaturePoints::drawPoint(const Space& space, double canvasX, double canvasY, std::uint32_t slot) {
    const Mark& mark = marks_[slot];
    // A slot whose symbol is gone stays in the tree but leaves no copy.
    if (!mark.icon) return;
    const Position at = place(space, canvasX, canvasY, mark.x, mark.y);
    const std::uint32_t image = imageOfIcon(slot);
    batch_->add(at.x, at.y, image);
    // Points alone are found again through the index; the batch holds their places.
    if (clusterRadius_ > 0) drawn_.push_back(Drawn{at.x, at.y, image, slot, 0});
}

void FeaturePoints::fillClusters(const Space& space, double canvasX, double canvasY, const Extent& box, bool restyle) {
    const PointClusters& pc = clusters(space);
    // Kept so that pickCluster looks up the level these marks came from, even if the space's level
    // has changed since.
    drawnLevel_ = clusterLevel(space, pc);
    const auto level = pc.level(drawnLevel_);
    for (std::uint32_t i = 0; i < level.size(); ++i) {
        const PointClusters::Cluster& c = level[i];
        if (c.count == 0 || !box.pointInside(c.x, c.y)) continue;  // a free slot, or out of the box
        if (c.count == 1) {
            // The leaf leads back to the slot, so a lone point is drawn with its own symbol and
            // place and is picked as a feature, not as a cluster.
            const std::uint32_t slot = leafSlots_[leafOf(pc, drawnLevel_, i)];
            if (restyle) this->restyle(slot);
            drawPoint(space, canvasX, canvasY, slot);
            continue;
        }
        const Position at = place(space, canvasX, canvasY, c.x, c.y);
        const std::uint32_t image = imageOfCluster(c.count);
        batch_->add(at.x, at.y, image);
        // Here ref is an index in the level, while drawPoint stores a slot; picking tells the two
        // apart by the radius, which is 0 for a slot.
        drawn_.push_back(Drawn{at.x, at.y, image, i, static_cast<float>(clusterStyle_.radiusFor(c.count))});
    }
}

std::uint32_t FeaturePoints::leafOf(const PointClusters& pc, int level, std::uint32_t index) {
    // A cluster of one point has a single child on every finer level, so following the first child
    // ends at its leaf. From level 1 of 3 that takes two steps: to level 2, then to the leaf.
    for (; level < pc.levelCount(); ++level) index = pc.children(level, index).front();
    return index;
}

double FeaturePoints::clusterReach() const {
    if (clusterRadius_ <= 0) return 0;
    double reach = 0;
    for (const auto& step : clusterStyle_.radii) reach = std::max(reach, step.second);
    return reach + clusterStyle_.lineWidth;
}

std::uint32_t FeaturePoints::imageOfIcon(std::uint32_t index) {
    // Points in a row mostly share their symbol's image.
    const BitmapData* icon = marks_[index].icon;
    // The null test keeps the empty lastImage_ left by a cleared batch from matching and handing
    // out image 0.
    if (icon == lastImage_.first && lastImage_.first != nullptr) return lastImage_.second;
    const Slot& slot = slots_[index];
    const auto found = symbolImages_.find(icon);
    if (found != symbolImages_.end()) {
        lastImage_ = *found;
        return found->second;
    }
    const auto image =
        static_cast<std::uint32_t>(batch_->addImage(SpriteBatch::Image{slot.icon, slot.anchorX, slot.anchorY}));
    symbolImages_.emplace(icon, image);
    lastImage_ = {icon, image};
    return image;
}

std::uint32_t FeaturePoints::imageOfCluster(std::uint32_t count) {
    // Counts that give the same radius and label look the same, so they share one image and one
    // text layout.
    const auto key = std::make_pair(clusterStyle_.radiusFor(count), clusterStyle_.labelFor(count));
    const auto found = clusterImages_.find(key);
    if (found != clusterImages_.end()) return found->second;
    auto bitmap = clusterStyle_.drawMark(count);
    // The mark is taken to be square: half its width serves as the anchor both across and down.
    const double middle = bitmap->getWidth() * 0.5;
    const auto image = static_cast<std::uint32_t>(batch_->addImage(SpriteBatch::Image{bitmap, middle, middle}));
    clusterImages_.emplace(key, image);
    return image;
}

void FeaturePoints::zoomCopies(double px, double py, double factor) {
    if (clusterRadius_ <= 0) {
        batch_->scaleCopies(px, py, factor);
        return;
    }
    batch_->clearCopies();
    // The moved places are written back to drawn_, so picking follows the pinch and successive
    // factors multiply. With px = 100 and factor 2, a mark at 150 moves to 200. Radii are left
    // alone because the marks keep their size.
    for (Drawn& d : drawn_) {
        d.x = static_cast<float>(px + (d.x - px) * factor);
        d.y = static_cast<float>(py + (d.y - py) * factor);
        batch_->add(d.x, d.y, d.image);
    }
}

std::shared_ptr<Feature> FeaturePoints::pickFeature(const Space& space, double canvasX, double canvasY, double x,
                                                    double y) const {
    const double scale = space.getCurrentPixelScale();
    if (!(scale > 0)) return nullptr;
    if (clusterRadius_ > 0) {
        // Clustered points are hidden: only the marks drawn count.
        for (auto d = drawn_.rbegin(); d != drawn_.rend(); ++d) {
            const auto& feature = slots_[d->ref].feature;
            if (d->radius == 0 && feature && hits(slots_[d->ref], d->x, d->y, x, y)) return feature;
        }
        return nullptr;
    }
    // The inverse of place: with centre 100, scale 2 and canvas shift 5, canvas x = 15 gives map x
    // = 110. The search box is then widened by the largest reach, because an image can cover the
    // tapped spot while its point lies that far away.
    const double mx = space.getCenterX() + (x + canvasX) / scale;
    const double my = space.getCenterY() - (y + canvasY) / scale;
    const double reach = maxIconReach_ / scale;
    std::vector<std::uint32_t> found;
    tree_.search(Extent{mx - reach, my - reach, mx + reach, my + reach}, found);
    const Slot* top = nullptr;
    for (const std::uint32_t slot : found) {
        const Slot& s = slots_[slot];
        // Skips points below the best hit so far before the costlier pixel test; the tree returns
        // them in no useful order.
        if (top != nullptr && s.order < top->order) continue;
        const Position at = place(space, canvasX, canvasY, s.x, s.y);
        if (hits(s, at.x, at.y, x, y)) top = &s;
    }
    return top ? top->feature : nullptr;
}

bool FeaturePoints::hits(const Slot& slot, double atX, double atY, double x, double y) {
    if (!slot.icon) return false;
    const BitmapData& image = *slot.icon;
    // Whole pixels, as the batch draws the copy.
    const double left = std::round(atX - slot.anchorX), top = std::round(atY - slot.anchorY);
    // Left and top edges belong to the image, right and bottom do not, which keeps the pixel read
    // in range: at 100.4 with anchor 16 and width 32, x runs from 84 up to but not including 116.
    if (!(x >= left && y >= top && x < left + image.getWidth() && y < top + image.getHeight())) return false;
    // The top byte is the alpha value, so a tap on a fully transparent pixel falls through to what
    // lies below.
    return (image.getPixel32(static_cast<int>(x - left), static_cast<int>(y - top)) >> 24) != 0;
}

std::optional<ClusterTap> FeaturePoints::pickCluster(double x, double y) const {
    if (clusterRadius_ <= 0) return std::nullopt;
    for (auto d = drawn_.rbegin(); d != drawn_.rend(); ++d) {
        if (d->radius == 0) {
            const auto& feature = slots_[d->ref].feature;
            if (feature && hits(slots_[d->ref], d->x, d->y, x, y)) return std::nullopt;  // a point on top
            continue;
        }
        if (std::hypot(x - d->x, y - d->y) > d->radius) continue;
        // Reads clusters_ directly and leaves pending changes unapplied, since applying them here
        // could renumber what the drawn marks refer to.
        const auto level = clusters_.level(drawnLevel_);
        // Changed since the fill: none to name.
        if (d->ref >= level.size() || level[d->ref].count == 0) return std::nullopt;
        const PointClusters::Cluster& c = level[d->ref];
        ClusterTap tap;
        tap.center = Coord{c.x, c.y};
        tap.count = c.count;
        tap.level = drawnLevel_;
        tap.splitLevel = clusters_.splitLevel(drawnLevel_, d->ref);
        if (tap.splitLevel < 0) {
            std::vector<std::uint32_t> points;
            clusters_.members(drawnLevel_, d->ref, points);
            // A member removed since the clusters were updated is left out; the rest in adding order.
            std::vector<std::pair<std::uint64_t, std::uint32_t>> ordered;
            for (const std::uint32_t p : points) {
                const std::uint32_t slot = leafSlots_[p];
                // A leaf can be freed and its slot given to another feature; only where slot and
                // leaf still name each other is the member real.
                if (slots_[slot].leaf == p) ordered.emplace_back(slots_[slot].order, slot);
            }
            std::sort(ordered.begin(), ordered.end());
            for (const auto& [order, slot] : ordered) tap.members.push_back(slots_[slot].feature);
        }
        return tap;
    }
    return std::nullopt;
}

}  // namespace vqmap
