#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "support/VirtualTimeFixture.hpp"
#include "vqmap/controls/ScaleBar.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap {
namespace {

TEST(ScaleBarLengths, RoundDownToOneTwoOrFiveTimesAPowerOfTen) {
    struct Row {
        const char* name;
        double metres, expected;
        const char* text;
    };
    const Row rows[] = {
        {"exact power", 1000, 1000, "1 km"},
        {"just below a power", 999.9, 500, "500 m"},
        {"between 2 and 5", 433.02, 200, "200 m"},
        {"between 5 and 10", 9.99, 5, "5 m"},
        {"below a metre", 0.3, 0.2, "0.2 m"},
        {"kilometres", 3464.19, 2000, "2 km"},
        {"nothing", 0, 0, nullptr},
        {"not a number", NAN, 0, nullptr},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(ScaleBar::roundLength(row.metres), row.expected) << row.name;
        if (row.text) {
            EXPECT_EQ(ScaleBar::lengthText(row.expected), row.text) << row.name;
        }
    }
}

// A TWD97 map (metres of the grid, not of the ground) centred in Taipei at level 10: the bar's
// length comes from the ground distance. The 100-pixel line's ends by
//   cs2cs -f %.12f EPSG:3826 EPSG:4326 (302000 -+ 50 x 1.9073486328125, 2771000)
// and their distance by GeodSolve -i -p 6: 190.747570 m.
class ScaleBarTwd97Test : public test::VirtualTimeFixture {};

TEST_F(ScaleBarTwd97Test, MeasuresOnTheGroundThroughTheMapsReferenceSystem) {
    auto map = std::make_shared<Map>(Settings::twd97Settings());
    map->setScreen(480, 800);
    map->setCenter(302000, 2771000, 10);
    auto stage = std::make_shared<Stage>(480, 800);
    stage->addChild(map);  // controls start once their map is on stage
    auto bar = std::make_shared<ScaleBar>();
    map->addControl(bar);
    EXPECT_EQ(bar->getMetres(), 100);
    EXPECT_NEAR(bar->getBarWidth(), 100 / 1.9074757, 1e-3);
    EXPECT_EQ(bar->getLabel(), "100 m");

    // A themed bar may be longer: 200 pixels hold 381 m, so 200 m.
    ControlTheme wide;
    wide.scaleBarMaxWidth = 200;
    bar->setTheme(wide);
    EXPECT_EQ(bar->getMetres(), 200);
}

}  // namespace
}  // namespace vqmap
