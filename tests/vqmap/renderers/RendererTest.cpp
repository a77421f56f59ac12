#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/datas/KmlProvider.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/renderers/KmlRenderer.hpp"
#include "vqmap/renderers/Renderer.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

// Two lines: geometry 0 at y = 0, geometry 1 at y = 10 (map units = pixels at scale 1).
class TwoLines : public DataProvider {
public:
    std::shared_ptr<VQB> getVqb() override {
        auto vqb = VQB::create(VQBType::POLYLINE);
        for (const double y : {0.0, 10.0}) {
            vqb->addNewNode(0, y);
            vqb->addNewNode(20, y);
            vqb->endPolyline();
            vqb->endGeometry();
        }
        return vqb;
    }
    std::vector<std::string> getFieldNames() const override { return {}; }
    Extent getExtent() const override { return Extent{0, 0, 20, 10}; }
    std::shared_ptr<Attributes> getAttributeAt(std::int32_t) const override { return std::make_shared<Attributes>(); }
};

// Chooses a wide pen for odd geometries and nothing at all for geometry 2 and up; reads an
// option of its own.
class ByIndex : public Renderer {
public:
    explicit ByIndex(OptionRecord* options)
        : Renderer(options),
          wide(std::make_shared<Style>(nullptr, 0xFF0000, 8)),
          tag(InitObject(options).getString("tag").value_or("")) {}

    std::shared_ptr<Style> getStyle(const DataProvider&, std::int32_t index) const override {
        asked.push_back(index);
        if (index >= 2) return nullptr;
        return index % 2 ? wide : style;
    }

    std::shared_ptr<Style> wide;
    std::string tag;
    mutable std::vector<std::int32_t> asked;
};

TEST(Renderer, CreateWithoutClassGivesOnePlainStyleForAll) {
    OptionRecord options{{"lineColor", 0x123456}, {"lineWidth", 3}, {"fillAlpha", 0.25}, {"tag", "kept"}};
    const auto renderer = Renderer::create(&options);
    EXPECT_EQ(typeid(*renderer), typeid(Renderer));
    EXPECT_EQ(renderer->style->lineColor, 0x123456);
    EXPECT_EQ(renderer->style->lineWidth, 3);
    EXPECT_EQ(renderer->style->fillColor, 0x206EC7);
    EXPECT_EQ(renderer->style->fillAlpha, 0.25);
    EXPECT_TRUE(options.has("tag"));  // only the style's keys were read
    TwoLines provider;
    EXPECT_EQ(renderer->getStyle(provider, 0), renderer->getStyle(provider, 1));
    EXPECT_EQ(Renderer::create(nullptr)->style->lineWidth, 1);
}

TEST(Renderer, CreateWithClassMakesThatClassOnTheRestOfTheOptions) {
    OptionRecord options{{"renderer", Renderer::classOf<ByIndex>()}, {"tag", "mine"}, {"lineWidth", 2}};
    const auto renderer = Renderer::create(&options);
    const auto* byIndex = dynamic_cast<const ByIndex*>(renderer.get());
    ASSERT_NE(byIndex, nullptr);
    EXPECT_EQ(byIndex->tag, "mine");
    EXPECT_EQ(byIndex->style->lineWidth, 2);
    EXPECT_FALSE(options.has("renderer"));

    // Something else under the key, or a class that makes nothing: a plain renderer.
    OptionRecord text{{"renderer", "ByIndex"}};
    EXPECT_EQ(typeid(*Renderer::create(&text)), typeid(Renderer));
    OptionRecord empty{{"renderer", std::make_shared<RendererClass>([](OptionRecord*) { return nullptr; })}};
    EXPECT_EQ(typeid(*Renderer::create(&empty)), typeid(Renderer));
}

TEST(Renderer, RenderAtDrawsEachGeometryInTheStyleChosenForIt) {
    TwoLines provider;
    ASSERT_TRUE(provider.open("PLANE"));
    OptionRecord options{{"lineWidth", 1}};
    ByIndex renderer(&options);
    DisplayNode thin, wide, none;
    renderer.renderAt(provider, thin.graphics(), 0, 0, 10, 1);
    renderer.renderAt(provider, wide.graphics(), 1, 0, 10, 1);
    EXPECT_EQ(renderer.asked, (std::vector<std::int32_t>{0, 1}));
    // The line of geometry 0 lies at pixel y 10, that of geometry 1 at 0; half the pen beyond.
    EXPECT_DOUBLE_EQ(thin.graphics().getBounds().y, 9.5);
    EXPECT_DOUBLE_EQ(wide.graphics().getBounds().y, -4);
    // No style: nothing drawn (and the index is never drawn).
    TwoLines another;
    another.open("PLANE");
    renderer.renderAt(another, none.graphics(), 2, 0, 0, 1);
    EXPECT_TRUE(none.graphics().isEmpty());
}

// One call for a list: every index asked about in order, lines of one style on one pen, nothing
// for indexes the buffer lacks or without a style.
TEST(Renderer, RenderAllAsksForEveryIndexInOrder) {
    TwoLines provider;
    ASSERT_TRUE(provider.open("PLANE"));
    ByIndex renderer(nullptr);
    DisplayNode node;
    renderer.renderAll(provider, node.graphics(), {1, 0, 7, -1, 1}, 0, 10, 1);
    EXPECT_EQ(renderer.asked, (std::vector<std::int32_t>{1, 0, 1}));
    // Both lines drawn: from y 0 (wide pen, 4 beyond) to y 10 (thin pen, 0.5 beyond).
    EXPECT_DOUBLE_EQ(node.graphics().getBounds().y, -4);
    EXPECT_DOUBLE_EQ(node.graphics().getBounds().height, 14.5);
    DisplayNode closed;
    TwoLines notOpen;
    renderer.renderAll(notOpen, closed.graphics(), {0, 1}, 0, 0, 1);
    EXPECT_TRUE(closed.graphics().isEmpty());
}

// A KML layer's renderer: each placemark in its document's style, made once; the others in the
// renderer's own.
TEST(KmlRenderer, PlacemarksInTheirOwnStyleTheOthersInTheLayers) {
    const auto providers = KmlProvider::create(
        "<kml><Document><Style id='red'><LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>"
        "<Style id='pin'><IconStyle><scale>2</scale></IconStyle></Style>"
        "<Placemark><styleUrl>#red</styleUrl><LineString><coordinates>0,0 1,1</coordinates></LineString></Placemark>"
        "<Placemark><LineString><coordinates>0,1 1,0</coordinates></LineString></Placemark>"
        "<Placemark><styleUrl>#none</styleUrl><LineString><coordinates>0,2 1,2</coordinates></LineString></Placemark>"
        "<Placemark><styleUrl>#pin</styleUrl><Point><coordinates>0,0</coordinates></Point></Placemark>"
        "</Document></kml>");
    ASSERT_EQ(providers.size(), 2u);  // lines, then points
    const KmlRenderer renderer;
    const KmlProvider& lines = *providers[0];
    const auto red = renderer.getStyle(lines, 0);
    EXPECT_EQ(red->lineColor, 0xFF0000);
    EXPECT_EQ(red->lineWidth, 3);
    EXPECT_EQ(red->symbol, nullptr);              // no icon is loaded for a drawing layer
    EXPECT_EQ(renderer.getStyle(lines, 0), red);  // made once
    EXPECT_EQ(renderer.getStyle(lines, 1), renderer.style);
    EXPECT_EQ(renderer.getStyle(lines, 2), renderer.style);  // a style the document lacks
    EXPECT_EQ(renderer.getStyle(lines, 99), renderer.style);
    EXPECT_EQ(renderer.getStyle(*providers[1], 0)->pointScale, 2);
    TwoLines other;
    EXPECT_EQ(renderer.getStyle(other, 0), renderer.style);
}

}  // namespace
}  // namespace vqmap
