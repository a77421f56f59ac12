#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FacadeFixture.hpp"
#include "support/CommandTestSupport.hpp"
#include "vqmap/commands/CommandGroup.hpp"
#include "vqmap/commands/feature/AddFeatures.hpp"
#include "vqmap/commands/operation/PickPoint.hpp"
#include "vqmap/commands/query/QueryDrawingByPoint.hpp"
#include "vqmap/commands/query/QueryFusionByPoint.hpp"
#include "vqmap/commands/query/QueryWmsByPoint.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/common/TmsLayer.hpp"
#include "vqmap/layers/google/GoogleFusionLayer.hpp"
#include "vqmap/layers/opengis/BlueMarbleLayer.hpp"
#include "vqmap/layers/opengis/WfsLayer.hpp"
#include "vqmap/layers/opengis/Wms2Layer.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/maps/Command.hpp"

namespace vqmap {
namespace {

using test::FacadeFixture;
using test::LoggingCommand;

// The facade on a touch stage with its navigation and tap controls, as the application has it;
// every command start and end the facade reports is logged by the command's name (one named
// before it ran) and kept by identity.
class FacadeCommands : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        equip();
    }
    void equip() {
        hx_->addMapNavigation();
        hx_->addMapOperation();
        hx_->addCommandExecuteListener(ListenerKey(this, 1), [this](Command& c) {
            log_.push_back("execute " + nameOf(c));
            executed_.push_back(&c);
        });
        hx_->addCommandDestroyListener(ListenerKey(this, 2), [this](Command& c) {
            log_.push_back("destroy " + nameOf(c));
            destroyed_.push_back(&c);
        });
    }
    void start() {
        putOnStage(true);
        // Past time 0, so that the first tap has no earlier one to pair with.
        scheduler_.advance(1000);
    }
    void name(const std::shared_ptr<Command>& command, std::string text) {
        names_.push_back({command.get(), std::move(text)});
    }
    std::string nameOf(const Command& command) const {
        for (const auto& [known, text] : names_)
            if (known == &command) return text;
        return "?";
    }
    void turns(int n) {
        for (int i = 0; i < n; ++i) tick();
    }

    std::vector<std::string> log_;
    std::vector<std::pair<const Command*, std::string>> names_;
    std::vector<const Command*> executed_;
    std::vector<const Command*> destroyed_;
};

TEST_F(FacadeCommands, ExecuteAndCancelEndTheRunningCommandAndReportBoth) {
    auto a = std::make_shared<LoggingCommand>("A", log_);
    auto b = std::make_shared<LoggingCommand>("B", log_);
    name(a, "A");
    name(b, "B");
    hx_->cancelCommand();  // nothing runs: nothing to report
    hx_->executeCommand(a);
    hx_->executeCommand(b);
    hx_->executeCommand(nullptr);  // ignored: B keeps running
    hx_->cancelCommand();
    hx_->cancelCommand();
    EXPECT_EQ(log_, (std::vector<std::string>{"execute A", "A execute", "A terminate", "A clean-up", "A destroy",
                                              "destroy A", "execute B", "B execute", "B terminate", "B clean-up",
                                              "B destroy", "destroy B"}));
}

struct Recorder {
    void started(Command&) { ++starts; }
    void ended(Command&) { ++ends; }
    int starts = 0;
    int ends = 0;
};

TEST_F(FacadeCommands, CommandListenersAreHeldOnceAndRemovedByIdentity) {
    Recorder recorder;
    int keyed = 0;
    hx_->addCommandExecuteListener(ListenerKey(this, 3), [&](Command&) { ++keyed; });
    hx_->addCommandExecuteListener(ListenerKey(this, 3), [&](Command&) { ++keyed; });
    hx_->addCommandExecuteListener(&recorder, &Recorder::started);
    hx_->addCommandDestroyListener(&recorder, &Recorder::ended);
    hx_->addCommandDestroyListener(&recorder, &Recorder::ended);
    hx_->executeCommand(std::make_shared<LoggingCommand>("A", log_));
    hx_->cancelCommand();
    EXPECT_EQ(keyed, 1);
    EXPECT_EQ(recorder.starts, 1);
    EXPECT_EQ(recorder.ends, 1);

    EXPECT_TRUE(hx_->removeCommandExecuteListener(ListenerKey(this, 3)));
    EXPECT_TRUE(hx_->removeCommandExecuteListener(&recorder, &Recorder::started));
    EXPECT_TRUE(hx_->removeCommandDestroyListener(&recorder, &Recorder::ended));
    EXPECT_FALSE(hx_->removeCommandDestroyListener(&recorder, &Recorder::ended));
    EXPECT_TRUE(hx_->removeCommandDestroyListener(ListenerKey(this, 2)));
    hx_->executeCommand(std::make_shared<LoggingCommand>("B", log_));
    hx_->cancelCommand();
    EXPECT_EQ(keyed, 1);
    EXPECT_EQ(recorder.starts, 1);
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_EQ(log_.back(), "B destroy");  // the command's own ending; the facade's listener is gone
}

// ---- zoom to a box ----

class ZoomEnvelopeRuns : public FacadeCommands, public ::testing::WithParamInterface<bool> {};

// Half the view each way: one level in, the box's centre in the middle of the view.
TEST_P(ZoomEnvelopeRuns, ZoomToEachDraggedBoxAndRemoveIt) {
    const bool repeat = GetParam();
    hx_->getMap().setCenter(kTaipeiX, kTaipeiY, 14);
    start();
    int boxes = 0;
    hx_->getScrawlLayer().onFeatureCreate.add(ListenerKey(this, 4),
                                              [&](const std::string&, const std::shared_ptr<Feature>&) { ++boxes; });
    const auto group = hx_->runZoomEnvelope(repeat);
    EXPECT_EQ(executed_, std::vector<const Command*>{group.get()});
    EXPECT_EQ(group->getRepeat(), repeat);
    turns(1);
    const Coord middle = hx_->inverse(160, 300);
    dragBox({40, 100}, {280, 500});
    turns(1);
    settle();
    EXPECT_EQ(boxes, 1);
    EXPECT_NEAR(hx_->getCurrentLevel(), 15, 1e-9);
    EXPECT_NEAR(hx_->getCenterX(), middle.x, 0.01 * hx_->getCurrentPixelResolution());
    EXPECT_NEAR(hx_->getCenterY(), middle.y, 0.01 * hx_->getCurrentPixelResolution());
    EXPECT_TRUE(hx_->getScrawlLayer().getFeatures().empty());
    if (!repeat) {
        EXPECT_EQ(destroyed_, executed_);
        return;
    }
    // Box after box, until cancelled.
    EXPECT_TRUE(group->isRunning());
    turns(1);
    dragBox({40, 100}, {280, 500});
    turns(1);
    settle();
    EXPECT_EQ(boxes, 2);
    EXPECT_NEAR(hx_->getCurrentLevel(), 16, 1e-9);
    hx_->cancelCommand();
    EXPECT_FALSE(hx_->getMap().isFrozen());
    EXPECT_EQ(destroyed_, executed_);
}

INSTANTIATE_TEST_SUITE_P(Rows, ZoomEnvelopeRuns, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& row) { return row.param ? "Repeat" : "Once"; });

// ---- queries ----

// Each tap replaces the selection with the first district under it; a tap where nothing lies
// empties it.
TEST_F(FacadeCommands, AQueryOnADrawingLayerSelectsTheFeatureUnderEachTap) {
    const auto layer = hx_->addShpLayer("S", std::string(VQMAP_FIXTURES) + "/datas/admin.shp");
    std::vector<std::string> selected;
    hx_->addFeatureSelectedListener(ListenerKey(this, 3), [&](const std::string&, const std::shared_ptr<Feature>& f) {
        selected.push_back(f->getAttributes()->getValue("name")->toText().value_or(""));
    });
    const auto group = hx_->runQueryDrawingLayer(layer, true);
    ASSERT_NE(group, nullptr);
    start();
    tap({240, 400});
    turns(3);
    EXPECT_EQ(selected, std::vector<std::string>{"Taipei City"});
    EXPECT_EQ(hx_->getSelectLayer().getFeatures().size(), 1u);

    // Out over the sea, east of the island.
    hx_->getMap().setCenter(13650000, 2883000, 15);
    settle();
    tap({240, 400});
    turns(3);
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_TRUE(hx_->getSelectLayer().getFeatures().empty());
    EXPECT_EQ(group->getCommands().size(), 3u);
}

// runQueryLayer picks the query by the layer's kind; kinds without one start nothing.
TEST_F(FacadeCommands, RunQueryLayerPicksTheQueryByTheLayersKind) {
    const char* kNowhere = "http://127.0.0.1:9/service";
    enum class Query { None, Drawing, Fusion, Wms };
    struct Row {
        const char* name;
        std::shared_ptr<Layer> layer;
        Query query;
    };
    const auto kindOf = [](const Command& c) {
        if (dynamic_cast<const QueryDrawingByPoint*>(&c)) return Query::Drawing;
        if (dynamic_cast<const QueryFusionByPoint*>(&c)) return Query::Fusion;
        if (dynamic_cast<const QueryWmsByPoint*>(&c)) return Query::Wms;
        return Query::None;
    };
    const std::vector<Row> rows = {
        {"Shapefile", hx_->addShpLayer("shp", std::string(VQMAP_FIXTURES) + "/datas/admin.shp"), Query::Drawing},
        {"Wfs", hx_->addWfsLayer("wfs", kNowhere, "admin"), Query::Drawing},
        {"Fusion", hx_->addGoogleFusionLayer("glf", "1234"), Query::Fusion},
        {"Wms", hx_->addWmsLayer("wms", kNowhere, "admin"), Query::Wms},
        {"BlueMarble", hx_->addBlueMarbleLayer("blue"), Query::Wms},
        {"Wms2", hx_->addWms2Layer("wms2", kNowhere, "admin"), Query::None},
        {"Tms", hx_->addTmsLayer("tms", kNowhere, "base"), Query::None},
        {"NoLayer", nullptr, Query::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        executed_.clear();
        const auto group = hx_->runQueryLayer(row.layer);
        if (row.query == Query::None) {
            EXPECT_EQ(group, nullptr);
            EXPECT_TRUE(executed_.empty());
            continue;
        }
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(executed_, std::vector<const Command*>{group.get()});
        const auto& steps = group->getCommands();
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_NE(dynamic_cast<const PickPoint*>(steps[0].get()), nullptr);
        EXPECT_EQ(kindOf(*steps[1]), row.query);
        EXPECT_NE(dynamic_cast<const AddFeatures*>(steps[2].get()), nullptr);
        EXPECT_FALSE(group->getRepeat());
    }
    hx_->cancelCommand();
}

// ---- measuring ----

// A TWD97 map at exactly one map unit per pixel: sketches measure in the plane, in pixels.
class FacadeMeasures : public FacadeCommands {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        hx_ =
            std::make_shared<HxMap>(Settings(0xFFFFFF, 256, 2, "EPSG:3826", 0, 12, 0, 2350000, 500000, 2850000, 1024));
        hx_->setScreen(480, 800);
        hx_->getMap().setCenter(250000, 2650000, 10);  // exactly: the facade's would pass through WGS 84
        equip();
    }
    // Taps on all points but the last, a double tap on the last; then the turns of the work queue
    // that measure, report and (with repeat) start the next sketch.
    void sketch(const std::vector<Point>& points) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) tap(points[i]);
        doubleTap(points.back());
        turns(4);
    }
    // The titles of the sketches on "__scrawl__".
    std::vector<std::string> titles() const {
        std::vector<std::string> found;
        for (const auto& feature : hx_->getScrawlLayer().getFeatures()) found.push_back(feature->getTitle());
        return found;
    }
};

struct MeasureRow {
    const char* name;
    bool area;
    bool repeat;
    bool withMethod;
    std::vector<std::vector<Point>> sketches;
    std::vector<double> reported;
    std::vector<std::string> titlesLeft;  // on the sketch layer at the end
};

void PrintTo(const MeasureRow& row, std::ostream* os) { *os << row.name; }

class MeasureRuns : public FacadeMeasures, public ::testing::WithParamInterface<MeasureRow> {};

TEST_P(MeasureRuns, HandEachMeasurementToTheMethod) {
    const MeasureRow& row = GetParam();
    start();
    std::vector<double> reported;
    HxMap::MeasureMethod method;
    if (row.withMethod) method = [&](double value) { reported.push_back(value); };
    const auto group = row.area ? hx_->runMeasureArea(method, row.repeat) : hx_->runMeasureDistance(method, row.repeat);
    EXPECT_EQ(executed_, std::vector<const Command*>{group.get()});
    turns(1);
    for (const auto& points : row.sketches) sketch(points);
    EXPECT_EQ(reported, row.reported);
    EXPECT_EQ(titles(), row.titlesLeft);
    EXPECT_EQ(group->isRunning(), row.repeat);
    hx_->cancelCommand();
    EXPECT_EQ(reported, row.reported);
    EXPECT_EQ(destroyed_, executed_);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MeasureRuns,
    ::testing::Values(
        // The sketch A, A, B: 300 units, the sketch stays with its title.
        MeasureRow{"DistanceOnce", false, false, true, {{{100, 400}, {400, 400}}}, {300}, {"長度： 300 公尺"}},
        // The ring A, A, B, C, A with legs of 30 and 20 units.
        MeasureRow{
            "AreaOnce", true, false, true, {{{200, 400}, {230, 400}, {200, 380}}}, {300}, {"面積： 300 平方公尺"}},
        // Each run removes the sketch before: at the end a new, empty one is under way.
        MeasureRow{"DistanceRepeated",
                   false,
                   true,
                   true,
                   {{{100, 400}, {400, 400}}, {{100, 200}, {100, 400}}},
                   {300, 200},
                   {""}},
        MeasureRow{"AreaRepeated",
                   true,
                   true,
                   true,
                   {{{200, 400}, {230, 400}, {200, 380}}, {{300, 300}, {310, 300}, {310, 310}, {300, 310}}},
                   {300, 100},
                   {""}},
        // Nothing to call: the sketch is still measured.
        MeasureRow{"WithoutMethod", false, false, false, {{{100, 400}, {400, 400}}}, {}, {"長度： 300 公尺"}}),
    test::rowName<MeasureRow>);

TEST_F(FacadeMeasures, ACancelledSketchReportsNothingAndTakesNoMoreTaps) {
    start();
    std::vector<double> reported;
    const auto group = hx_->runMeasureDistance([&](double value) { reported.push_back(value); });
    turns(1);
    tap({100, 400});
    tap({200, 400});
    hx_->cancelCommand();
    EXPECT_FALSE(group->isRunning());
    const auto left = hx_->getScrawlLayer().getFeatures();
    doubleTap({300, 400});
    turns(4);
    EXPECT_EQ(reported, std::vector<double>{});
    EXPECT_EQ(hx_->getScrawlLayer().getFeatures(), left);
    EXPECT_EQ(destroyed_, executed_);
}

// "Measure once more" is a repeating run that the method ends itself.
TEST_F(FacadeMeasures, AMethodMayCancelTheRepeatingRunThatCallsIt) {
    start();
    std::vector<double> reported;
    const auto group = hx_->runMeasureDistance(
        [&](double value) {
            reported.push_back(value);
            hx_->cancelCommand();
        },
        true);
    EXPECT_EQ(executed_, std::vector<const Command*>{group.get()});
    turns(1);
    sketch({{100, 400}, {400, 400}});
    EXPECT_FALSE(group->isRunning());
    sketch({{100, 200}, {100, 400}});
    EXPECT_EQ(reported, std::vector<double>{300});
    EXPECT_EQ(titles(), std::vector<std::string>{"長度： 300 公尺"});
    EXPECT_EQ(destroyed_, executed_);
}

}  // namespace
}  // namespace vqmap
