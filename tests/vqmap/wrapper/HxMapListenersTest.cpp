/*
 * Runs every listener kind in its table through one shared test of the map facade. A row supplies
 * three functions: one registers a counting listener under a key, one removes it by that key, and
 * one causes the event. The test stages the map first, then registers, triggers and removes, with
 * a local counter as the only record of what was heard. The fixture makes the facade, scheduler
 * and stage public because the row functions are not its members and reach them from outside.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "FacadeFixture.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/utils/DebugSignal.hpp"

namespace vqmap {
namespace {

using test::FacadeFixture;

// A facade on stage with the pointer operations control and a pin "pin" at the centre, driven
// with the mouse through the stage.
class Listeners : public FacadeFixture {
public:
    // Called before the row's listener is added, so creating the pin is not counted by the
    // RemarkCreate row.
    void start() {
        hx_->addMapOperation();
        // The icon is 30 high and the RemarkClick row clicks at (240, 385), 15 above the view's
        // middle at (240, 400), so it lands on the pin. The map tap rows use (100, 600), well
        // clear of it.
        hx_->addRemark("pin", hx_->getCenterX(), hx_->getCenterY(), test::solidIcon(20, 30, 0xFFFF0000), "EPSG:900913");
        putOnStage();
    }
    // A click at (x, y), well apart in time from the one before (no double tap by accident).
    void click(double x, double y) {
        scheduler_.advance(1000);
        stage_->handleMouseDown(x, y);
        scheduler_.advance(100);
        stage_->handleMouseUp(x, y);
    }
    // The press lasts 1100 here against 100 in click(), which is what makes it a long tap.
    void holdOn(double x, double y) {
        scheduler_.advance(1000);
        stage_->handleMouseDown(x, y);
        scheduler_.advance(1100);
        stage_->handleMouseUp(x, y);
    }
    // The trigger runs twice on the same map, so each run needs an unused id: id0, then id1.
    std::string nextId() { return "id" + std::to_string(serial_++); }

    using FacadeFixture::hx_;
    using FacadeFixture::scheduler_;
    using FacadeFixture::stage_;

private:
    int serial_ = 0;
};

using Add = std::function<void(HxMap&, ListenerKey, int&)>;
using Remove = std::function<bool(HxMap&, const ListenerKey&)>;
using Trigger = std::function<void(Listeners&)>;

struct ListenerRow {
    // Also becomes part of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    Add add;
    Remove remove;
    Trigger trigger;
};

// GoogleTest finds this through the row's namespace; without it a failure would print the row as
// raw bytes.
void PrintTo(const ListenerRow& row, std::ostream* os) { *os << row.name; }

class EveryListener : public Listeners, public ::testing::WithParamInterface<ListenerRow> {};

// Held once however often added (Overview: signals), gone after one removal.
TEST_P(EveryListener, AddedTwiceIsCalledOnceAndOneRemovalSilencesIt) {
    const ListenerRow& row = GetParam();
    start();
    int calls = 0;
    // Each add builds a new lambda, and std::function objects cannot be compared, so the key alone
    // marks the second add as the same listener.
    const ListenerKey key(this, 42);
    row.add(*hx_, key, calls);
    row.add(*hx_, key, calls);
    row.trigger(*this);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(row.remove(*hx_, key));
    // The same event again, now with nobody listening: the count stays at 1, and the second
    // removal finds nothing and returns false.
    row.trigger(*this);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(row.remove(*hx_, key));
}

// The returned lambda refers to the test's own counter, not to a copy, so the counter must outlive
// the registration.
const auto kFeature = [](int& n) { return [&n](const std::string&, const std::shared_ptr<Feature>&) { ++n; }; };
const auto kTap = [](int& n) { return [&n](Point, Coord) { ++n; }; };

INSTANTIATE_TEST_SUITE_P(
    Rows, EveryListener,
    ::testing::Values(
        ListenerRow{
            "MapZoom",
            [](HxMap& h, ListenerKey k, int& n) { h.addMapZoomListener(k, [&n](Point, double, bool, bool) { ++n; }); },
            [](HxMap& h, const ListenerKey& k) { return h.removeMapZoomListener(k); },
            [](Listeners& f) {
                f.hx_->animateZoom(Point{240, 400}, 0.25, true, true);
            }},
        ListenerRow{
            "MapMove",
            [](HxMap& h, ListenerKey k, int& n) { h.addMapMoveListener(k, [&n](double, double, bool, bool) { ++n; }); },
            [](HxMap& h, const ListenerKey& k) { return h.removeMapMoveListener(k); },
            [](Listeners& f) { f.hx_->animateMove(10, 0, true, true); }},
        ListenerRow{"MapTap", [](HxMap& h, ListenerKey k, int& n) { h.addMapTapListener(k, kTap(n)); },
                    [](HxMap& h, const ListenerKey& k) { return h.removeMapTapListener(k); },
                    [](Listeners& f) { f.click(100, 600); }},
        ListenerRow{"MapDoubleTap", [](HxMap& h, ListenerKey k, int& n) { h.addMapDoubleTapListener(k, kTap(n)); },
                    [](HxMap& h, const ListenerKey& k) { return h.removeMapDoubleTapListener(k); },
                    [](Listeners& f) {
                        // The second press comes 100 after the first release. Calling click()
                        // again would wait 1000 first and make two single taps.
                        f.click(100, 600);
                        f.scheduler_.advance(100);
                        f.stage_->handleMouseDown(100, 600);
                        f.stage_->handleMouseUp(100, 600);
                    }},
        ListenerRow{"MapLongTap", [](HxMap& h, ListenerKey k, int& n) { h.addMapLongTapListener(k, kTap(n)); },
                    [](HxMap& h, const ListenerKey& k) { return h.removeMapLongTapListener(k); },
                    [](Listeners& f) { f.holdOn(100, 600); }},
        ListenerRow{"MapResize", [](HxMap& h, ListenerKey k, int& n) { h.addMapResizeListener(k, [&n] { ++n; }); },
                    [](HxMap& h, const ListenerKey& k) { return h.removeMapResizeListener(k); },
                    [](Listeners& f) { f.hx_->setScreen(480, 800); }},
        ListenerRow{"MapRedraw", [](HxMap& h, ListenerKey k, int& n) { h.addMapRedrawListener(k, [&n] { ++n; }); },
                    [](HxMap& h, const ListenerKey& k) { return h.removeMapRedrawListener(k); },
                    [](Listeners& f) { f.hx_->setCenter(121.5, 25.05, 15); }},
        ListenerRow{"RemarkClick", [](HxMap& h, ListenerKey k, int& n) { h.addRemarkClickListener(k, kFeature(n)); },
                    [](HxMap& h, const ListenerKey& k) { return h.removeRemarkClickListener(k); },
                    [](Listeners& f) { f.click(240, 385); }},
        ListenerRow{"RemarkCreate", [](HxMap& h, ListenerKey k, int& n) { h.addRemarkCreateListener(k, kFeature(n)); },
                    [](HxMap& h, const ListenerKey& k) { return h.removeRemarkCreateListener(k); },
                    [](Listeners& f) { f.hx_->addRemark(f.nextId(), 121.5, 25.05, {}); }},
        ListenerRow{"RemarkRemove", [](HxMap& h, ListenerKey k, int& n) { h.addRemarkRemoveListener(k, kFeature(n)); },
                    [](HxMap& h, const ListenerKey& k) { return h.removeRemarkRemoveListener(k); },
                    [](Listeners& f) {
                        // Each run removes a remark it has just added, so the pin stays and there
                        // is always something to remove.
                        const std::string id = f.nextId();
                        f.hx_->addRemark(id, 121.5, 25.05, {});
                        f.hx_->removeRemark(id);
                    }},
        ListenerRow{"FeatureSelected",
                    [](HxMap& h, ListenerKey k, int& n) { h.addFeatureSelectedListener(k, kFeature(n)); },
                    [](HxMap& h, const ListenerKey& k) { return h.removeFeatureSelectedListener(k); },
                    [](Listeners& f) {
                        f.hx_->getSelectLayer().addFeature(std::make_shared<Feature>(std::make_shared<GeoPoint>()));
                    }},
        ListenerRow{"Message",
                    [](HxMap& h, ListenerKey k, int& n) {
                        // Counts whatever the channel carries, whatever its kind. The trigger
                        // dispatches statically, without touching the map, so this also shows that
                        // the facade passes the channel on.
                        h.addMessageListener(k, [&n](const std::string&, const std::string&) { ++n; });
                    },
                    [](HxMap& h, const ListenerKey& k) { return h.removeMessageListener(k); },
                    [](Listeners&) { DebugSignal::dispatchMessage("TileLayer", "file:///tiles/15/1/2.png"); }}),
    test::rowName<ListenerRow>);

}  // namespace
}  // namespace vqmap
