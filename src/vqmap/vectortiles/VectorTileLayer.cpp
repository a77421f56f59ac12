/*
 * Builds a layer's shared pools feature by feature and reads them back through views. beginFeature
 * notes the pool sizes in open_, appends grow the pools, and endFeature notes the sizes again and
 * stores the record, so a feature is a set of index ranges. The newest feature sits at the tail of
 * the pools, so dropping it is a truncation.
 */
#include "vqmap/vectortiles/VectorTileLayer.hpp"

#include <algorithm>

namespace vqmap {

Extent VectorTileGeometry::bounds() const {
    if (points_.empty()) return {};
    // Starts from the first point, not from zero, which would stretch the box to the origin.
    Extent box{points_[0].x * 1.0, points_[0].y * 1.0, points_[0].x * 1.0, points_[0].y * 1.0};
    for (const TilePoint& p : points_) {
        box.minX = std::min<double>(box.minX, p.x);
        box.minY = std::min<double>(box.minY, p.y);
        box.maxX = std::max<double>(box.maxX, p.x);
        box.maxY = std::max<double>(box.maxY, p.y);
    }
    return box;
}

std::optional<std::uint64_t> VectorTileFeature::id() const { return layer_->features_[index_].id; }

VectorTileGeometryType VectorTileFeature::type() const { return layer_->features_[index_].type; }

// Part and polygon ends stay absolute pool offsets, so the begins go along for the view to
// subtract: with pointBegin 10 and part ends 14 and 17, part 1 starts at 4 and has 3 points.
VectorTileGeometry VectorTileFeature::geometry() const {
    const auto& r = layer_->features_[index_];
    const auto& l = *layer_;
    return {std::span(l.points_).subspan(r.pointBegin, r.pointEnd - r.pointBegin),
            std::span(l.partEnds_).subspan(r.partBegin, r.partEnd - r.partBegin),
            std::span(l.polygonEnds_).subspan(r.polygonBegin, r.polygonEnd - r.polygonBegin), r.pointBegin,
            r.partBegin};
}

std::size_t VectorTileFeature::propertyCount() const {
    const auto& r = layer_->features_[index_];
    return (r.tagEnd - r.tagBegin) / 2;
}

const std::string& VectorTileFeature::key(std::size_t i) const {
    return layer_->keys_[layer_->tags_[layer_->features_[index_].tagBegin + 2 * i]];
}

const VectorTileValue& VectorTileFeature::value(std::size_t i) const {
    return layer_->values_[layer_->tags_[layer_->features_[index_].tagBegin + 2 * i + 1]];
}

const VectorTileValue* VectorTileFeature::property(std::string_view wanted) const {
    for (std::size_t i = 0, n = propertyCount(); i < n; ++i) {
        if (key(i) == wanted) return &value(i);
    }
    return nullptr;
}

void VectorTileLayer::beginFeature(std::optional<std::uint64_t> id, VectorTileGeometryType type) {
    open_ = Record{};
    open_.id = id;
    open_.type = type;
    open_.pointBegin = static_cast<std::uint32_t>(points_.size());
    open_.partBegin = static_cast<std::uint32_t>(partEnds_.size());
    open_.polygonBegin = static_cast<std::uint32_t>(polygonEnds_.size());
    open_.tagBegin = static_cast<std::uint32_t>(tags_.size());
}

void VectorTileLayer::addTag(std::uint32_t key, std::uint32_t value) {
    tags_.push_back(key);
    tags_.push_back(value);
}

void VectorTileLayer::endFeature() {
    // Points after the last endPart belong to no part; left in, they would still count in points()
    // and bounds().
    dropOpenPart();
    open_.pointEnd = static_cast<std::uint32_t>(points_.size());
    open_.partEnd = static_cast<std::uint32_t>(partEnds_.size());
    open_.polygonEnd = static_cast<std::uint32_t>(polygonEnds_.size());
    open_.tagEnd = static_cast<std::uint32_t>(tags_.size());
    features_.push_back(open_);
}

void VectorTileLayer::dropFeature() {
    points_.resize(open_.pointBegin);
    partEnds_.resize(open_.partBegin);
    polygonEnds_.resize(open_.polygonBegin);
    tags_.resize(open_.tagBegin);
}

void VectorTileLayer::dropLastFeature() {
    // Needs an ended feature and none being built, since the truncation also cuts whatever was
    // appended after it.
    open_ = features_.back();
    features_.pop_back();
    dropFeature();
}

std::span<TilePoint> VectorTileLayer::openPart() {
    // Until this feature ends a part, back() would be an earlier feature's part end, so the
    // feature's own start is used.
    const std::size_t begin = partEnds_.size() > open_.partBegin ? partEnds_.back() : open_.pointBegin;
    return std::span(points_).subspan(begin);
}

void VectorTileLayer::dropOpenPart() { points_.resize(points_.size() - openPart().size()); }

}  // namespace vqmap
