#pragma once

#include <QWidget>
#include <memory>

#include "vqmap/platform/display/DirtyArea.hpp"

namespace vqmap {

class Scheduler;
class Stage;

// A QWidget that shows a Stage (one stage pixel per logical widget pixel, painted at the
// screen's device pixel ratio: the window's backing store has the screen's density, so shapes and
// text are drawn at device pixels) and feeds it Qt input: mouse buttons (left button only), moves
// (also without a button), the wheel (one notch, Qt's 120 units of angleDelta, is delta ±1;
// finer steps accumulate), leaving the widget, and raw touch points with their Qt ids (mouse
// events that Qt synthesises from touch are dropped, since the stage emulates the mouse from
// the primary touch point itself). The stage follows the widget's size.
//
// Frames come from Scheduler::current().onFrame: the stage's enter-frame round runs first, then
// the widget repaints what changed on the stage: the stage's dirty rectangles (fades, tiles
// arriving), or everything (moves, zooms, a changed bitmap). It paints straight into the window's
// backing store, only inside the region asked for.
//
// The stage's device pixel ratio follows the screen the widget is on (when it is shown, resized,
// painted or moved to another screen), so tile layers ask for images made for that density.
class StageWidget : public QWidget {
public:
    explicit StageWidget(QWidget* parent = nullptr);
    explicit StageWidget(std::shared_ptr<Stage> stage, QWidget* parent = nullptr);
    ~StageWidget() override;

    Stage& stage() const { return *stage_; }
    const std::shared_ptr<Stage>& getStage() const { return stage_; }
    // A ratio above 0 is given to the stage in place of the screen's (a tool rendering a picture
    // at a chosen density); 0 follows the screen again.
    void setFixedPixelRatio(double ratio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The arrows, + (or =), - and Home go to the stage as KeyDown; other keys to the parent.
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void onFrame();
    void forwardTouch(QEvent* event);
    void followPixelRatio();

    std::shared_ptr<Stage> stage_;
    DirtyArea paintArea_;  // the rectangles of a paint event's region
    Scheduler* frameSource_ = nullptr;
    int wheelRemainder_ = 0;  // angleDelta units not yet making a whole notch
    double fixedRatio_ = 0;   // 0: the screen's
};

}  // namespace vqmap
