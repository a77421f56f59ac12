// Every real-world tile of the fixture package (compressed ones included) decodes without a
// warning, and each layer's feature count and geometry type equal what GDAL's MVT reader found
// (ogrinfo-real-world.txt, made by make-ogrinfo-table.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "MvtFixtures.hpp"

namespace {

using vqmap::VectorTileGeometryType;
using vqmap::VectorTileLayer;

struct GdalLayer {
    std::size_t features = 0;
    std::string geometry;
};
using GdalTable = std::map<std::string, std::map<std::string, GdalLayer>>;  // tile, layer

GdalTable readGdalTable() {
    GdalTable table;
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "ogrinfo-real-world.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string tile, layer, count, geometry;
        std::getline(row, tile, '\t');
        std::getline(row, layer, '\t');
        std::getline(row, count, '\t');
        std::getline(row, geometry);
        table[tile][layer] = {std::stoul(count), geometry};
    }
    return table;
}

// The layer geometry type GDAL reports: one kind, "Multi" when a feature has several parts
// (several polygons for a polygon); "Unknown (any)" when kinds mix.
std::string gdalGeometryName(const VectorTileLayer& layer) {
    std::set<VectorTileGeometryType> kinds;
    bool multi = false;
    for (std::size_t i = 0; i < layer.featureCount(); ++i) {
        const auto feature = layer.feature(i);
        const auto geometry = feature.geometry();
        kinds.insert(feature.type());
        switch (feature.type()) {
            case VectorTileGeometryType::Point:
                multi = multi || geometry.points().size() > 1;
                break;
            case VectorTileGeometryType::LineString:
                multi = multi || geometry.partCount() > 1;
                break;
            case VectorTileGeometryType::Polygon:
                multi = multi || geometry.polygonCount() > 1;
                break;
            case VectorTileGeometryType::Unknown:
                break;
        }
    }
    if (kinds.size() != 1) return "Unknown (any)";
    const std::string prefix = multi ? "Multi " : "";
    switch (*kinds.begin()) {
        case VectorTileGeometryType::Point:
            return prefix + "Point";
        case VectorTileGeometryType::LineString:
            return prefix + "Line String";
        case VectorTileGeometryType::Polygon:
            return prefix + "Polygon";
        case VectorTileGeometryType::Unknown:
            break;
    }
    return "Unknown (any)";
}

TEST(MvtRealWorld, EveryTileDecodesCleanlyAndMatchesGdal) {
    if (!mvt_fixtures::present()) return;
    const GdalTable gdal = readGdalTable();
    ASSERT_FALSE(gdal.empty());
    std::size_t tiles = 0;
    const auto root = mvt_fixtures::root() / "real-world";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".mvt" && extension != ".gz")) continue;
        const std::string name = std::filesystem::relative(entry.path(), root).generic_string();
        SCOPED_TRACE(name);
        ASSERT_EQ(gdal.count(name), 1u) << "no GDAL row for this tile";
        const auto result = mvt_fixtures::decodeFile(entry.path());
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_TRUE(result.warnings.empty()) << result.warnings[0];
        const auto& want = gdal.at(name);
        EXPECT_EQ(result.tile->layers.size(), want.size());
        for (const VectorTileLayer& layer : result.tile->layers) {
            SCOPED_TRACE(layer.name());
            ASSERT_EQ(want.count(layer.name()), 1u);
            EXPECT_EQ(layer.featureCount(), want.at(layer.name()).features);
            // GDAL mends polygons it finds invalid (a hole touching its exterior) through GEOS, whose
            // result is a Multi Polygon even of one polygon: there a layer of ours may be Polygon.
            const std::string ours = gdalGeometryName(layer);
            const std::string theirs = want.at(layer.name()).geometry;
            if (!(ours == "Polygon" && theirs == "Multi Polygon")) {
                EXPECT_EQ(ours, theirs);
            }
        }
        ++tiles;
    }
    EXPECT_EQ(tiles, gdal.size());
}

}  // namespace
