#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>

#include "vqmap/core/Extent.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/DocumentResult.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/platform/io/Files.hpp"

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

// Expected figures from ogrinfo 3.6.2 on the same files:
//   ogrinfo -ro -al -geom=SUMMARY tests/fixtures/datas/<file>   (feature count, extent, points per part)
struct FixtureRow {
    const char* file;
    Shape points, lines, faces;
    Extent extent;
};

// A fixture read whole, with every kind's shape, attribute count and box as ogrinfo gives them.
inline void expectAsOgrinfo(const DocumentResult& result, const FixtureRow& row) {
    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_TRUE(result.skipped.empty()) << result.skipped.list()[0].message;
    EXPECT_EQ(shapeOf(*result.vqbPoint), row.points);
    EXPECT_EQ(shapeOf(*result.vqbLine), row.lines);
    EXPECT_EQ(shapeOf(*result.vqbFace), row.faces);
    EXPECT_EQ(result.dataPoint.size(), row.points.geoms);
    EXPECT_EQ(result.dataLine.size(), row.lines.geoms);
    EXPECT_EQ(result.dataFace.size(), row.faces.geoms);
    EXPECT_EQ(extentOf(result.vqbPoint, result.vqbLine, result.vqbFace), row.extent);
}

// Offsets rise and stay within the level below; counts match the lists; one attribute table
// per geometry. A reader that drops a bad element must leave its buffers so.
inline ::testing::AssertionResult isConsistent(const VQB& vqb, std::size_t datas) {
    const auto rising = [](const TypedArray<int32_t>& offsets, std::size_t limit) {
        int32_t last = 0;
        for (int32_t offset : offsets.vector) {
            if (offset < last || static_cast<std::size_t>(offset) > limit) return false;
            last = offset;
        }
        return true;
    };
    const std::size_t nodes = vqb.srcXs.getCount();
    const std::size_t below = vqb.type == VQBType::POINT      ? nodes
                              : vqb.type == VQBType::POLYLINE ? vqb.lines.getCount()
                                                              : vqb.faces.getCount();
    if (vqb.srcYs.getCount() != nodes || static_cast<std::size_t>(vqb.nodeCount) != nodes)
        return ::testing::AssertionFailure() << "node lists";
    if (static_cast<std::size_t>(vqb.geomCount) != vqb.geoms.getCount() || datas != vqb.geoms.getCount())
        return ::testing::AssertionFailure() << "geometry count " << vqb.geomCount << ", attributes " << datas;
    if (!rising(vqb.lines, nodes) || !rising(vqb.faces, vqb.lines.getCount()) || !rising(vqb.geoms, below))
        return ::testing::AssertionFailure() << "offsets";
    return ::testing::AssertionSuccess();
}

// Deterministic damage to a document: a cut, a flipped byte, or a deleted or repeated span.
inline std::string damaged(const std::string& text, unsigned seed) {
    std::mt19937 random(seed);
    std::string out = text;
    const auto at = [&] { return std::uniform_int_distribution<std::size_t>(0, out.size() - 1)(random); };
    for (int edits = 1 + static_cast<int>(seed % 3); edits > 0 && !out.empty(); --edits) {
        const std::size_t i = at(), n = std::min<std::size_t>(out.size() - i, 1 + seed % 40);
        switch (random() % 4) {
            case 0:
                out.resize(i);
                break;
            case 1:
                out[i] = static_cast<char>(random());
                break;
            case 2:
                out.erase(i, n);
                break;
            default:
                out.insert(i, out.substr(i, n));
                break;
        }
    }
    return out;
}

inline std::string fixture(const std::string& name) { return std::string(VQMAP_FIXTURES) + "/datas/" + name; }
inline std::string fixtureText(const std::string& name) { return Files::readText(fixture(name)); }

// Every fixture under 700 kinds of damage: read(text) never throws and leaves each buffer
// consistent with its attribute list; check(result) adds what the reader's own result must hold.
template <typename Read, typename Check>
void expectDamageSurvived(std::initializer_list<const char*> files, Read read, Check check) {
    for (const char* file : files) {
        const std::string text = fixtureText(file);
        for (unsigned seed = 0; seed < 700; ++seed) {
            SCOPED_TRACE(std::string(file) + " seed " + std::to_string(seed));
            decltype(read(text)) result;
            ASSERT_NO_THROW(result = read(damaged(text, seed)));
            ASSERT_TRUE(isConsistent(*result.vqbPoint, result.dataPoint.size()));
            ASSERT_TRUE(isConsistent(*result.vqbLine, result.dataLine.size()));
            ASSERT_TRUE(isConsistent(*result.vqbFace, result.dataFace.size()));
            check(result);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace vqmap::xmltest
