// Every conformance fixture of the package against its info.json and tile.json: a valid tile
// decodes to tile.json's content (geometry compared by encoding ours back into commands), a fatal
// one is refused with a reason naming the fault, a recoverable one keeps its sound part and warns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "MvtFixtures.hpp"

namespace {

using nlohmann::json;
using vqmap::TilePoint;
using vqmap::VectorTileFeature;
using vqmap::VectorTileGeometryType;
using vqmap::VectorTileLayer;
using vqmap::VectorTileValue;

json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// The refusals: fixture and what the reason must name.
const std::map<std::string, std::string> kFatal = {
    {"007", "field version is length-delimited"},
    {"008", "field extent is length-delimited"},
    {"010", "field string_value is varint"},
    {"011", "value of unknown type"},
    {"012", "unknown version 99"},
    {"013", "field keys is varint"},
    {"014", "no name"},
    {"023", "no name"},
    {"024", "no version"},
    {"026", "value of unknown type"},
    {"040", "tag names key"},
    {"041", "tag names key"},
    {"042", "tag names value"},
    {"044", "ClosePath without an open part"},
    {"047", "ClosePath with count 2"},
    {"048", "ClosePath with count 0"},
    {"051", "only"},
    {"052", "only"},
    {"058", "LineTo of"},
    // No treatment in info.json: half a point is refused as 052's short parameters are.
    {"045", "MoveTo of 1 points, but only 1 parameters follow"},
    // info.json calls it valid, but its MoveTo counts 536870911 points over one pair of parameters:
    // refused as 051 and 058, which carry the same fault, are.
    {"057", "MoveTo of 536870911 points, but only 2 parameters follow"},
    // Valid to version 1 only; its layer states no version, which is refused as in 024.
    {"061", "no version"},
};

// What a recoverable fixture keeps: the warning (empty: none), the features of its first layer,
// and a check of what was kept.
struct Recoverable {
    std::string warning;
    std::size_t features;
    void (*check)(const VectorTileLayer&);
};
const std::map<std::string, Recoverable> kRecoverable = {
    // Byte for byte the valid 016: the schema's default type, Unknown, without a warning.
    {"003", {"", 1, [](const VectorTileLayer& l) { EXPECT_EQ(l.feature(0).type(), VectorTileGeometryType::Unknown); }}},
    {"004", {"no geometry; feature skipped", 0, nullptr}},
    {"005", {"odd number of tags", 1, [](const VectorTileLayer& l) { EXPECT_EQ(l.feature(0).propertyCount(), 0u); }}},
    {"006", {"unknown geometry type 8", 0, nullptr}},
    {"015",
     {"a second layer of this name skipped", 1,
      [](const VectorTileLayer& l) { EXPECT_EQ(l.feature(0).property("name")->string(), "layer-one"); }}},
    {"030",
     {"a second geometry field ignored", 1,
      [](const VectorTileLayer& l) {
          const auto points = l.feature(0).geometry().points();
          EXPECT_EQ(std::vector<TilePoint>(points.begin(), points.end()), (std::vector<TilePoint>{{0, 0}}));
      }}},
    {"046",
     {"1 repeated points removed", 1,
      [](const VectorTileLayer& l) {
          const auto points = l.feature(0).geometry().points();
          EXPECT_EQ(std::vector<TilePoint>(points.begin(), points.end()), (std::vector<TilePoint>{{2, 2}, {2, 10}}));
      }}},
};

std::uint32_t zigzag(std::int32_t n) {
    return (static_cast<std::uint32_t>(n) << 1) ^ static_cast<std::uint32_t>(n >> 31);
}

// The canonical commands of a decoded geometry: Point as one MoveTo of every point; each line as
// MoveTo 1, LineTo n-1; each ring as MoveTo 1, LineTo n-1, ClosePath; Unknown as its parts' lines.
std::vector<std::uint32_t> encode(const VectorTileFeature& feature) {
    const auto geometry = feature.geometry();
    std::vector<std::uint32_t> out;
    std::int32_t cx = 0, cy = 0;
    const auto put = [&](TilePoint p) {
        out.push_back(
            zigzag(static_cast<std::int32_t>(static_cast<std::uint32_t>(p.x) - static_cast<std::uint32_t>(cx))));
        out.push_back(
            zigzag(static_cast<std::int32_t>(static_cast<std::uint32_t>(p.y) - static_cast<std::uint32_t>(cy))));
        cx = p.x;
        cy = p.y;
    };
    if (feature.type() == VectorTileGeometryType::Point) {
        out.push_back(1u | static_cast<std::uint32_t>(geometry.points().size()) << 3);
        for (TilePoint p : geometry.points()) put(p);
        return out;
    }
    for (std::size_t i = 0; i < geometry.partCount(); ++i) {
        const auto part = geometry.part(i);
        out.push_back(1u | 1u << 3);
        put(part[0]);
        if (part.size() > 1) out.push_back(2u | static_cast<std::uint32_t>(part.size() - 1) << 3);
        for (std::size_t k = 1; k < part.size(); ++k) put(part[k]);
        if (feature.type() == VectorTileGeometryType::Polygon) out.push_back(7u | 1u << 3);
    }
    return out;
}

VectorTileValue valueOf(const json& v) {
    // 076's tile holds the string "613", which its tile.json writes as a number.
    if (v.contains("string_value")) {
        const json& text = v["string_value"];
        return VectorTileValue::ofString(text.is_string() ? text.get<std::string>() : text.dump());
    }
    if (v.contains("float_value")) return VectorTileValue::ofFloat(v["float_value"].get<float>());
    if (v.contains("double_value")) return VectorTileValue::ofDouble(v["double_value"].get<double>());
    if (v.contains("int_value")) return VectorTileValue::ofInt(v["int_value"].get<std::int64_t>());
    if (v.contains("uint_value")) return VectorTileValue::ofUint(v["uint_value"].get<std::uint64_t>());
    if (v.contains("sint_value")) return VectorTileValue::ofSint(v["sint_value"].get<std::int64_t>());
    return VectorTileValue::ofBool(v.at("bool_value").get<bool>());
}

void expectLayer(const VectorTileLayer& layer, const json& want) {
    SCOPED_TRACE("layer " + layer.name());
    EXPECT_EQ(layer.name(), want["name"].get<std::string>());
    EXPECT_EQ(layer.version(), want.value("version", 1u));
    EXPECT_EQ(layer.extent(), want.value("extent", 4096u));
    EXPECT_EQ(layer.keys(), want["keys"].get<std::vector<std::string>>());
    ASSERT_EQ(layer.values().size(), want["values"].size());
    for (std::size_t i = 0; i < layer.values().size(); ++i) EXPECT_EQ(layer.values()[i], valueOf(want["values"][i]));
    ASSERT_EQ(layer.featureCount(), want["features"].size());
    for (std::size_t i = 0; i < layer.featureCount(); ++i) {
        const json& f = want["features"][i];
        const VectorTileFeature feature = layer.feature(i);
        SCOPED_TRACE("feature " + std::to_string(i));
        EXPECT_EQ(feature.id(), f.contains("id") ? std::optional(f["id"].get<std::uint64_t>()) : std::nullopt);
        EXPECT_EQ(static_cast<int>(feature.type()), f.value("type", 0));
        const auto tags = f["tags"].get<std::vector<std::uint32_t>>();
        ASSERT_EQ(feature.propertyCount() * 2, tags.size());
        for (std::size_t t = 0; t < feature.propertyCount(); ++t) {
            EXPECT_EQ(feature.key(t), layer.keys()[tags[2 * t]]);
            EXPECT_EQ(&feature.value(t), &layer.values()[tags[2 * t + 1]]);
        }
        EXPECT_EQ(encode(feature), f["geometry"].get<std::vector<std::uint32_t>>());
    }
}

std::vector<std::filesystem::path> fixtureFolders() {
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(mvt_fixtures::root() / "fixtures")) {
        folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The treatment info.json asks for: "valid", or its error ("fatal", "recoverable"; "none").
std::string treatment(const json& info) {
    const json& validity = info["validity"];
    if (validity["v2"].get<bool>()) return "valid";
    return validity.contains("error") ? validity["error"].get<std::string>() : "none";
}

TEST(MvtConformance, EveryFixtureGetsTheTreatmentItsInfoAsks) {
    if (!mvt_fixtures::present()) return;
    std::set<std::string> seen;
    for (const auto& folder : fixtureFolders()) {
        const std::string name = folder.filename().string();
        SCOPED_TRACE("fixture " + name);
        const json info = readJson(folder / "info.json");
        const json tile = readJson(folder / "tile.json");
        const auto result = mvt_fixtures::decodeFile(folder / "tile.mvt");
        seen.insert(name);
        if (kFatal.count(name)) {
            EXPECT_FALSE(result.ok());
            EXPECT_NE(result.error.find(kFatal.at(name)), std::string::npos) << result.error;
            EXPECT_TRUE(treatment(info) == "fatal" || name == "045" || name == "057") << treatment(info);
        } else if (kRecoverable.count(name)) {
            EXPECT_EQ(treatment(info), "recoverable");
            const Recoverable& want = kRecoverable.at(name);
            ASSERT_TRUE(result.ok()) << result.error;
            ASSERT_EQ(result.warnings.size(), want.warning.empty() ? 0u : 1u);
            if (!want.warning.empty()) {
                EXPECT_NE(result.warnings[0].find(want.warning), std::string::npos) << result.warnings[0];
            }
            ASSERT_EQ(result.tile->layers.size(), 1u);
            EXPECT_EQ(result.tile->layers[0].featureCount(), want.features);
            if (want.check) want.check(result.tile->layers[0]);
        } else {
            EXPECT_EQ(treatment(info), "valid");
            ASSERT_TRUE(result.ok()) << result.error;
            EXPECT_TRUE(result.warnings.empty()) << result.warnings[0];
            const json layers = tile.value("layers", json::array());
            ASSERT_EQ(result.tile->layers.size(), layers.size());
            for (std::size_t i = 0; i < layers.size(); ++i) expectLayer(result.tile->layers[i], layers[i]);
        }
    }
    EXPECT_GE(seen.size(), 74u);
}

// A version 1 line may end with ClosePath: the line comes back to its first point. The tile is
// fixture 061 with its layer's version (field 15) stated as 1 and its ClosePath's count as 1; in a
// version 2 layer it is refused.
TEST(MvtConformance, Version1LineClosePathRepeatsTheFirstPoint) {
    const auto tile = [](std::uint8_t version) {
        return std::vector<std::uint8_t>{0x1a, 0x1a, 0x78, version, 0x0a, 0x05, 'h',  'e',  'l',  'l',
                                         'o',  0x12, 0x0f, 0x08,    0x01, 0x18, 0x02, 0x22, 0x09, 0x09,
                                         0x04, 0x04, 0x12, 0x00,    0x10, 0x10, 0x00, 0x0f};
    };
    const auto result = vqmap::MvtDecoder().decode(tile(1));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.warnings.empty());
    const auto points = result.tile->layers.at(0).feature(0).geometry().points();
    EXPECT_EQ(std::vector<TilePoint>(points.begin(), points.end()),
              (std::vector<TilePoint>{{2, 2}, {2, 10}, {10, 10}, {2, 2}}));
    const auto refused = vqmap::MvtDecoder().decode(tile(2));
    EXPECT_NE(refused.error.find("ClosePath outside a polygon"), std::string::npos) << refused.error;
}

}  // namespace
