#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/MapFixture.hpp"
#include "vqmap/controls/MapNavigation.hpp"
#include "vqmap/controls/MapOperation.hpp"
#include "vqmap/platform/display/KeyModifiers.hpp"

namespace vqmap::test {

enum class Input { Touch, Mouse };

// Table rows print as their names in test output.
template <typename Row>
requires requires(const Row& row) { std::string(row.name); }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

struct Report {
    std::string kind;  // "tap", "double", "long"
    Point point;
    Coord coord;
};

// The Taipei map of MapFixture with the navigation and pointer controls on it, fed through the
// stage as a touch screen or a mouse would (the stage's touch switch is set before the controls
// are initialized). Frames are 20 ms.
class ControlsFixture : public MapFixture {
public:
    // Row tables drive the fixture from outside.
    using MapFixture::frames;
    using MapFixture::map_;
    using MapFixture::settle;
    using MapFixture::stage_;

    // A screen size other than the 480 x 800 stage resizes the stage and the map together.
    void start(Input device, bool withNavigation = true, bool withOperation = true, double width = 480,
               double height = 800) {
        input = device;
        stage_->setSupportsTouchEvents(device == Input::Touch);
        stage_->setSize(static_cast<int>(width), static_cast<int>(height));
        map_->setScreen(width, height);
        if (withNavigation) map_->addControl(navigation = std::make_shared<MapNavigation>());
        if (withOperation) map_->addControl(operation = std::make_shared<MapOperation>());
        map_->onTap.add([this](Point p, Coord c) { reports.push_back({"tap", p, c}); });
        map_->onDoubleTap.add([this](Point p, Coord c) { reports.push_back({"double", p, c}); });
        map_->onLongTap.add([this](Point p, Coord c) { reports.push_back({"long", p, c}); });
        putOnStage();
    }

    void touchDown(int id, double x, double y) { stage_->handleTouchBegin(id, x, y); }
    void touchMove(int id, double x, double y) { stage_->handleTouchMove(id, x, y); }
    void touchUp(int id, double x, double y) { stage_->handleTouchEnd(id, x, y); }

    // One pointer: the finger with id 1 or the left button, by the device started.
    void press(double x, double y, KeyModifiers keys = {}) {
        if (input == Input::Touch) {
            stage_->handleTouchBegin(1, x, y, keys);
        } else {
            stage_->handleMouseDown(x, y, keys);
        }
    }
    void drag(double x, double y, KeyModifiers keys = {}) {
        if (input == Input::Touch) {
            stage_->handleTouchMove(1, x, y, keys);
        } else {
            stage_->handleMouseMove(x, y, keys);
        }
    }
    void release(double x, double y, KeyModifiers keys = {}) {
        if (input == Input::Touch) {
            stage_->handleTouchEnd(1, x, y, keys);
        } else {
            stage_->handleMouseUp(x, y, keys);
        }
    }

    // A press at (x, y), one frame, a drag by (dx, dy), one frame (the pan measures it), release.
    void fling(double x, double y, double dx, double dy) {
        press(x, y);
        frames(1);
        drag(x + dx, y + dy);
        frames(1);
        release(x + dx, y + dy);
    }

    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const Report& r : reports) out.push_back(r.kind);
        return out;
    }

    TouchStatus status() const { return navigation->getStatus(); }

    Input input = Input::Touch;
    std::shared_ptr<MapNavigation> navigation;
    std::shared_ptr<MapOperation> operation;
    std::vector<Report> reports;
};

}  // namespace vqmap::test
