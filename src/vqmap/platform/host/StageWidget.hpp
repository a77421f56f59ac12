#pragma once

#include <QWidget>
#include <memory>

#include "vqmap/platform/DirtyArea.hpp"

namespace vqmap {

class Scheduler;
class Stage;

// A QWidget that shows a Stage (one stage pixel per logical widget pixel, rendered at the
// screen's device pixel ratio) and feeds it Qt input: mouse buttons (left button only), moves
// (also without a button), the wheel (one notch, Qt's 120 units of angleDelta, is delta ±1;
// finer steps accumulate), leaving the widget, and raw touch points with their Qt ids (mouse
// events that Qt synthesises from touch are dropped, since the stage emulates the mouse from
// the primary touch point itself). The stage follows the widget's size.
//
// Frames come from Scheduler::current().onFrame: the stage's enter-frame round runs first, then
// the widget repaints what changed on the stage: the stage's dirty rectangles (fades, tiles
// arriving), or everything (moves, zooms, a changed bitmap). It paints straight into the window's
// backing store, only inside the region asked for.
class StageWidget : public QWidget {
public:
    explicit StageWidget(QWidget* parent = nullptr);
    explicit StageWidget(std::shared_ptr<Stage> stage, QWidget* parent = nullptr);
    ~StageWidget() override;

    Stage& stage() const { return *stage_; }
    const std::shared_ptr<Stage>& getStage() const { return stage_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void onFrame();
    void forwardTouch(QEvent* event);

    std::shared_ptr<Stage> stage_;
    DirtyArea paintArea_;  // the rectangles of a paint event's region
    Scheduler* frameSource_ = nullptr;
    int wheelRemainder_ = 0;  // angleDelta units not yet making a whole notch
};

}  // namespace vqmap
