/*
 * Finds a style's sources and layers by linear search.
 */
#include "vqmap/vectorstyle/StyleDocument.hpp"

#include <algorithm>

namespace vqmap {

const StyleSource* StyleDocument::findSource(const std::string& sourceName) const {
    const auto it =
        std::find_if(sources.begin(), sources.end(), [&](const StyleSource& s) { return s.name == sourceName; });
    // Points into the vector, so changing sources can invalidate it; the first of several equal
    // names wins.
    return it == sources.end() ? nullptr : &*it;
}

const StyleLayer* StyleDocument::findLayer(const std::string& layerId) const {
    const auto it = std::find_if(layers.begin(), layers.end(), [&](const StyleLayer& l) { return l.id == layerId; });
    return it == layers.end() ? nullptr : &*it;
}

}  // namespace vqmap
