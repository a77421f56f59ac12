#pragma once

#include <memory>

#include "vqmap/commands/draw/AbstractDraw.hpp"

namespace vqmap {

class Envelope;
class MouseEvent;
class TouchEvent;

// Sketches a box by press, drag and release: the press makes the box from its point to itself,
// the drag moves the end corner, the release succeeds. The map is frozen from start to end, so
// dragging draws instead of panning.
//
// The press is taken on the map before its children and controls see it: in the capture phase,
// and, when the map itself is the target, at the target ahead of the controls' own listeners.
// Touch begins on the map are held back the same way for the whole run, so the navigation starts
// no pan (and no glide after the release) under the box. One box per run: later presses are
// swallowed and ignored. The stage's move and release listeners exist only from the press to the
// end of the run, whichever way it ends.
class DrawEnvelope : public AbstractDraw {
public:
    // Of the press listeners at the map itself: above any control's.
    static constexpr int PRESS_PRIORITY = 1000;

    explicit DrawEnvelope(std::shared_ptr<FeatureLayer> layer);
    ~DrawEnvelope() override;

    // The box of the current or last run; null until pressed.
    const std::shared_ptr<Envelope>& getEnvelope() const { return envelope_; }

protected:
    void startDraw() override;
    void stopDraw() override;

    void onMouseDown(MouseEvent& event);
    void onMouseMove(MouseEvent& event);
    void onMouseUp(MouseEvent& event);
    void onTouchBegin(TouchEvent& event);

private:
    // Drops the press listeners and unfreezes the map; once per run.
    void detachFromMap();

    std::shared_ptr<Envelope> envelope_;
    bool attached_ = false;
    NodeListeners pressListeners_;  // the map's presses in both phases, while attached
};

}  // namespace vqmap
