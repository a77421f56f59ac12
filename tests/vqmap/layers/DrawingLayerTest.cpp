#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/VirtualTimeFixture.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/ShpProvider.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/renderers/Renderer.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/DevLog.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

constexpr std::uint32_t kTransparent = 0x00000000;
constexpr std::uint32_t kGreen = 0xFF00FF00;

using Rings = std::vector<std::vector<Coord>>;

// A provider of geometries given in map units; geometry i is named "g<i>".
class ListProvider : public DataProvider {
public:
    ListProvider(VQBType type, std::vector<std::vector<Coord>> rings, Extent extent = {})
        : type_(type), rings_(std::move(rings)), extent_(extent) {}

    std::shared_ptr<VQB> getVqb() override {
        auto vqb = VQB::create(type_);
        for (const auto& ring : rings_) {
            for (const Coord& c : ring) vqb->addNewNode(c.x, c.y);
            if (type_ != VQBType::POINT) vqb->endPolyline();
            // Polygon rings after the first of a provider are holes of its one face.
            if (type_ == VQBType::POLYLINE) vqb->endGeometry();
        }
        if (type_ == VQBType::POLYGON) {
            vqb->endPolygon();
            vqb->endGeometry();
        }
        if (type_ == VQBType::POINT) vqb->endGeometry();
        return vqb;
    }
    std::vector<std::string> getFieldNames() const override { return {"name"}; }
    Extent getExtent() const override { return extent_; }
    std::shared_ptr<Attributes> getAttributeAt(std::int32_t index) const override {
        auto attributes = std::make_shared<Attributes>();
        attributes->setValue("name", "g" + std::to_string(index));
        return attributes;
    }

private:
    VQBType type_;
    std::vector<std::vector<Coord>> rings_;
    Extent extent_;
};

// Red for the first provider it is asked about, blue for any other.
class ByProvider : public Renderer {
public:
    explicit ByProvider(OptionRecord* options)
        : Renderer(options),
          red(std::make_shared<Style>(nullptr, 0xFF0000, 1, 0xFF0000, 1)),
          blue(std::make_shared<Style>(nullptr, 0x0000FF, 1, 0x0000FF, 1)) {}
    std::shared_ptr<Style> getStyle(const DataProvider& provider, std::int32_t) const override {
        if (!first) first = &provider;
        return first == &provider ? red : blue;
    }
    std::shared_ptr<Style> red, blue;
    mutable const DataProvider* first = nullptr;
};

// A 200 x 200 view of Web Mercator level 16 centred on (0, 0), the map's root at the stage's
// centre. Positions are written in view pixels (x right, y down, (0, 0) at the centre).
class DrawingLayerTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        stage_->addChild(root_);
        root_->setPosition(100, 100);
        root_->setScreen(200, 200);
        root_->setCenter(Coord{0, 0}, 16);
    }

    Coord at(double px, double py) const {
        const double unitsPerPixel = space_->getCurrentPixelResolution();
        return Coord{px * unitsPerPixel, -py * unitsPerPixel};
    }
    std::vector<Coord> square(double px, double py, double half) const {
        return {at(px - half, py - half), at(px + half, py - half), at(px + half, py + half), at(px - half, py + half),
                at(px - half, py - half)};
    }
    std::shared_ptr<DrawingLayer> greenLayer() {
        OptionRecord options{{"lineColor", 0x00FF00}, {"lineWidth", 1}, {"fillColor", 0x00FF00}, {"fillAlpha", 1}};
        return std::make_shared<DrawingLayer>("drawing", &options);
    }
    // The redraw's image delivered (the job runs at the next turn) and faded in.
    void drawn() { scheduler_.advance(1 + DrawingLayer::FADE_STEPS * DrawingLayer::FADE_STEP_MS); }
    // The image's pixel under view pixel (px, py).
    static std::uint32_t pixel(const DrawingLayer& layer, int px, int py) {
        return layer.getBitdata()->getPixel32(px + 100, py + 100);
    }

    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(200, 200);
    std::shared_ptr<Space> space_ = std::make_shared<Space>(Settings::googleSettings());
    std::shared_ptr<LayerManager> root_ = std::make_shared<LayerManager>(space_);
};

TEST_F(DrawingLayerTest, NoImageUntilTheViewHasASize) {
    auto unsized = std::make_shared<LayerManager>(std::make_shared<Space>(Settings::googleSettings()));
    auto layer = unsized->add(greenLayer());
    EXPECT_FALSE(layer->isMouseEnabled());
    EXPECT_EQ(layer->getBitdata(), nullptr);
    layer->redraw();  // neither draws nor fails
    unsized->setScreen(64, 48.7);
    ASSERT_NE(layer->getBitdata(), nullptr);
    EXPECT_EQ(layer->getBitdata()->getWidth(), 64);
    EXPECT_EQ(layer->getBitdata()->getHeight(), 48);
    EXPECT_TRUE(layer->getBitmap()->isVisible());  // redrawn at once
}

TEST_F(DrawingLayerTest, PolygonsAreFilledHolesLeftOpenOutsideTransparent) {
    auto layer = root_->add(greenLayer());
    const Rings rings{square(0, 0, 40), square(0, 0, 10)};
    layer->addProvider(std::make_shared<ListProvider>(VQBType::POLYGON, rings));
    layer->refresh();
    drawn();
    EXPECT_EQ(pixel(*layer, 25, 0), kGreen);
    EXPECT_EQ(pixel(*layer, 0, 0), kTransparent);    // the hole
    EXPECT_EQ(pixel(*layer, 80, 80), kTransparent);  // outside
    EXPECT_EQ(pixel(*layer, -25, -25), kGreen);
    // Shown where it belongs: the stage under the root's centre shows the same.
    const auto shot = stage_->renderToBitmap();
    EXPECT_EQ(shot->getPixel32(125, 100), kGreen);
    EXPECT_EQ(shot->getPixel32(100, 100), 0xFFFFFFFF);      // the stage's white through the hole
    EXPECT_TRUE(layer->getCanvas()->graphics().isEmpty());  // the pen commands are not kept
}

TEST_F(DrawingLayerTest, LaterProvidersDrawOverEarlierOnesUntilRemoved) {
    OptionRecord options{{"renderer", Renderer::classOf<ByProvider>()}};
    auto layer = root_->add(std::make_shared<DrawingLayer>("drawing", &options));
    auto under = std::make_shared<ListProvider>(VQBType::POLYGON, Rings{square(0, 0, 40)});
    auto over = std::make_shared<ListProvider>(VQBType::POLYGON, Rings{square(10, 0, 20)});
    layer->addProviders({under, over});
    EXPECT_TRUE(over->isOpen());
    layer->refresh();
    drawn();
    EXPECT_EQ(pixel(*layer, -30, 0), 0xFFFF0000);
    EXPECT_EQ(pixel(*layer, 10, 0), 0xFF0000FF);
    layer->removeProvider(over);
    EXPECT_FALSE(over->isOpen());
    EXPECT_EQ(layer->getProviders().size(), 1u);
    layer->refresh();
    drawn();
    EXPECT_EQ(pixel(*layer, 10, 0), 0xFFFF0000);
}

TEST_F(DrawingLayerTest, ProvidersOutsideTheViewLeaveTheImageTransparent) {
    auto layer = root_->add(greenLayer());
    layer->addProvider(std::make_shared<ListProvider>(VQBType::POLYGON, Rings{square(0, 0, 40)}));
    layer->refresh();
    drawn();
    root_->setCenter(at(1000, 0), 16);
    layer->refresh();
    drawn();
    const BitmapData& image = *layer->getBitdata();
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) ASSERT_EQ(image.getPixel32(x, y), kTransparent) << x << "," << y;
    }
}

// Pans and pinches move and scale the picture; only the refresh draws it again.
TEST_F(DrawingLayerTest, GesturesOnlyShiftAndScaleTheImage) {
    auto layer = root_->add(greenLayer());
    layer->addProvider(std::make_shared<ListProvider>(VQBType::POLYGON, Rings{square(0, 0, 40)}));
    layer->refresh();
    drawn();
    const auto image = layer->getBitdata();
    Bitmap& bitmap = *layer->getBitmap();
    EXPECT_EQ(bitmap.getX(), -100);
    layer->doMove(10, 5);
    EXPECT_EQ(bitmap.getX(), -90);
    EXPECT_EQ(bitmap.getY(), -95);
    EXPECT_EQ(stage_->renderToBitmap()->getPixel32(100 + 45, 100), kGreen);  // the square's edge moved by 10
    layer->doZoom(Point{50, 0}, 2);
    EXPECT_EQ(bitmap.getX(), 50 + (-90 - 50) * 2);
    EXPECT_EQ(bitmap.getY(), -190);
    EXPECT_EQ(bitmap.getScaleX(), 2);
    scheduler_.advance(1000);
    EXPECT_EQ(layer->getBitdata(), image);  // not drawn again
    layer->refresh();
    drawn();
    EXPECT_EQ(bitmap.getX(), -100);
    EXPECT_EQ(bitmap.getScaleX(), 1);
    EXPECT_NE(layer->getBitdata(), image);  // a new picture
}

// The redraw runs off the UI thread: until its image arrives the old one stays, moved with the
// view, and the new one then fades in over it at the place the view has taken it to.
TEST_F(DrawingLayerTest, TheOldPictureStaysMovedWithTheViewUntilTheNewOneFadesIn) {
    auto layer = root_->add(greenLayer());
    layer->addProvider(std::make_shared<ListProvider>(VQBType::POLYGON, Rings{square(0, 0, 40)}));
    layer->refresh();
    drawn();
    const auto old = layer->getBitdata();
    layer->refresh();
    EXPECT_TRUE(layer->isDrawing());
    layer->doMove(10, 0);
    layer->doZoom(Point{0, 0}, 2);
    EXPECT_EQ(layer->getBitdata(), old);
    EXPECT_EQ(layer->getBitmap()->getX(), -180);
    scheduler_.advance(1);
    EXPECT_FALSE(layer->isDrawing());
    ASSERT_NE(layer->getBitdata(), old);
    Bitmap& bitmap = *layer->getBitmap();
    EXPECT_EQ(bitmap.getX(), -180);  // drawn for the view of the request, shown where the view went
    EXPECT_EQ(bitmap.getScaleX(), 2);
    EXPECT_EQ(bitmap.getAlpha(), 0);
    EXPECT_EQ(stage_->renderToBitmap()->getPixel32(100 + 90, 100), kGreen);  // the old picture, under it
    scheduler_.advance(2 * DrawingLayer::FADE_STEP_MS);
    EXPECT_DOUBLE_EQ(bitmap.getAlpha(), 0.5);
    EXPECT_FALSE(layer->isSettled());
    scheduler_.advance(DrawingLayer::FADE_STEPS * DrawingLayer::FADE_STEP_MS);
    EXPECT_EQ(bitmap.getAlpha(), 1);
    EXPECT_TRUE(layer->isSettled());
    EXPECT_EQ(old.use_count(), 1);  // the old picture let go once the fade ended
}

// A newer redraw cancels the older one, which never shows; a redraw draws what was there when it
// was asked, even when a provider closes before the image arrives.
TEST_F(DrawingLayerTest, ANewerRedrawCancelsTheOlderAndEachDrawsItsSnapshot) {
    OptionRecord options{{"renderer", Renderer::classOf<ByProvider>()}};
    auto layer = root_->add(std::make_shared<DrawingLayer>("drawing", &options));
    drawn();
    auto under = std::make_shared<ListProvider>(VQBType::POLYGON, Rings{square(0, 0, 40)});
    auto over = std::make_shared<ListProvider>(VQBType::POLYGON, Rings{square(10, 0, 20)});
    std::vector<std::string> log;
    const ListenerKey key = DevLog::onLine().add([&log](const std::string& line) { log.push_back(line); });
    layer->addProvider(under);
    layer->refresh();  // cancelled by the next
    layer->addProvider(over);
    layer->refresh();
    layer->removeProvider(over);  // closed: its buffer lives on in the redraw's snapshot
    drawn();
    DevLog::onLine().remove(key);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(pixel(*layer, 10, 0), 0xFF0000FF);
    layer->refresh();
    drawn();
    EXPECT_EQ(pixel(*layer, 10, 0), 0xFFFF0000);
    layer->refresh();
    layer->destroy();  // cancels the redraw: nothing arrives
    drawn();
    EXPECT_EQ(layer->getBitmap(), nullptr);
    EXPECT_EQ(layer->getBitdata(), nullptr);
}

TEST_F(DrawingLayerTest, PointQueriesUseOnePixelOfTolerance) {
    auto layer = root_->add(greenLayer());
    layer->addProvider(std::make_shared<ListProvider>(VQBType::POINT, Rings{{at(0, 0)}}));
    layer->addProvider(std::make_shared<ListProvider>(VQBType::POLYGON, Rings{square(0, 0, 40)}));
    const auto names = [&](Coord c) {
        std::vector<std::string> out;
        for (const auto& f : layer->queryByPoint(c)) out.push_back(*f->getAttributes()->getValue("name")->asText());
        return out;
    };
    EXPECT_EQ(names(at(0.9, 0)), (std::vector<std::string>{"g0", "g0"}));  // the point, then the polygon
    EXPECT_EQ(names(at(3, 0)), (std::vector<std::string>{"g0"}));          // only the polygon
}

TEST_F(DrawingLayerTest, ExtentIsTheUnionOfTheProviders) {
    auto layer = root_->add(greenLayer());
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(layer->getExtent(), (Extent{inf, inf, -inf, -inf}));
    layer->addProvider(std::make_shared<ListProvider>(VQBType::POINT, Rings{}, Extent{0, 0, 10, 10}));
    layer->addProvider(std::make_shared<ListProvider>(VQBType::POINT, Rings{}, Extent{-5, 2, 3, 20}));
    EXPECT_EQ(layer->getExtent(), (Extent{-5, 0, 10, 20}));
}

// An edge half-way across a view pixel lies on a device pixel's edge at ratio 2: drawn at the
// device's pixels it is sharp there, where an image of view pixels scaled up would blur it.
TEST_F(DrawingLayerTest, ImageHasTheDevicePixelsOfTheStagesRatioAndIsMadeAnewWhenItChanges) {
    auto layer = root_->add(greenLayer());
    layer->addProvider(std::make_shared<ListProvider>(VQBType::POLYGON, Rings{square(0, 0, 40.5)}));
    layer->refresh();
    drawn();
    ASSERT_EQ(layer->getBitdata()->getWidth(), 200);
    stage_->setDevicePixelRatio(2);
    ASSERT_EQ(layer->getBitdata()->getWidth(), 400);
    EXPECT_EQ(layer->getBitdata()->getHeight(), 400);
    EXPECT_EQ(layer->getBitmap()->getScaleX(), 0.5);
    drawn();
    const auto shot = stage_->renderToBitmap(2);
    // The edges at view pixels +-40.5 (device 200 +- 81), the one-pixel outline reaching one
    // device pixel beyond them.
    struct Probe {
        int x;
        std::uint32_t colour;
    } probes[] = {{117, 0xFFFFFFFF}, {118, kGreen}, {281, kGreen}, {282, 0xFFFFFFFF}};
    for (const Probe& p : probes) EXPECT_EQ(shot->getPixel32(p.x, 200), p.colour) << "device x " << p.x;
    stage_->setDevicePixelRatio(1);
    EXPECT_EQ(layer->getBitdata()->getWidth(), 200);
    EXPECT_EQ(layer->getBitmap()->getScaleX(), 1);
}

TEST_F(DrawingLayerTest, ProvidersOpenInTheMapSystemAndRedrawsAreTimed) {
    auto early = std::make_shared<ListProvider>(VQBType::POINT, Rings{{Coord{1, 2}}});
    auto layer = greenLayer();
    layer->addProvider(early);
    EXPECT_FALSE(early->isOpen());  // no space yet
    std::vector<std::string> log;
    const ListenerKey key = DevLog::onLine().add([&log](const std::string& line) { log.push_back(line); });
    root_->add(layer);
    drawn();
    DevLog::onLine().remove(key);
    EXPECT_TRUE(early->isOpen());
    EXPECT_EQ(early->getDstProj(), "EPSG:900913");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "drawCanvas: 0.001");  // asked, then delivered at the next turn of the virtual clock
    layer->destroy();
    EXPECT_EQ(layer->getBitmap(), nullptr);
    EXPECT_EQ(layer->getBitdata(), nullptr);
    layer->redraw();
}

// Alternates two styles, so runs of lines share a pen and others change it.
class Alternating : public Renderer {
public:
    explicit Alternating(OptionRecord* options)
        : Renderer(options), other(std::make_shared<Style>(nullptr, 0xCC2200, 3)) {}
    std::shared_ptr<Style> getStyle(const DataProvider&, std::int32_t index) const override {
        return index % 3 == 2 ? other : style;
    }
    std::shared_ptr<Style> other;
};

// The layer puts lines of one style on one pen; the picture is that of drawing them one by one.
TEST_F(DrawingLayerTest, LinesDrawAsTheyDrawOneByOne) {
    OptionRecord options{{"renderer", Renderer::classOf<Alternating>()}, {"lineColor", 0x0044AA}, {"lineWidth", 2}};
    auto layer = root_->add(std::make_shared<DrawingLayer>("lines", &options));
    Rings lines;
    for (int i = 0; i < 12; ++i) lines.push_back({at(-90 + 15 * i, -80), at(80 - 10 * i, 85), at(90, -60 + 9 * i)});
    auto provider = std::make_shared<ListProvider>(VQBType::POLYLINE, lines);
    layer->addProvider(provider);
    layer->refresh();
    drawn();

    DisplayNode canvas;
    for (const std::int32_t index : provider->search(space_->getViewport())) {
        layer->getRenderer()->renderAt(*provider, canvas.graphics(), index, 0, 0, space_->getCurrentPixelScale());
    }
    BitmapData oneByOne(200, 200, true, 0);
    Matrix shift;
    shift.translate(100, 100);
    oneByOne.draw(canvas, &shift);
    int drawn = 0, differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const std::uint32_t a = layer->getBitdata()->getPixel32(x, y), b = oneByOne.getPixel32(x, y);
            drawn += b != 0;
            for (int shiftBits = 0; shiftBits < 32; shiftBits += 8) {
                const int d = static_cast<int>((a >> shiftBits) & 0xFF) - static_cast<int>((b >> shiftBits) & 0xFF);
                if (std::abs(d) > 24) {
                    ++differing;
                    break;
                }
            }
        }
    }
    EXPECT_GT(drawn, 2000);
    EXPECT_LT(differing, drawn / 100);  // only where antialiased edges of crossing lines meet
}

// New Taipei City holds Taipei City as a hole: each is filled once, so both show the fill's
// opacity of 0.6, not 0.84 where two fills would meet.
TEST_F(DrawingLayerTest, ShapefileDrawnOnTheMap) {
    root_->setCenter(Coord{13527000, 2883000}, 11);
    OptionRecord options{{"fillColor", 0xF0A911}, {"fillAlpha", 0.6}, {"lineWidth", 0}};
    auto layer = root_->add(std::make_shared<DrawingLayer>("admin", &options));
    auto admin = std::make_shared<ShpProvider>(std::string(VQMAP_FIXTURES) + "/datas/admin.shp", "EPSG:4326");
    layer->addProvider(admin);
    layer->refresh();
    drawn();
    for (const Coord lonLat : {Coord{121.55, 25.06}, Coord{121.46719, 25.01427}}) {  // Taipei, Banqiao
        Coord c = lonLat;
        ProjHx::transformCoord("EPSG:4326", "EPSG:900913", c);
        const Point p = space_->forwardPixel(c.x, c.y);
        const std::uint32_t argb = pixel(*layer, static_cast<int>(p.x), static_cast<int>(p.y));
        // Channels within 2 of the colour: the image holds them premultiplied.
        for (const auto& [shift, expected] : {std::pair{24, 0.6 * 255}, {16, 0xF0}, {8, 0xA9}, {0, 0x11}}) {
            EXPECT_NEAR(static_cast<double>((argb >> shift) & 0xFF), expected, 2) << lonLat.x << " bits " << shift;
        }
    }
}

}  // namespace
}  // namespace vqmap
