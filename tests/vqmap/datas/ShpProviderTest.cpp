#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "ShapefileBytes.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/ShpProvider.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

const std::string kFixtures = std::string(VQMAP_FIXTURES) + "/datas/";

// Copies a fixture set into the folder under a new base name, each extension as asked.
void copySet(const std::string& set, const TempFolder& folder, const std::string& base,
             const std::vector<std::string>& extensions = {".shp", ".shx", ".dbf", ".cpg", ".prj"}) {
    for (const std::string& extension : extensions) {
        // The fixtures carry lower-case extensions, so the source is looked up in lower case while
        // the target keeps the case asked for: ".SHP" copies admin.shp to Roads.SHP.
        std::string lower = extension;
        // tolower is undefined for negative values other than EOF, so each char passes through
        // unsigned char first.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        fs::copy_file(kFixtures + set + lower, folder / (base + extension));
    }
}

void writeBytes(const std::string& path, const test::Bytes& bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so a provider opened next sees all the bytes. An existing file is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives "(missing)" when the record has no such field and an empty text when the value has no text
// form, so the two can be told apart in a failed comparison. The index must be that of a feature
// already read, as its attributes are dereferenced directly.
std::string attribute(const ShpProvider& provider, std::int32_t index, const std::string& field) {
    const auto value = provider.getAttributeAt(index)->getValue(field);
    return value ? value->toText().value_or("") : "(missing)";
}

TEST(ShpProvider, AnyOfTheThreeNamesReadsTheSameFiles) {
    for (const std::string& path : {kFixtures + "admin.shp", kFixtures + "admin.dbf", kFixtures + "admin"}) {
        ShpProvider provider(path);
        EXPECT_EQ(provider.getShpFile().getName(), kFixtures + "admin.shp") << path;
        // Asked for before open, so the record count of the index must not depend on the shapes
        // having been read.
        EXPECT_EQ(provider.getShxFile().getRecordCount(), 8) << path;
        ASSERT_TRUE(provider.open("EPSG:4326")) << path;
        EXPECT_EQ(provider.getFeatureCount(), 8) << path;
        EXPECT_EQ(attribute(provider, 7, "name_zh"), "臺北市") << path;
    }
}

// "Roads.SHP" is listed by its extension without case; its siblings are found the same way.
TEST(ShpProvider, SiblingFilesAreFoundIgnoringCase) {
    const TempFolder folder;
    copySet("admin", folder, "Roads", {".SHP", ".SHX", ".DBF", ".CPG", ".Prj"});
    copySet("places", folder, "other", {".shp", ".shx"});
    // Only the table is in upper case here, so the sibling cannot be found by copying the case of
    // the .shp name.
    fs::copy_file(kFixtures + "places.dbf", folder / "OTHER.DBF");
    ShpProvider roads(folder / "Roads.SHP");
    ASSERT_TRUE(roads.open("EPSG:4326")) << roads.getError();
    EXPECT_EQ(roads.getFeatureCount(), 8);
    EXPECT_EQ(attribute(roads, 7, "name"), "Taipei City");
    EXPECT_EQ(roads.getPrjCode(), "EPSG:4326");
    EXPECT_TRUE(roads.getWarnings().empty());
    ShpProvider other(folder / "other.shp");
    ASSERT_TRUE(other.open("EPSG:4326"));
    EXPECT_EQ(attribute(other, 0, "name"), "Taipei");  // the table of another case
    // With no file to match, findSibling falls back to the base name plus the extension as given,
    // a path that messages can still name.
    EXPECT_EQ(ShpProvider::findSibling(folder.path() / "missing", ".dbf"), folder.path() / "missing.dbf");
}

TEST(ShpProvider, OpenConvertsToTheMapAndEachOpenReadsAnew) {
    const TempFolder folder;
    copySet("admin_twd97", folder, "set");
    ShpProvider provider(folder / "set.shp", "EPSG:3826");
    EXPECT_EQ(provider.getPrjCode(), "EPSG:3826");
    ASSERT_TRUE(provider.open("EPSG:4326"));
    const Extent converted = provider.getBuffer()->getExtent();
    // In EPSG:3826 the easting 250000 lies on the central meridian, 121 degrees east, so the box's
    // western edge converts to longitude 121 at any northing.
    EXPECT_NEAR(converted.minX, 121, 1e-8);
    EXPECT_NEAR(converted.maxY, 25.28742, 1e-8);
    EXPECT_EQ(provider.getExtent().minX, 250000);  // the header's box, in the file's system
    // Kept for comparison: the second open must make a new buffer instead of refilling the one
    // that callers may still hold.
    const auto first = provider.getBuffer();
    provider.close();
    EXPECT_FALSE(provider.getShpFile().isOpen());
    EXPECT_FALSE(provider.getDbfFile().isOpen());

    // Only the .shp is replaced, by one closed ring whose fourth point repeats the first. The
    // table still has 8 records, so the feature count must follow the shapes, and the surplus
    // gives a warning, not a failure.
    writeBytes(folder / "set.shp",
               test::ShpBuilder(5)
                   .parts({{{250000, 2770000}, {250000, 2770010}, {250010, 2770010}, {250000, 2770000}}}, 5)
                   .build());
    ASSERT_TRUE(provider.open("EPSG:4326"));
    EXPECT_NE(provider.getBuffer(), first);
    EXPECT_EQ(provider.getFeatureCount(), 1);
    ASSERT_EQ(provider.getWarnings().size(), 1u);  // 8 records in the table for 1 shape
    EXPECT_NE(provider.getWarnings()[0].find("8 records for 1 shapes"), std::string::npos) << provider.getWarnings()[0];
}

TEST(ShpProvider, UnreadableSetsStayClosedAndSayWhy) {
    const TempFolder folder;
    copySet("places", folder, "cut");
    fs::resize_file(folder / "cut.shp", 140);  // into the second record
    ShpProvider cut(folder / "cut.shp");
    EXPECT_FALSE(cut.open("EPSG:4326"));
    EXPECT_FALSE(cut.isOpen());
    EXPECT_EQ(cut.getError(), folder / "cut.shp" +
                                  ": byte 128: record 1: its 20 bytes of content run past the end "
                                  "of the file (140 bytes); the file is truncated or the length is "
                                  "wrong");
    EXPECT_EQ(cut.getFeatureCount(), 0);
    EXPECT_FALSE(cut.getDbfFile().isOpen());

    ShpProvider missing(folder / "none.shp");
    EXPECT_FALSE(missing.open("EPSG:4326"));
    EXPECT_EQ(missing.getError(), "no such file: " + folder / "none.shp");
    EXPECT_EQ(missing.getExtent().minX, std::numeric_limits<double>::infinity());

    copySet("places", folder, "bare", {".shp", ".shx"});
    ShpProvider bare(folder / "bare.shp");
    ASSERT_TRUE(bare.open("EPSG:4326"));
    EXPECT_EQ(bare.getWarnings(),
              (std::vector<std::string>{folder / "bare.dbf" + ": no such file; the features have no attributes"}));
    EXPECT_TRUE(bare.getAttributeAt(0)->hash.empty());
    EXPECT_TRUE(bare.getFieldNames().empty());
}

TEST(ShpProvider, TablesWithoutCodePageFileAreUtf8) {
    const TempFolder folder;
    copySet("places", folder, "nocpg", {".shp", ".shx", ".dbf"});
    ShpProvider provider(folder / "nocpg.shp");
    ASSERT_TRUE(provider.open("EPSG:4326"));
    EXPECT_EQ(attribute(provider, 1, "name_zh"), "板橋區");
    // UTF-8 is applied when decoding but not reported as a code page, so nullopt still tells that
    // none was declared.
    EXPECT_EQ(provider.getDbfFile().getCodePage(), std::nullopt);
}

TEST(ShpProvider, FieldsAndFeatures) {
    ShpProvider provider(kFixtures + "places_kind.shp");
    // Field names are asked for before open, unlike the features below.
    EXPECT_EQ(provider.getFieldNames(), (std::vector<std::string>{"kind", "places"}));
    ASSERT_TRUE(provider.open("EPSG:4326"));
    const auto features = provider.getFeatures();
    ASSERT_EQ(features.size(), 3u);
    EXPECT_EQ(*features[2]->getAttributes()->getValue("kind")->asText(), "town");
    // nodeCount runs over the whole buffer: the 3 features hold 26 nodes together.
    EXPECT_EQ(provider.getBuffer()->nodeCount, 26);
}

}  // namespace
}  // namespace vqmap
