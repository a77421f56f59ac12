// Address schemes of the tile sources: a row per case, cell -> address.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TileTestSupport.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/bing/BingLayer.hpp"
#include "vqmap/layers/bing/BingRoadLayer.hpp"
#include "vqmap/layers/common/GeoWebCacheLayer.hpp"
#include "vqmap/layers/common/GeoforceLayer.hpp"
#include "vqmap/layers/common/OpenStreetLayer.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/layers/common/TileCacheLayer.hpp"
#include "vqmap/layers/common/TmsLayer.hpp"
#include "vqmap/layers/google/GoogleAerialLayer.hpp"
#include "vqmap/layers/google/GoogleRoadLayer.hpp"
#include "vqmap/layers/tiles/TileServiceHosts.hpp"
#include "vqmap/layers/yahoo/YahooAerialLayer.hpp"
#include "vqmap/layers/yahoo/YahooRoadLayer.hpp"

namespace vqmap {
namespace {

using test::cellAt;
using test::mercatorSpaceAt;

// One case for a layer: the cell's level, its column m and row n counted from the top left, and
// the address it must give. The name is printed when the case fails.
struct Row {
    const char* name;
    std::int32_t level;
    std::int32_t m;
    std::int32_t n;
    const char* expected;
};

// The address the layer gives the cell, with the layer initialized on a space at that level.
std::string addressOf(TileLayer& layer, std::int32_t level, std::int32_t m, std::int32_t n) {
    // Each call builds a new space and initializes the layer on it again, so one layer object can
    // be asked about cells of different levels in turn.
    auto space = mercatorSpaceAt(level);
    layer.initialize(space);
    return layer.getTileUrl(cellAt(*space, m, n));
}

// The rows run in order on the same layer object, so anything a layer keeps from an earlier level
// would show up as a wrong address in a later row.
void expectAddresses(TileLayer& layer, const std::vector<Row>& rows) {
    for (const Row& row : rows) EXPECT_EQ(addressOf(layer, row.level, row.m, row.n), row.expected) << row.name;
}

// The service hosts are a process-wide record. The fixture takes a copy before each test and puts
// it back afterwards, so a test may change hosts freely without affecting the next one.
class TileSourceTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        // The copy has to be taken before the metadata host is replaced below, or TearDown would
        // restore the test's loopback address instead of the real settings.
        savedHosts_ = TileServiceHosts::current();
        // Bing layers ask for their metadata at construction: keep that on this machine.
        TileServiceHosts hosts = savedHosts_;
        hosts.bingMetadata = "http://127.0.0.1:9";
        TileServiceHosts::setCurrent(hosts);
    }
    void TearDown() override {
        TileServiceHosts::setCurrent(savedHosts_);
        VirtualTimeFixture::TearDown();
    }
    TileServiceHosts savedHosts_;
};

TEST_F(TileSourceTest, FolderLayoutsWithRowsFromTheTop) {
    OptionRecord local{{"url", " /app/tiles\t"}, {"layers", " osm "}};
    OpenStreetLocalLayer osml("OSML", &local);
    // Blanks and tabs around the option values are dropped: " /app/tiles\t" and " osm " join to
    // /app/tiles/osm, followed by level, column and row. The row is written as it is, with no
    // flip.
    expectAddresses(osml, {{"level 3 column 6 row 2", 3, 6, 2, "/app/tiles/osm/3/6/2.png"},
                           {"level 0", 0, 0, 0, "/app/tiles/osm/0/0/0.png"}});
    OpenStreetLocalLayer bare("bare", nullptr);
    // With no options both url and layers are empty, but the slashes between the parts stay, which
    // gives "//" before the level.
    expectAddresses(bare, {{"empty options start with a slash", 1, 1, 0, "//1/1/0.png"}});

    OptionRecord geoforce{{"url", "http://g/ "}, {"layers", "img"}, {"extension", " png\n"}};
    GeoforceLayer gf("GF", &geoforce);
    // The level is written as 17 minus the level, so 17 becomes 0 and 15 becomes 2, both in the
    // folder and at the end of the file name. Trimming the url removes its blank but not its own
    // slash, hence the double slash after the host.
    expectAddresses(gf, {{"level 17 is written 0", 17, 109796, 56116, "http://g//img/0/109796/IMG_109796_56116_0.png"},
                         {"level 15 is written 2", 15, 27449, 14029, "http://g//img/2/27449/IMG_27449_14029_2.png"}});
}

TEST_F(TileSourceTest, LayoutsWithRowsFromTheBottom) {
    OptionRecord cache{{"url", "http://c"}, {"layers", "basic"}};
    TileCacheLayer tc("TC", &cache);
    // The row is flipped to 2^level - 1 - n: at level 12, row 100 becomes 4095 - 100 = 3995.
    // Column and row are then each cut into three groups of three digits, so 1234 is 000/001/234
    // and 3995 is 000/003/995, while the level takes two digits. No extension was given, so the
    // files end in jpeg.
    expectAddresses(tc,
                    {{"level 12", 12, 1234, 100, "http://c/basic/12/000/001/234/000/003/995.jpeg"},
                     {"top row is the last row", 3, 0, 0, "http://c/basic/03/000/000/000/000/000/007.jpeg"},
                     {"bottom row is 0", 3, 7, 7, "http://c/basic/03/000/000/007/000/000/000.jpeg"},
                     {"millions are not cut", 20, 1048575, 1048575, "http://c/basic/20/001/048/575/000/000/000.jpeg"}});

    OptionRecord tms{{"url", "http://t/tms"}, {"layers", "roads"}};
    TmsLayer tl("TMS", &tms);
    // The same flip without padding: at level 4, row 0 becomes 16 - 1 - 0 = 15 and row 15 becomes
    // 0.
    expectAddresses(tl, {{"top row", 4, 3, 0, "http://t/tms/1.0.0/roads/4/3/15.jpg"},
                         {"bottom row", 4, 3, 15, "http://t/tms/1.0.0/roads/4/3/0.jpg"}});
}

// Half is 2^(level / 2 + 1) in whole numbers, so level 5 gives 2^3 = 8. The folder is column and
// flipped row divided by half: row 3 becomes 31 - 3 = 28, and 10 / 8 and 28 / 8 give 1_3. Folder
// numbers are padded to the digit count of half, file numbers to twice that, so level 6 with half
// 16 writes 01_03 and 0020_0058.
TEST_F(TileSourceTest, GeoWebCachePadsDirectoriesAndFilesByTheLevelsHalf) {
    OptionRecord options{{"url", "http://gwc/tms"}, {"layers", "ws:roads"}, {"extension", "png"}};
    GeoWebCacheLayer gwc("GWC", &options);
    // The colons in the layer name and in the projection code are both written as underscores.
    const std::string prefix = "http://gwc/tms/ws_roads/EPSG_900913_";
    const Row rows[] = {
        {"level 5 (half 8, one digit)", 5, 10, 3, "05/1_3/10_28.png"},
        {"level 0", 0, 0, 0, "00/0_0/00_00.png"},
        {"level 1 (half 2)", 1, 1, 0, "01/0_0/01_01.png"},
        {"level 6 (half 16, two digits)", 6, 20, 5, "06/01_03/0020_0058.png"},
        {"level 8 (half 32)", 8, 100, 10, "08/03_07/0100_0245.png"},
        {"level 5 again after other levels", 5, 10, 3, "05/1_3/10_28.png"},
    };
    for (const Row& row : rows) EXPECT_EQ(addressOf(gwc, row.level, row.m, row.n), prefix + row.expected) << row.name;
    // These getters tell the values of the address built last. The final row went back to level 5,
    // so they must read 8 and 1 again, not level 8's 32 and 2.
    EXPECT_EQ(gwc.getHalf(), 8);
    EXPECT_EQ(gwc.getDigits(), 1);
}

TEST_F(TileSourceTest, YahooCountsLevelsDownAndRowsUpFromTheMiddle) {
    YahooRoadLayer road("YR", nullptr);
    // z is 18 minus the level, and y is 2^(level - 1) - 1 - n. At level 2 that is 1 - n: row 0
    // gives 1, row 1 gives 0 and row 3 gives -2. At level 17, row 65535 gives 65536 - 1 - 65535 =
    // 0.
    expectAddresses(
        road, {{"level 2, upper half", 2, 1, 0, "https://maps.yimg.com/kp/tl?cs=100401&v=&x=1&y=1&z=16"},
               {"last row of the upper half is 0", 2, 1, 1, "https://maps.yimg.com/kp/tl?cs=100401&v=&x=1&y=0&z=16"},
               {"lower half is negative", 2, 3, 3, "https://maps.yimg.com/kp/tl?cs=100401&v=&x=3&y=-2&z=16"},
               {"level 17", 17, 5, 65535, "https://maps.yimg.com/kp/tl?cs=100401&v=&x=5&y=0&z=1"}});

    YahooAerialLayer aerial("YA", nullptr);
    std::vector<std::string> hosts;
    // The same cell is asked for six times, so the addresses may differ in their host alone. Six
    // is one full turn of four and two more, which shows the order repeating.
    for (int i = 0; i < 6; ++i) {
        const std::string url = addressOf(aerial, 2, 0, 0);
        const std::string tail = "/ae/ximg?v=1.9&t=a&s=256r=1&x=0&y=1&z=16";
        ASSERT_EQ(url.substr(url.size() - tail.size()), tail);
        hosts.push_back(url.substr(0, url.size() - tail.size()));
    }
    // Four hosts in turn, from wherever the class-wide counter stood.
    const std::set<std::string> distinct(hosts.begin(), hosts.begin() + 4);
    EXPECT_EQ(distinct, (std::set<std::string>{"https://maps.yimg.com", "https://maps1.yimg.com",
                                               "https://maps2.yimg.com", "https://maps3.yimg.com"}));
    EXPECT_EQ(hosts[4], hosts[0]);
    EXPECT_EQ(hosts[5], hosts[1]);
}

TEST_F(TileSourceTest, FixedLevelRangesIgnoreTheOptionsAndKeepCellsOutside) {
    struct Case {
        const char* name;
        // Builds the layer from the options. The cases need it because each layer is a different
        // class with its own constructor.
        std::function<std::shared_ptr<TileLayer>(OptionRecord*)> make;
        double min;
        double max;
    };
    const Case cases[] = {
        {"Yahoo", [](OptionRecord* o) { return std::make_shared<YahooRoadLayer>("Y", o); }, 2, 17},
        {"Google", [](OptionRecord* o) { return std::make_shared<GoogleRoadLayer>("G", o); }, 0, 18},
        {"Bing", [](OptionRecord* o) { return std::make_shared<BingRoadLayer>("B", o); }, 0, 18},
    };
    for (const Case& c : cases) {
        OptionRecord options{{"minLevel", 5}, {"maxLevel", 6}};
        auto layer = c.make(&options);
        EXPECT_EQ(layer->getMinLevel(), c.min) << c.name;
        EXPECT_EQ(layer->getMaxLevel(), c.max) << c.name;
        // Tries both ends of the range and one level beyond each. Level -1, below a minimum of 0,
        // is skipped; 19 still lies within the test space's own range of 0 to 20, so it is the
        // layer's range that decides.
        for (double level : {c.min - 1, c.min, c.max, c.max + 1}) {
            if (level < 0) continue;
            auto space = mercatorSpaceAt(level);
            layer->initialize(space);
            // Clears the grid first, so that the count below comes from the single cell handed to
            // createCells.
            layer->getActive().removeAllTiles();
            layer->createCells({std::make_shared<Cell>(cellAt(*space, 0, 0))});
            const bool inside = level >= c.min && level <= c.max;
            EXPECT_EQ(layer->getActive().numTiles(), inside ? 1u : 0u) << c.name << " at level " << level;
        }
    }
}

// Host number and the rest of a Google address.
std::pair<int, std::string> splitGoogle(const std::string& url, const std::string& hostStart) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns one.
    EXPECT_EQ(url.substr(0, hostStart.size()), hostStart) << url;
    return {url[hostStart.size()] - '0', url.substr(hostStart.size() + 1)};
}

TEST_F(TileSourceTest, GoogleLayersShareOneHostCounterAndTheirVersions) {
    const std::string savedRaster = GoogleLayer::rasterVersion;
    const std::string savedVector = GoogleLayer::vectorVersion;
    // A draw of 0 gives an empty suffix, which is why the road address below ends in "s=".
    scheduler_.setRandomSequence({0.0, 0.0, 0.0});
    GoogleRoadLayer road("GR", nullptr);
    GoogleAerialLayer aerial("GA", nullptr);
    GoogleRoadLayer road2("GR2", nullptr);
    const auto [first, roadPath] = splitGoogle(addressOf(road, 16, 54898, 28058), "https://mt");
    EXPECT_EQ(roadPath, ".google.com/vt/lyrs=m@177000000&hl=zh-TW&x=54898&y=28058&z=16&s=");
    const auto [second, aerialPath] = splitGoogle(addressOf(aerial, 3, 6, 2), "https://khm");
    EXPECT_EQ(aerialPath, ".google.com/kh/v=111&x=6&y=2&z=3");
    const int third = splitGoogle(addressOf(road2, 3, 6, 2), "https://mt").first;
    // Compared with the first number rather than with fixed ones, because the counter belongs to
    // the class and may already have moved. Road and aerial layers advance the same counter,
    // modulo 4.
    EXPECT_EQ(second, (first + 1) % 4);
    EXPECT_EQ(third, (first + 2) % 4);

    OptionRecord versions{{"vector", "188000000"}, {"raster", 130}};
    // Building a layer with version options changes the static versions, so the two layers made
    // earlier use them from their next address on. The version may be given as text or as a
    // number.
    GoogleAerialLayer decides("GA2", &versions);
    EXPECT_NE(addressOf(road, 3, 6, 2).find("lyrs=m@188000000&"), std::string::npos);
    EXPECT_NE(addressOf(aerial, 3, 6, 2).find("/kh/v=130&"), std::string::npos);
    GoogleLayer::rasterVersion = savedRaster;
    GoogleLayer::vectorVersion = savedVector;
}

TEST_F(TileSourceTest, GoogleSuffixIsAPrefixOfGalileoShorterThanTheWord) {
    // The length is the whole part of 7 times the draw: 0.857 gives 5.999, so 5 letters, and 0.858
    // gives 6.006, so 6. A draw stays below 1, so the seventh letter is never reached.
    const std::vector<double> draws = {0.0, 0.999, 0.5, 1.0 / 7, 0.857, 0.858};
    const char* expected[] = {"", "Galile", "Gal", "G", "Galil", "Galile"};
    scheduler_.setRandomSequence(draws);
    for (std::size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(GoogleLayer::getSuffix(), expected[i]) << draws[i];
}

TEST_F(TileSourceTest, OpenStreetMapPicksASubDomainAtRandomPerTile) {
    OpenStreetLayer osm("OSM", nullptr);
    // The whole part of 3 times the draw picks a, b or c: 0.34 gives 1.02, so b. Asking for the
    // same cell again draws again.
    scheduler_.setRandomSequence({0.0, 0.34, 0.999});
    EXPECT_EQ(addressOf(osm, 16, 54898, 28058), "https://a.tile.openstreetmap.org/16/54898/28058.png");
    EXPECT_EQ(addressOf(osm, 16, 54898, 28058), "https://b.tile.openstreetmap.org/16/54898/28058.png");
    EXPECT_EQ(addressOf(osm, 16, 54898, 28058), "https://c.tile.openstreetmap.org/16/54898/28058.png");
}

TEST_F(TileSourceTest, HostsComeFromTheSettingsRecord) {
    TileServiceHosts hosts = TileServiceHosts::current();
    // The {s} marks where the sub-domain goes; the draw of 0.5 gives 1.5, so b. TearDown puts the
    // hosts back.
    hosts.openStreetMap = "http://{s}.osm.test";
    hosts.yahooRoad = "http://yahoo.test";
    TileServiceHosts::setCurrent(hosts);
    scheduler_.setRandomSequence({0.5});
    OpenStreetLayer osm("OSM", nullptr);
    EXPECT_EQ(addressOf(osm, 1, 1, 1), "http://b.osm.test/1/1/1.png");
    YahooRoadLayer yahoo("Y", nullptr);
    EXPECT_EQ(addressOf(yahoo, 2, 0, 0), "http://yahoo.test/kp/tl?cs=100401&v=&x=0&y=1&z=16");
}

// One digit per level, from the highest bit down, each being the column's bit plus twice the
// row's. Column 3 is 011 and row 5 is 101, so the digits are 2, 1 and 3. Level 0 has no digits and
// gives an empty key.
TEST_F(TileSourceTest, BingQuadKeyIsTheStandardOne) {
    const struct {
        std::int32_t m, n, level;
        const char* key;
    } rows[] = {{3, 5, 3, "213"}, {0, 0, 0, ""},     {1, 0, 1, "1"},      {0, 1, 1, "2"},
                {1, 1, 1, "3"},   {0, 0, 4, "0000"}, {15, 15, 4, "3333"}, {65535, 0, 16, "1111111111111111"}};
    for (const auto& r : rows) EXPECT_EQ(BingLayer::getQuadKey(r.m, r.n, r.level), r.key) << r.m << "," << r.n;
}

TEST_F(TileSourceTest, ProxyWrapsEveryAddressPercentEncoded) {
    OptionRecord options{{"url", "http://h/a b"}, {"layers", "x"}, {"proxy", "http://proxy/get"}};
    TmsLayer tms("TMS", &options);
    // The whole tile address becomes one query value, so its colon, slashes and blank are encoded
    // too. The row is flipped before that: 1 at level 1 becomes 0.
    EXPECT_EQ(addressOf(tms, 1, 0, 1), "http://proxy/get?url=http%3A%2F%2Fh%2Fa%20b%2F1.0.0%2Fx%2F1%2F0%2F0.jpg");
    // The inner ?, = and & must be encoded as well, or the proxy would take b=2 for a parameter of
    // its own.
    EXPECT_EQ(tms.wrapUrl("http://s/t?a=1&b=2"), "http://proxy/get?url=http%3A%2F%2Fs%2Ft%3Fa%3D1%26b%3D2");
    TmsLayer plain("TMS", nullptr);
    // Without a proxy the address comes back unchanged, its blank included.
    EXPECT_EQ(plain.wrapUrl("http://s/t a?b=1"), "http://s/t a?b=1");
}

}  // namespace
}  // namespace vqmap
