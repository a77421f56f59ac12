/*
 * Checks the base layer through RecordingLayer, which keeps the cells it is handed in two lists,
 * created and removed. The option tests look at what the constructor takes out of the record and
 * what stands when there is none. The level test moves the center of a shared space and reads the
 * lists after each move. The last test builds a small tree and follows an event from the leaf to
 * the groups above it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "RecordingLayer.hpp"
#include "vqmap/layers/GroupLayer.hpp"
#include "vqmap/layers/Layer.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

using test::ListeningGroup;
using test::RecordingLayer;

TEST(LayerTest, ReadsItsThreeOptionsAndLeavesTheRestForSubclasses) {
    // One limit is a number and the other a string: both have to come out as numbers, 12 and 16.
    OptionRecord options{{"basis", "yes"}, {"minLevel", 12}, {"maxLevel", "16"}, {"url", "tiles/"}};
    const RecordingLayer layer("OSML", &options);
    EXPECT_TRUE(layer.isBasis());
    EXPECT_EQ(layer.getMinLevel(), 12);
    EXPECT_EQ(layer.getMaxLevel(), 16);
    // The constructor removes the keys it reads from the caller's record, so a subclass finds only
    // its own, here url.
    EXPECT_FALSE(options.has("basis"));
    EXPECT_FALSE(options.has("minLevel"));
    EXPECT_TRUE(options.has("url"));
}

TEST(LayerTest, DefaultsWithoutOptions) {
    const RecordingLayer layer("plain");
    EXPECT_FALSE(layer.isBasis());
    EXPECT_EQ(layer.getMinLevel(), -INFINITY);
    EXPECT_EQ(layer.getMaxLevel(), INFINITY);
    EXPECT_EQ(layer.getOrder(), 0);
    EXPECT_EQ(layer.getSpace(), nullptr);
    // The id is the display name.
    EXPECT_EQ(layer.getName(), "plain");
    EXPECT_EQ(layer.get_id(), "plain");
}

TEST(LayerTest, TakesCellsOnlyWithinItsLevelsOnceInitialized) {
    auto space = std::make_shared<Space>(Settings::googleSettings());
    CellList cells{std::make_shared<Cell>(), std::make_shared<Cell>()};
    // The values 1 and 3 become each cell's m, by which the order check at the end tells the two
    // apart.
    cells[0]->setValue(nullptr, 1, 2, 14, 0, 0);
    cells[1]->setValue(nullptr, 3, 4, 14, 0, 0);

    OptionRecord options{{"minLevel", 12}, {"maxLevel", 14}};
    RecordingLayer layer("limited", &options);
    layer.createCells(cells);
    EXPECT_TRUE(layer.created.empty()) << "no space yet";

    layer.initialize(space);
    struct Row {
        double level;
        bool takes;
    };
    // Both limits belong to the range. The level is compared unrounded: 11.9 and 14.1 would pass
    // if rounded to 12 and 14.
    const Row rows[] = {{11.9, false}, {12, true}, {14, true}, {14.1, false}};
    for (const Row& row : rows) {
        space->setCenter(Coord{}, row.level);
        // Empties the recorded lists; otherwise the row for 14 would still count the two cells of
        // the row for 12.
        layer.clearCells();
        layer.createCells(cells);
        layer.removeCells(cells);
        EXPECT_EQ(layer.created.size(), row.takes ? 2u : 0u) << row.level;
        EXPECT_EQ(layer.removed.size(), row.takes ? 2u : 0u) << row.level;
    }
    // In list order.
    space->setCenter(Coord{}, 13);
    layer.clearCells();
    layer.createCells(cells);
    ASSERT_EQ(layer.created.size(), 2u);
    EXPECT_EQ(layer.created[0].m, 1);
    EXPECT_EQ(layer.created[1].m, 3);
}

TEST(LayerTest, TreeEventsTravelUpThroughPlainDisplayNodes) {
    std::vector<std::string> log;
    auto outer = std::make_shared<ListeningGroup>("outer", &log);
    auto holder = outer->addChild(std::make_shared<DisplayNode>());
    auto inner = std::make_shared<ListeningGroup>("inner", &log);
    holder->addChild(inner);
    auto layer = std::make_shared<RecordingLayer>("leaf");
    inner->addChild(layer);

    layer->raiseTreeEvent(Layer::LAYER_CELL_UPDATED);
    // The nearest group hears first, and both name the leaf as the source, not the child through
    // which the event reached them.
    const std::vector<std::string> expected{"inner heard vqmapLayerCellUpdated from leaf attached",
                                            "outer heard vqmapLayerCellUpdated from leaf attached"};
    EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace vqmap
