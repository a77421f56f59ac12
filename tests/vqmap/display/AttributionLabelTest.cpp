/*
 * Reads a credit line from a file in a temporary folder, then puts a label on a stage and follows
 * its corner through a resize. gtest builds the fixture anew for each test, so the reading test
 * starts with no credit file and then overwrites one file in place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/TempFolder.hpp"
#include "vqmap/display/AttributionLabel.hpp"
#include "vqmap/platform/display/Stage.hpp"

namespace vqmap {
namespace {

class AttributionLabelTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = temp_.path(); }
    void writeCredit(const std::string& bytes) const {
        // Binary mode keeps the "\r\n" as written on every platform, so the reader itself has to
        // drop the "\r".
        std::ofstream(folder_ / AttributionLabel::kFileName, std::ios::binary) << bytes;
    }
    test::TempFolder temp_;
    std::filesystem::path folder_;
};

TEST_F(AttributionLabelTest, ReadsTheFirstLineOfTheFolderCredit) {
    EXPECT_EQ(AttributionLabel::readFromFolder(folder_), "") << "no file";
    writeCredit("Data: Natural Earth; GeoNames (CC BY 4.0)\r\nsecond line\n");
    EXPECT_EQ(AttributionLabel::readFromFolder(folder_), "Data: Natural Earth; GeoNames (CC BY 4.0)");
    // These 5000 bytes hold no line break, so they count as one line and the result is cut at
    // kMaxLength.
    writeCredit(std::string(5000, 'x'));
    EXPECT_EQ(AttributionLabel::readFromFolder(folder_).size(), AttributionLabel::kMaxLength);
}

TEST_F(AttributionLabelTest, StaysInTheBottomRightCornerOnTop) {
    Stage stage(400, 300);
    stage.addChild(std::make_shared<DisplayNode>());
    auto label = std::make_shared<AttributionLabel>("Data: GSHHG");
    label->attach(stage);
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), label.get());
    const auto corner = [&] {
        return std::pair(label->getX() + label->getFieldWidth(), label->getY() + label->getFieldHeight());
    };
    // The corner stands 2 pixels in from the stage edges: 400 - 2 = 398 and 300 - 2 = 298.
    EXPECT_EQ(corner(), std::pair(398.0, 298.0));
    stage.setSize(640, 480);
    EXPECT_EQ(corner(), std::pair(638.0, 478.0));
    EXPECT_EQ(stage.hitTest(637, 477), &stage) << "not a pointer target";
}

}  // namespace
}  // namespace vqmap
