/*
 * Runs a source's geometries through two stages. Opening reads the buffer through the subclass,
 * converts it and builds a tree over the result. Queries then ask the tree for candidate indexes,
 * load each candidate's geometry, test it, and wrap the hits with their attributes as features.
 * Buffer and tree are set together and dropped together, so a search that finds something implies
 * a buffer to read from.
 */
#include "vqmap/datas/DataProvider.hpp"

#include <stdexcept>
#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/indexes/QuadTree.hpp"
#include "vqmap/utils/DevLog.hpp"

namespace vqmap {

DataProvider::DataProvider(std::optional<std::string> srcCode) : srcProj_(std::move(srcCode)) {}

// Defined here because destroying the tree's unique_ptr needs the complete QuadTree, which the
// header only forward-declares.
DataProvider::~DataProvider() = default;

bool DataProvider::open(std::string_view dstCode) {
    if (isOpen_) return true;
    // The adopted code outlives close: opened first as A and later as B, the provider converts
    // from A to B.
    if (!srcProj_) srcProj_ = std::string(dstCode);
    dstProj_ = std::string(dstCode);
    error_.clear();
    warnings_.clear();
    std::shared_ptr<VQB> buffer;
    try {
        buffer = getVqb();
        // Throwing here sends a null buffer down the same path as a failed read. The members for
        // buffer and tree are still untouched, so the provider stays closed.
        if (!buffer) throw std::runtime_error("the source gave no geometry buffer");
    } catch (const std::runtime_error& error) {
        error_ = error.what();
        if (DevLog::active()) DevLog::write("open: " + error_);
        return false;
    }
    if (buffer->transform(*srcProj_, dstProj_) != TransformStatus::Ok) {
        addWarning("no conversion from " + *srcProj_ + " to " + dstProj_ + ": coordinates left as they are");
    }
    // Built after the conversion, so the tree's boxes and the extents callers search with are in
    // the same system, dstProj.
    indexes_ = std::make_unique<QuadTree>(*buffer);
    vqb_ = std::move(buffer);
    isOpen_ = true;
    return true;
}

void DataProvider::close() {
    if (!isOpen_) return;
    vqb_.reset();
    indexes_.reset();
    isOpen_ = false;
}

std::vector<std::int32_t> DataProvider::search(const Extent& extent) const {
    std::vector<std::int32_t> result;
    search(extent, result);
    return result;
}

void DataProvider::search(const Extent& extent, std::vector<std::int32_t>& result) const {
    if (indexes_) indexes_->search(extent, result);
}

void DataProvider::renderAt(Graphics& graphics, std::int32_t index, double centerX, double centerY, double scale,
                            const GeometryStyle& style) const {
    if (vqb_) vqb_->renderGeometryAt(graphics, index, centerX, centerY, scale, style);
}

void DataProvider::queryByPoint(std::vector<std::shared_ptr<Feature>>& list, const Coord& coord) const {
    // A box of no size at the point: (3, 4) searches 3,4,3,4. When closed the list is empty, so
    // the buffer is not dereferenced.
    for (const std::int32_t index : search(Extent{coord.x, coord.y, coord.x, coord.y})) {
        auto geometry = vqb_->getGeometryAt(index);
        if (geometry->containPoint(coord.x, coord.y)) {
            list.push_back(featureOf(index, std::move(geometry)));
        }
    }
}

void DataProvider::queryByExtent(std::vector<std::shared_ptr<Feature>>& list, const Extent& extent) const {
    const std::vector<std::int32_t> found = search(extent);
    if (DevLog::active()) DevLog::write("queryByExtent: " + std::to_string(found.size()) + " candidates");
    for (const std::int32_t index : found) {
        auto geometry = vqb_->getGeometryAt(index);
        // The tree compares boxes only, so a candidate still has to pass the geometry's own test.
        if (geometry->intersectBox(extent)) {
            list.push_back(featureOf(index, std::move(geometry)));
        }
    }
}

void DataProvider::query(std::vector<std::shared_ptr<Feature>>& list, const Coord& coord, double tolerance) const {
    if (!vqb_) return;
    if (vqb_->type == VQBType::POLYGON) {
        queryByPoint(list, coord);
    } else {
        // For example, the point (10, 20) with tolerance 2 searches from (8, 18) to (12, 22).
        queryByExtent(list, Extent{coord.x - tolerance, coord.y - tolerance, coord.x + tolerance, coord.y + tolerance});
    }
}

std::shared_ptr<Feature> DataProvider::getFeatureAt(std::int32_t index) const {
    if (!vqb_) throw std::out_of_range("DataProvider: not open");
    return featureOf(index, vqb_->getGeometryAt(index));
}

std::shared_ptr<Feature> DataProvider::featureOf(std::int32_t index, std::shared_ptr<Geometry> geometry) const {
    auto feature = std::make_shared<Feature>(std::move(geometry), getAttributeAt(index));
    if (std::string id = getIdAt(index); !id.empty()) feature->setId(std::move(id));
    return feature;
}

std::vector<std::shared_ptr<Feature>> DataProvider::getFeatures() const {
    std::vector<std::shared_ptr<Feature>> features;
    // Zero when closed, so the loop never reaches getFeatureAt, which would throw.
    const std::int32_t count = getFeatureCount();
    features.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) features.push_back(getFeatureAt(i));
    return features;
}

std::int32_t DataProvider::getFeatureCount() const { return vqb_ ? vqb_->geomCount : 0; }

// A logic_error is not a runtime_error, so open does not catch it: a subclass without getVqb fails
// loudly in the caller.
std::shared_ptr<VQB> DataProvider::getVqb() { throw std::logic_error(ABSTRACT_METHOD); }
std::vector<std::string> DataProvider::getFieldNames() const { throw std::logic_error(ABSTRACT_METHOD); }
Extent DataProvider::getExtent() const { throw std::logic_error(ABSTRACT_METHOD); }
std::shared_ptr<Attributes> DataProvider::getAttributeAt(std::int32_t) const {
    throw std::logic_error(ABSTRACT_METHOD);
}
std::string DataProvider::getIdAt(std::int32_t) const { return {}; }

}  // namespace vqmap
