#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/PumpEvents.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/net/ImageLoader.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

const std::string kIcon = std::string(VQMAP_FIXTURES) + "/core/pin-20x30.png";  // opaque red, 20 x 30

// The one bitmap node a filled copy holds, or null.
const Bitmap* shownBitmap(const DisplayNode& copy) {
    // The cast also gives null for a single child that is not a Bitmap, so one null check by the
    // caller covers both count and type.
    return copy.numChildren() == 1 ? dynamic_cast<const Bitmap*>(copy.getChildAt(0)) : nullptr;
}

// Needs a symbol that has a loader, such as one created from a path. It waits for loading to end,
// not to succeed, so callers still have to check getBmd.
bool waitForLoad(const Symbol& symbol) {
    return test::pumpEventsUntil([&] { return !symbol.getLoader()->isLoading(); });
}

// One set of options with the anchor and image width it must give. The offsets place the icon's
// top left corner relative to the point: a 20 x 30 icon goes to (-10, -15) when centred and to
// (-10, -30) when it stands on the point.
struct AnchorRow {
    const char* name;
    OptionRecord options;  // besides the 20 x 30 icon
    double offsetX, offsetY;
    int imageWidth;
};

TEST(SymbolTest, AnchorsTheIconByCentreFlagAndCallerShift) {
    // The caller's shift is added to the anchor: -10 + 4 = -6 and -15 - 2 = -17. With a shadow the
    // image is 20 + 30 / 2 = 35 wide, yet x stays -20 / 2 = -10 because the plain icon's width is
    // used.
    const std::vector<AnchorRow> rows = {
        {"centred", {{"center", "yes"}}, -10, -15, 20},
        {"standing on the point when center is absent", {}, -10, -30, 20},
        {"center true as a boolean", {{"center", true}}, -10, -15, 20},
        {"capitalised Yes is not true", {{"center", "Yes"}}, -10, -30, 20},
        {"caller shift added", {{"center", "yes"}, {"offsetX", 4}, {"offsetY", -2}}, -6, -17, 20},
        // The shadow widens the image by half its height but leaves the anchor of the plain icon.
        {"shadow keeps the plain anchor", {{"shadow", "yes"}}, -10, -30, 35},
    };
    for (const AnchorRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A copy is needed because create takes the keys out of the record it is given, and the
        // rows are const.
        OptionRecord options = row.options;
        options.set("icon", std::make_shared<BitmapData>(20, 30, true, 0xFFFF0000));
        const auto symbol = Symbol::create(&options);
        EXPECT_EQ(symbol->getOffsetX(), row.offsetX);
        EXPECT_EQ(symbol->getOffsetY(), row.offsetY);
        ASSERT_NE(symbol->getBmd(), nullptr);
        EXPECT_EQ(symbol->getBmd()->getWidth(), row.imageWidth);
        const auto copy = symbol->clone();
        const Bitmap* shown = shownBitmap(*copy);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getX(), row.offsetX);
        EXPECT_EQ(shown->getY(), row.offsetY);
        EXPECT_TRUE(options.empty());
    }
}

TEST(SymbolTest, AcceptsAnImageNodeHoweverItIsHeldAndIgnoresOtherIcons) {
    auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(20, 30));
    OptionRecord asBitmap{{"icon", bitmap}};
    // The option now holds a pointer to DisplayNode, so create has to recognise the Bitmap by its
    // dynamic type, not by the type stored.
    OptionRecord asNode{{"icon", std::shared_ptr<DisplayNode>(bitmap)}};
    EXPECT_NE(Symbol::create(&asBitmap)->getBmd(), nullptr);
    EXPECT_NE(Symbol::create(&asNode)->getBmd(), nullptr);

    OptionRecord number{{"icon", 7}};
    OptionRecord nested{{"icon", OptionRecord{{"url", "pin.png"}}}};
    for (OptionRecord* options : {&number, &nested}) {
        const auto symbol = Symbol::create(options);
        EXPECT_EQ(symbol->getBmd(), nullptr);
        EXPECT_EQ(symbol->getLoader(), nullptr);
        EXPECT_EQ(symbol->clone()->numChildren(), 0u);
        // No image will arrive for such an icon, so a copy must not be queued to wait for one.
        EXPECT_EQ(symbol->getQueueLength(), 0u);
    }
}

TEST(SymbolTest, CopiesAskedBeforeTheImageArrivesFillInRequestOrderLaterOnesAtOnce) {
    OptionRecord options{{"icon", kIcon}, {"center", "yes"}};
    const auto symbol = Symbol::create(&options);
    ASSERT_NE(symbol->getLoader(), nullptr);

    std::vector<std::string> filled;
    auto ask = [&](const std::string& name) {
        auto copy = symbol->clone();
        // A bitmap added to the copy bubbles its Added event through the copy.
        copy->addEventListener(EventType::Added, [&filled, name](Event& e) {
            // An Added event aimed at the copy itself has another phase, so only the arrival of a
            // child is recorded.
            if (e.getEventPhase() == EventPhase::Bubbling) filled.push_back(name);
        });
        return copy;
    };
    const auto first = ask("first");
    auto dropped = ask("dropped");
    const auto second = ask("second");
    const auto third = ask("third");
    dropped.reset();  // its holder let it go: it is not kept alive to be filled
    EXPECT_EQ(first->numChildren(), 0u);
    // Four copies were asked for; the one let go no longer counts.
    EXPECT_EQ(symbol->getQueueLength(), 3u);

    ASSERT_TRUE(waitForLoad(*symbol));
    ASSERT_NE(symbol->getBmd(), nullptr);
    EXPECT_EQ(filled, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(symbol->getQueueLength(), 0u);
    for (const auto& copy : {first, second, third}) {
        const Bitmap* shown = shownBitmap(*copy);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getBitmapData(), symbol->getBmd());  // one image shared by all copies
        EXPECT_EQ(shown->getX(), -10);
        EXPECT_EQ(shown->getY(), -15);
    }
    // The centre pixel is opaque red in ARGB order, which shows that the pixels were decoded and
    // not just the size.
    EXPECT_EQ(symbol->getBmd()->getPixel32(10, 15), 0xFFFF0000u);

    const auto later = symbol->clone();
    ASSERT_NE(shownBitmap(*later), nullptr);
    EXPECT_EQ(shownBitmap(*later)->getBitmapData(), symbol->getBmd());
}

TEST(SymbolTest, AnImageThatFailsToLoadLeavesTheSymbolPendingWithEmptyCopies) {
    OptionRecord options{{"icon", std::string(VQMAP_FIXTURES) + "/core/no-such-icon.png"}};
    const auto symbol = Symbol::create(&options);
    const auto early = symbol->clone();
    ASSERT_TRUE(waitForLoad(*symbol));
    EXPECT_EQ(symbol->getBmd(), nullptr);
    EXPECT_EQ(early->numChildren(), 0u);
    // A copy asked for after the failure is an empty node, not null, so callers can handle it like
    // the early one.
    EXPECT_EQ(symbol->clone()->numChildren(), 0u);
}

TEST(SymbolTest, AClassIconGivesEachCopyAFreshInstance) {
    int made = 0;
    auto kind = std::make_shared<DisplayClass>([&made] {
        ++made;
        return std::make_shared<DisplayNode>();
    });
    // The shift is given to show that it does not move a class instance: the x checked below stays
    // 0.
    OptionRecord options{{"icon", kind}, {"offsetX", 5}};
    const auto symbol = Symbol::create(&options);
    // create only stores the class. Its factory runs once for each clone, hence 0 here and 2 after
    // two copies.
    EXPECT_EQ(made, 0);
    const auto a = symbol->clone();
    const auto b = symbol->clone();
    EXPECT_EQ(made, 2);
    ASSERT_EQ(a->numChildren(), 1u);
    ASSERT_EQ(b->numChildren(), 1u);
    EXPECT_NE(a->getChildAt(0), b->getChildAt(0));
    // No image, so no anchor is worked out: the instance sits at the copy's origin.
    EXPECT_EQ(a->getChildAt(0)->getX(), 0);
    EXPECT_EQ(symbol->getBmd(), nullptr);
}

}  // namespace
}  // namespace vqmap
