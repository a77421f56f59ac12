#include "vqmap/protocols/google/FusionPlacemark.hpp"

#include <string>
#include <vector>

#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/KmlProvider.hpp"
#include "vqmap/geometries/GeometryCollection.hpp"

namespace vqmap {

namespace {

// A cell is one geometry fragment: every kind of a multi-geometry, and no element short of nodes.
constexpr KmlReadRules kCellRules{.everyKindOfMultiGeometry = true, .nodeCounts = true};

// The buffers give every geometry as a collection; a collection of one member is that member.
std::shared_ptr<Geometry> single(std::shared_ptr<Geometry> geometry) {
    const auto* collection = dynamic_cast<const GeometryCollection*>(geometry.get());
    if (collection && collection->getCount() == 1) return collection->getGeometry(0);
    return geometry;
}

}  // namespace

std::shared_ptr<Geometry> FusionPlacemark::read(std::string_view cell, std::string_view srsCode) {
    const std::vector<std::shared_ptr<Feature>> features =
        KmlProvider::getFeatures("<Placemark>" + std::string(cell) + "</Placemark>", srsCode, kCellRules);
    if (features.empty()) return nullptr;
    return single(features.front()->getGeometry());
}

}  // namespace vqmap
