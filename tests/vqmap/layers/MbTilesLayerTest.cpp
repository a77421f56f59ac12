/*
 * Checks the layer that serves tiles out of an MBTiles file, from the metadata it reads to the
 * pixels that arrive. Most tests write a file with MbTilesFile, open a layer over it, and either
 * ask the layer directly or pass its tile address to load, which runs a real ImageLoader. The
 * writer is usually closed by an inner scope before the layer opens the file; the lock test keeps
 * it open on purpose. Failures are told in two places, the layer's problem and the error of a
 * single load, and the tests compare both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MbTilesFile.hpp"
#include "TileTestSupport.hpp"
#include "support/PumpEvents.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/common/MbTilesLayer.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"
#include "vqmap/platform/net/ImageLoader.hpp"
#include "vqmap/space/Cell.hpp"

namespace vqmap {
namespace {

// Fills in only the level, column and row; the cell's other fields keep their defaults.
Cell cellAt(int level, int m, int n) {
    Cell cell;
    cell.level = level;
    cell.m = m;
    cell.n = n;
    return cell;
}

// What loading one address gave: the image, or the error's message.
struct Loaded {
    std::shared_ptr<BitmapData> bitmap;
    // If the wait runs out, neither member is set.
    std::optional<std::string> error;
};

// Turns the loader's callbacks into a plain return value by running the event loop until one of
// them has fired. The callbacks write to a local by reference, so the function must not return
// while the load could still answer.
Loaded load(const std::string& address) {
    ImageLoader loader;
    Loaded loaded;
    // Both listeners are in place before load starts, so even an answer given at once is caught.
    loader.onComplete.add([&](const std::shared_ptr<BitmapData>& b) { loaded.bitmap = b; });
    loader.onError.add([&](const LoadError& e) { loaded.error = e.message; });
    loader.load(address);
    EXPECT_TRUE(test::pumpEventsUntil([&] { return loaded.bitmap || loaded.error; })) << address;
    return loaded;
}

class MbTilesLayerTest : public test::VirtualTimeFixture {
protected:
    std::string path(const std::string& name) const { return temp_ / name; }
    test::TempFolder temp_;  // one per test and process: ctest runs tests side by side
};

TEST_F(MbTilesLayerTest, TilesOfAFileAppearInTheirPlacesOnStage) {
    {
        // The scope closes the database before the layer opens it.
        test::MbTilesFile file(path("t.mbtiles"));
        // Fills all 64 tiles of level 3, each in the colour of its column and row. The writer
        // stores rows from the south, so a layer that forgot to turn them round would show the
        // right colours in the wrong rows.
        for (int m = 0; m < 8; ++m) {
            for (int n = 0; n < 8; ++n) file.put(3, m, n, test::solidPng(test::cellColour(m, n), 256));
        }
    }
    test::expectCellsInPlace(scheduler_, MbTilesLayer::overFile("MBT", path("t.mbtiles")));
}

// Levels 2 to 4; at level 3 the bounds take columns 4-5 and rows 2-3: 0 and 90 degrees and
// 66.51326044311186 degrees north are tile lines, which take in nothing beyond.
TEST_F(MbTilesLayerTest, CellsOutsideTheFilesLevelsAndBoundsGetNoTile) {
    {
        test::MbTilesFile file(path("t.mbtiles"));
        file.meta("minzoom", "2");
        file.meta("maxzoom", "4");
        // The order is west, south, east, north. South 1 lies within row 3, which starts at the
        // equator, and a row touched in part is taken whole.
        file.meta("bounds", "0,1,90,66.51326044311186");
    }
    auto layer = MbTilesLayer::overFile("MBT", path("t.mbtiles"));
    EXPECT_EQ(layer->getMinZoom(), 2);
    EXPECT_EQ(layer->getMaxZoom(), 4);
    struct Row {
        int level, m, n;
        bool covered;
    } rows[] = {{3, 4, 2, true},  {3, 5, 3, true},    {3, 3, 2, false},  {3, 6, 2, false},
                {3, 4, 1, false}, {3, 4, 4, false},   {2, 2, 1, true},   {2, 1, 1, false},
                {1, 1, 0, false}, {5, 16, 10, false}, {3, -1, 2, false}, {3, 8, 2, false}};
    // Cell 5/16/10 lies within the bounds and 1/1/0 overlaps them, so only their levels rule them
    // out. At level 2 tiles are twice as wide, which leaves column 2 and row 1. Columns -1 and 8
    // are off the tiling of level 3 and are refused, not wrapped round.
    for (const Row& r : rows) {
        EXPECT_EQ(layer->covers(cellAt(r.level, r.m, r.n)), r.covered) << r.level << "/" << r.m << "/" << r.n;
    }

    // In a map: of the cells in view only the covered ones get a tile, and a level beyond the
    // file's gets none.
    Stage stage(512, 512);
    auto space = std::make_shared<Space>(test::mercatorSettings());
    auto root = stage.addChild(std::make_shared<LayerManager>(space));
    // Puts the map's origin in the middle of the 512 by 512 stage.
    root->setPosition(256, 256);
    root->add(layer);
    root->setScreen(512, 512);
    // A tile of level 3 is 5009377.085697312 wide, so this point is one tile east and one north of
    // the tiling's middle, where columns 4 and 5 meet rows 2 and 3.
    root->setCenter(Coord{5009377.085697312, 5009377.085697312}, 3);  // the corner of cells 4,2 and 5,3
    std::vector<std::string> names;
    for (std::size_t i = 0; i < layer->getActive().numTiles(); ++i)
        names.push_back(layer->getActive().getTileAt(i)->getName());
    // The order of tiles in the grid is not part of the check, so both lists are sorted before
    // they are compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (const auto& [m, n] : {std::pair{4, 2}, {4, 3}, {5, 2}, {5, 3}})
        expected.push_back(std::to_string(Cell::makeId(3, m, n)));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // Level 5 is above the maxzoom of 4: no new tile comes, and the four of level 3 must go too.
    root->setCenter(Coord{5009377.085697312, 5009377.085697312}, 5);
    EXPECT_EQ(layer->getActive().numTiles(), 0u);
}

// The texts are wrong in different ways: empty, too few numbers, west 90 beyond east 0, no numbers
// at all, and a west of -200 beyond the -180 degrees of the globe.
TEST_F(MbTilesLayerTest, MetadataThatMakesNoSenseBoundsNothing) {
    for (const char* bounds : {"", "1,2,3", "90,1,0,66", "a,b,c,d", "-200,0,10,10"}) {
        const std::string name = "t" + std::to_string(std::string(bounds).size()) + bounds[0] + ".mbtiles";
        {
            test::MbTilesFile file(path(name));
            file.meta("bounds", bounds);
            file.meta("minzoom", "two");
            file.meta("maxzoom", "4.5");
        }
        auto layer = MbTilesLayer::overFile("MBT", path(name));
        EXPECT_FALSE(layer->getBounds()) << bounds;
        // Neither "two" nor "4.5" is a whole number, so the full range of levels stays.
        EXPECT_EQ(layer->getMinZoom(), 0);
        EXPECT_EQ(layer->getMaxZoom(), 30);
        // Rows and columns of level 7 run from 0 to 127, so this is the south-west corner tile,
        // covered only if no bounds are applied.
        EXPECT_TRUE(layer->covers(cellAt(7, 0, 127)));
        const std::vector<std::string> notes = layer->getNotes();
        // One note means that only the bounds are reported; the unreadable levels fall back
        // without a word. The check also guards the access to the first note.
        ASSERT_EQ(notes.size(), 1u) << bounds;
        EXPECT_EQ(notes[0], "bounds \"" + std::string(bounds) +
                                "\" are not west,south,east,north in degrees: the whole tiling is asked for");
    }
}

// Levels the wrong way round left the map blank with no word: every level is asked for, and said.
TEST_F(MbTilesLayerTest, LevelsTheWrongWayRoundAreLeftUnusedWithANote) {
    {
        test::MbTilesFile file(path("levels.mbtiles"));
        file.meta("minzoom", "9");
        file.meta("maxzoom", "3");
        file.put(5, 1, 1, test::solidPng(0x336699, 256));
    }
    auto layer = MbTilesLayer::overFile("MBT", path("levels.mbtiles"));
    // The two values are dropped, not swapped: a swap would give 3 and 9 here. The tile at level
    // 5, outside 3 to 9 in neither reading, is still asked for.
    EXPECT_EQ(layer->getMinZoom(), 0);
    EXPECT_EQ(layer->getMaxZoom(), 30);
    EXPECT_TRUE(layer->covers(cellAt(5, 1, 1)));
    EXPECT_EQ(layer->getNotes(), std::vector<std::string>{"minzoom 9 is above maxzoom 3: every level is asked for"});
}

TEST_F(MbTilesLayerTest, TheCreditLineIsPlainTextOnOneLine) {
    // Tags go, known entities are decoded, and runs of blanks, tabs and line breaks become one
    // blank, with none left at the ends. An unknown entity or a lone & stays as written, and a tag
    // that never closes takes the rest of the text with it.
    struct Row {
        std::string given;
        std::string shown;
    } rows[] = {
        {"<a href=\"https://example.org/copyright\">&copy; OpenStreetMap</a> contributors",
         "\xC2\xA9 OpenStreetMap contributors"},
        {"  Data:\n  Natural Earth;\tGSHHG  ", "Data: Natural Earth; GSHHG"},
        {"A &amp; B &lt;C&gt; &quot;D&quot; &unknown; E & F", "A & B <C> \"D\" &unknown; E & F"},
        {"Tiles <unclosed", "Tiles"},
        {std::string(150, 'x') + std::string(60, 'y'), std::string(150, 'x') + std::string(50, 'y')},  // 200 bytes
        {[] {
             // The limit of 200 counts bytes, not characters: 150 letters are 300 bytes, of which
             // 100 letters remain.
             std::string s;
             for (int i = 0; i < 150; ++i) s += "\xC3\xA9";  // é, two bytes each
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 100; ++i) s += "\xC3\xA9";
             return s;
         }()},
    };
    // Each row needs a file of its own, because the writer creates its tables anew and would fail
    // on a file that already has them.
    int serial = 0;
    for (const Row& row : rows) {
        const std::string name = "c" + std::to_string(serial++) + ".mbtiles";
        {
            test::MbTilesFile file(path(name));
            file.meta("attribution", row.given);
        }
        EXPECT_EQ(MbTilesLayer::overFile("MBT", path(name))->getAttribution(), row.shown) << row.given;
    }
}

// Each damaged file gives a clear problem (or none, when only its tiles are bad) and its tile
// loads fail with a clear message: the tile stays blank, nothing crashes.
TEST_F(MbTilesLayerTest, DamagedFilesGiveAClearMessageAndNoImage) {
    {
        // Closed at the end of the scope, so that its bytes can be read back whole further down.
        test::MbTilesFile good(path("good.mbtiles"));
        for (int m = 0; m < 8; ++m) {
            for (int n = 0; n < 8; ++n) good.put(3, m, n, test::solidPng(test::cellColour(m, n), 256));
        }
    }
    std::filesystem::create_directories(path("folder.mbtiles"));
    test::TempFolder::writeText(path("text.mbtiles"), "This is no database, only some text.\n");
    test::TempFolder::writeText(path("empty.mbtiles"), "");
    {
        // A valid database without the table tiles; the next one has that table, but with other
        // columns.
        test::MbTilesFile other(path("other.mbtiles"), false);
        other.exec("CREATE TABLE places (name TEXT)");
    }
    {
        test::MbTilesFile columns(path("columns.mbtiles"), false);
        columns.exec("CREATE TABLE tiles (z INTEGER, image BLOB)");
    }
    {
        test::MbTilesFile bad(path("blobs.mbtiles"));
        // The file itself is sound here, so the layer reports no problem and the fault shows only
        // when one of these tiles is loaded.
        bad.put(3, 1, 1, "<html>502 Bad Gateway</html>");
        bad.put(3, 1, 2, "");
        bad.put(3, 1, 3, test::solidPng(0x336699, 256).substr(0, 100));  // cut short
    }
    // Pages of 4096 bytes: 1 the schema, 2 the metadata, 3 on the tiles and their index. Cut after
    // the schema, the file cannot even be described; spoiled after the metadata, only its tiles go.
    const std::string whole = test::TempFolder::readBytes(path("good.mbtiles"));
    // Makes sure there is something left to cut off and to spoil; with a smaller file the unsigned
    // subtraction below would wrap round.
    ASSERT_GT(whole.size(), 4096u * 4);
    test::TempFolder::writeText(path("cut.mbtiles"), whole.substr(0, 4096 * 2));
    // The spoiled file keeps its full length and its first three pages, so opening it and reading
    // the metadata still work, and the damage is met only on the way to a tile.
    test::TempFolder::writeText(path("spoiled.mbtiles"),
                                whole.substr(0, 4096 * 3) + std::string(whole.size() - 4096 * 3, 'Z'));

    struct Row {
        std::string file;
        int m, n;
        // What the layer itself reports after opening; error is what a single load reports.
        std::string problem;
        std::string error;
        bool named;  // the error says which tile of which file: a fault, not a tile the file lacks
    } rows[] = {
        {"absent.mbtiles", 1, 1, "no such file", "no such file", true},
        {"folder.mbtiles", 1, 1, "not a regular file", "not a regular file", true},
        {"text.mbtiles", 1, 1, "not an SQLite database", "not an SQLite database", true},
        {"empty.mbtiles", 1, 1, "not an MBTiles file: no table \"tiles\"", "not an MBTiles file: no table \"tiles\"",
         true},
        {"other.mbtiles", 1, 1, "not an MBTiles file: no table \"tiles\"", "not an MBTiles file: no table \"tiles\"",
         true},
        {"columns.mbtiles", 1, 1, "not an MBTiles file: the table \"tiles\" lacks the format's columns",
         "not an MBTiles file: the table \"tiles\" lacks the format's columns", true},
        {"blobs.mbtiles", 1, 1, "", "not an image", true},
        {"blobs.mbtiles", 1, 2, "", "empty tile in the file", false},
        {"blobs.mbtiles", 1, 3, "", "not an image", true},
        {"blobs.mbtiles", 1, 4, "", "no such tile in the file", false},
        {"cut.mbtiles", 1, 1, "damaged database", "damaged database", true},
        {"spoiled.mbtiles", 1, 1, "", "damaged database", true},
    };
    for (const Row& row : rows) {
        // Adds the file and tile to the message of any check that fails in this round.
        SCOPED_TRACE(row.file + " " + std::to_string(row.m) + "/" + std::to_string(row.n));
        auto layer = MbTilesLayer::overFile("MBT", path(row.file));
        EXPECT_EQ(layer->getProblem(), row.problem);
        // The address is asked for even when the layer has a problem: it must still be a usable
        // address whose load fails with a message.
        const Loaded loaded = load(layer->getTileUrl(cellAt(3, row.m, row.n)));
        EXPECT_FALSE(loaded.bitmap);
        const std::string tile = "tile 3/" + std::to_string(row.m) + "/" + std::to_string(row.n) + " of " + row.file;
        // A fault reads like "tile 3/1/1 of absent.mbtiles: no such file", a missing or empty tile
        // only like "no such tile in the file". The text (loaded) stands in when no error came, so
        // the comparison fails readably.
        EXPECT_EQ(loaded.error.value_or("(loaded)"), row.named ? tile + ": " + row.error : row.error);
    }
    // The good file beside them reads.
    const Loaded loaded = load(MbTilesLayer::overFile("MBT", path("good.mbtiles"))->getTileUrl(cellAt(3, 5, 6)));
    ASSERT_TRUE(loaded.bitmap);
    // The mask drops the alpha byte, as the test colours are plain RGB.
    EXPECT_EQ(loaded.bitmap->getPixel32(9, 9) & 0xFFFFFF, test::cellColour(5, 6));
}

// A writer holding the file locks its readers out; the layer says so at once (no wait) and reads
// once the lock is gone, whether the lock came before the layer or after.
TEST_F(MbTilesLayerTest, ALockedFileIsToldAndReadOnceTheLockGoes) {
    // Stays open through the whole test, since the lock is a transaction on this connection;
    // unlock rolls it back together with the row it inserted.
    test::MbTilesFile writer(path("t.mbtiles"));
    writer.meta("maxzoom", "5");
    writer.put(3, 2, 2, test::solidPng(test::cellColour(2, 2), 256));

    writer.lock();
    // First case: the file is locked before the layer has read anything from it, and a layer must
    // come back all the same.
    auto layer = MbTilesLayer::overFile("MBT", path("t.mbtiles"));
    EXPECT_EQ(layer->getProblem(), "locked by another program");
    EXPECT_EQ(load(layer->getTileUrl(cellAt(3, 2, 2))).error.value_or(""), "locked by another program");
    writer.unlock();
    EXPECT_TRUE(load(layer->getTileUrl(cellAt(3, 2, 2))).bitmap);
    // The same layer recovers: once a load has got through, the earlier problem is no longer
    // reported.
    EXPECT_EQ(layer->getProblem(), "");

    // Second case: the layer has already read from the file when the lock comes.
    writer.lock();
    EXPECT_EQ(load(layer->getTileUrl(cellAt(3, 2, 2))).error.value_or(""), "locked by another program");
    writer.unlock();
    const Loaded again = load(layer->getTileUrl(cellAt(3, 2, 2)));
    ASSERT_TRUE(again.bitmap);
    EXPECT_EQ(again.bitmap->getPixel32(0, 0) & 0xFFFFFF, test::cellColour(2, 2));
}

// One connection per file while a layer holds it, whatever the path's spelling; once no layer
// holds it the file is closed, so a file replaced since is read anew.
TEST_F(MbTilesLayerTest, OneConnectionPerFileWhileALayerHoldsIt) {
    {
        test::MbTilesFile file(path("t.mbtiles"));
        file.put(3, 2, 2, test::solidPng(0x112233, 256));
    }
    // The folder has to exist for the path through sub/.. below to lead to the file.
    std::filesystem::create_directories(path("sub"));
    {
        auto a = MbTilesLayer::overFile("A", path("t.mbtiles"));
        auto b = MbTilesLayer::overFile("B", temp_.path() / "sub" / ".." / "t.mbtiles");
        // Both spellings end in the same path, which is what lets the two layers share a reader.
        EXPECT_EQ(a->getFile(), b->getFile());
        // Compares the reader objects themselves: equal pointers mean one shared connection, not
        // two to the same file.
        EXPECT_EQ(MbTilesReader::open(path("t.mbtiles")).get(), MbTilesReader::open(b->getFile()).get());
        EXPECT_EQ(load(a->getTileUrl(cellAt(3, 2, 2))).bitmap->getPixel32(0, 0) & 0xFFFFFF, 0x112233u);
    }
    // Both layers are gone by now, so nothing holds the old file open. A connection kept beyond
    // them could go on giving the colour 0x112233.
    std::filesystem::remove(path("t.mbtiles"));
    {
        test::MbTilesFile file(path("t.mbtiles"));
        file.put(3, 2, 2, test::solidPng(0x445566, 256));
    }
    auto c = MbTilesLayer::overFile("C", path("t.mbtiles"));
    EXPECT_EQ(load(c->getTileUrl(cellAt(3, 2, 2))).bitmap->getPixel32(0, 0) & 0xFFFFFF, 0x445566u);
}

// An existing folder is a folder and an existing file is a file, whatever its ending: tiles.db is
// taken although it is empty. Only for a path that does not exist does the ending decide, in any
// case of letters.
TEST_F(MbTilesLayerTest, OverPathPicksAFileOrAFolderByThePath) {
    std::filesystem::create_directories(path("folder"));
    test::TempFolder::writeText(path("tiles.db"), "");
    struct Row {
        std::string path;
        bool mbtiles;
    } rows[] = {{path("folder"), false},
                {path("folder") + "/", false},
                {path("tiles.db"), true},
                {path("absent.MBTiles"), true},
                {path("absent"), false}};
    for (const Row& row : rows) {
        const auto layer = MbTilesLayer::overPath("OSML", row.path);
        // The two casts are checked as opposites, so each path gives exactly one of the two kinds
        // of layer.
        EXPECT_EQ(dynamic_cast<MbTilesLayer*>(layer.get()) != nullptr, row.mbtiles) << row.path;
        EXPECT_EQ(dynamic_cast<OpenStreetLocalLayer*>(layer.get()) != nullptr, !row.mbtiles) << row.path;
        EXPECT_TRUE(layer->isBasis());
        EXPECT_EQ(layer->getId(), "OSML");
    }
}

}  // namespace
}  // namespace vqmap
