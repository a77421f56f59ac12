#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "vqmap/core/Extent.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/drawing/VQB.hpp"

namespace vqmap::xmltest {

// The sizes of one geometry buffer: geometries, faces, parts (rings), nodes.
struct Shape {
    std::size_t geoms = 0;
    std::size_t faces = 0;
    std::size_t parts = 0;
    std::size_t nodes = 0;
    friend bool operator==(const Shape&, const Shape&) = default;
};

inline Shape shapeOf(const VQB& vqb) {
    return Shape{vqb.geoms.getCount(), vqb.faces.getCount(), vqb.lines.getCount(), vqb.srcXs.getCount()};
}

inline std::string textAt(const std::shared_ptr<Attributes>& attributes, const std::string& key) {
    const auto value = attributes ? attributes->getValue(key) : std::nullopt;
    const std::string* text = value ? value->asText() : nullptr;
    return text ? *text : "<absent>";
}

// The box of the nodes of every buffer given.
template <typename... Buffers>
Extent extentOf(const Buffers&... buffers) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Extent all{inf, inf, -inf, -inf};
    (all.join(buffers->getExtent()), ...);
    return all;
}

inline std::string fixture(const std::string& name) { return std::string(VQMAP_FIXTURES) + "/datas/" + name; }

}  // namespace vqmap::xmltest
