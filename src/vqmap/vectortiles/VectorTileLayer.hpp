#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/vectortiles/VectorTileGeometry.hpp"
#include "vqmap/vectortiles/VectorTileValue.hpp"

namespace vqmap {

class VectorTileLayer;

// A read-only view of one feature of a layer, valid while the layer lives (cheap to copy).
// Properties are the feature's tags: pairs of indexes into the layer's keys and values, in the
// order the tile gave them.
class VectorTileFeature {
public:
    std::optional<std::uint64_t> id() const;
    VectorTileGeometryType type() const;
    VectorTileGeometry geometry() const;

    std::size_t propertyCount() const;
    const std::string& key(std::size_t i) const;
    const VectorTileValue& value(std::size_t i) const;
    // The value of the first property named key; nullptr when the feature has none.
    const VectorTileValue* property(std::string_view key) const;

private:
    friend class VectorTileLayer;
    VectorTileFeature(const VectorTileLayer& layer, std::size_t index) : layer_(&layer), index_(index) {}
    const VectorTileLayer* layer_;
    std::size_t index_;
};

// One layer of a vector tile: its name, format version, extent (tile coordinates span 0..extent
// on both axes), the shared keys and values, and its features. The features' geometry and tags
// live in pools of the layer, so a decoded layer is a handful of arrays whatever its size.
// Made with its keys and values, then filled feature by feature by the decoder through the
// append functions below; read-only to everyone else.
class VectorTileLayer {
public:
    VectorTileLayer() = default;
    VectorTileLayer(std::string name, std::uint32_t version, std::uint32_t extent, std::vector<std::string> keys = {},
                    std::vector<VectorTileValue> values = {})
        : name_(std::move(name)),
          version_(version),
          extent_(extent),
          keys_(std::move(keys)),
          values_(std::move(values)) {}

    const std::string& name() const { return name_; }
    std::uint32_t version() const { return version_; }
    std::uint32_t extent() const { return extent_; }
    const std::vector<std::string>& keys() const { return keys_; }
    const std::vector<VectorTileValue>& values() const { return values_; }

    std::size_t featureCount() const { return features_.size(); }
    VectorTileFeature feature(std::size_t i) const { return {*this, i}; }

    // Building, in this order per feature: beginFeature, then points with endPart after each part
    // (and endPolygon after each polygon's rings), tags, then endFeature; dropFeature instead of
    // endFeature forgets everything since beginFeature.
    void beginFeature(std::optional<std::uint64_t> id, VectorTileGeometryType type);
    void addPoint(TilePoint point) { points_.push_back(point); }
    void endPart() { partEnds_.push_back(static_cast<std::uint32_t>(points_.size())); }
    void endPolygon() { polygonEnds_.push_back(static_cast<std::uint32_t>(partEnds_.size())); }
    // key and value must index keys() and values().
    void addTag(std::uint32_t key, std::uint32_t value);
    void endFeature();
    void dropFeature();
    // Forgets the last ended feature with its points and tags.
    void dropLastFeature();
    // The points added since the last endPart (the part being built).
    std::span<TilePoint> openPart();
    void dropOpenPart();
    void removeLastPoint() { points_.pop_back(); }
    // Room for this many more points, sized by the caller from the bytes present; grows the pool
    // geometrically, so reserving per feature stays linear over the layer.
    void reservePoints(std::size_t more) {
        if (points_.size() + more > points_.capacity())
            points_.reserve(std::max(points_.size() + more, 2 * points_.capacity()));
    }

private:
    friend class VectorTileFeature;
    struct Record {
        std::optional<std::uint64_t> id;
        VectorTileGeometryType type = VectorTileGeometryType::Unknown;
        std::uint32_t pointBegin = 0, pointEnd = 0;
        std::uint32_t partBegin = 0, partEnd = 0;
        std::uint32_t polygonBegin = 0, polygonEnd = 0;
        std::uint32_t tagBegin = 0, tagEnd = 0;
    };

    std::string name_;
    std::uint32_t version_ = 2;
    std::uint32_t extent_ = 4096;
    std::vector<std::string> keys_;
    std::vector<VectorTileValue> values_;
    std::vector<Record> features_;
    Record open_;
    std::vector<TilePoint> points_;
    std::vector<std::uint32_t> partEnds_;
    std::vector<std::uint32_t> polygonEnds_;
    std::vector<std::uint32_t> tags_;  // key, value, key, value...
};

}  // namespace vqmap
