#pragma once

namespace vqmap {

class DisplayNode;

enum class EventType {
    EnterFrame,        // every frame tick, to each listening node on or off stage; no phases
    Added,             // a node got a parent (bubbles from the node)
    Removed,           // a node is about to lose its parent (bubbles from the node)
    AddedToStage,      // a node and each descendant, after they joined the stage; no bubbling
    RemovedFromStage,  // a node and each descendant, before they leave the stage; no bubbling
    Resize,            // the stage's size changed (stage only)
    PixelRatioChange,  // the stage's device pixel ratio changed: the stage, then each node on it; no bubbling
    MouseDown,
    MouseUp,
    MouseMove,
    Click,        // down and up on the same node
    DoubleClick,  // replaces the second click on a node whose doubleClickEnabled is true
    MouseWheel,
    MouseOver,   // the pointer entered the target (bubbles)
    MouseOut,    // the pointer left the target (bubbles)
    RollOver,    // to every node the pointer entered, outermost first; no bubbling
    RollOut,     // to every node the pointer left, innermost first; no bubbling
    MouseLeave,  // the pointer left the stage (stage only)
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchOver,
    TouchOut,
    TouchRollOver,
    TouchRollOut,
    TouchTap,  // touch begin and end of one touch point on the same node
    KeyDown,   // a key pressed while the stage has the keyboard focus (stage only; KeyboardEvent)
};

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

// A display-list event. The stage (or a node) fills target and the phase fields while it
// dispatches; listeners read them and may stop the propagation.
class Event {
public:
    explicit Event(EventType type, bool bubbles = false) : type_(type), bubbles_(bubbles) {}
    virtual ~Event() = default;

    EventType getType() const { return type_; }
    bool getBubbles() const { return bubbles_; }
    EventPhase getEventPhase() const { return phase_; }
    DisplayNode* getTarget() const { return target_; }
    DisplayNode* getCurrentTarget() const { return currentTarget_; }

    // The remaining listeners of the current node still run; no further node is visited.
    void stopPropagation() { propagationStopped_ = true; }
    // No further listener runs, not even on the current node.
    void stopImmediatePropagation() {
        propagationStopped_ = true;
        immediateStopped_ = true;
    }
    bool isPropagationStopped() const { return propagationStopped_; }
    bool isImmediatePropagationStopped() const { return immediateStopped_; }

    // Set by the dispatcher.
    void setDispatchState(DisplayNode* target, DisplayNode* currentTarget, EventPhase phase) {
        target_ = target;
        currentTarget_ = currentTarget;
        phase_ = phase;
    }

private:
    EventType type_;
    bool bubbles_;
    EventPhase phase_ = EventPhase::None;
    DisplayNode* target_ = nullptr;
    DisplayNode* currentTarget_ = nullptr;
    bool propagationStopped_ = false;
    bool immediateStopped_ = false;
};

}  // namespace vqmap
