#pragma once

#include <memory>

namespace vqmap {

class Control;
class DisplayNode;
class Event;
class Map;

// Hosts a map's controls as children of its canvas, in adding order. Controls are initialized
// only once the canvas has been on the stage: those added before then all at that moment, in
// child order; later ones as they are added. Destroying the manager (with its map) detaches and
// releases every control, last added first, so a control the application still holds keeps no
// pointer to the map and hears no more input.
class ControlManager {
public:
    explicit ControlManager(Map* map);
    ~ControlManager();
    ControlManager(const ControlManager&) = delete;
    ControlManager& operator=(const ControlManager&) = delete;

    // Attaches the control on top; initializes it at once when the canvas has been on stage.
    std::shared_ptr<Control> add(std::shared_ptr<Control> control);
    // Detaches only: the control's listeners stay registered.
    void remove(const std::shared_ptr<Control>& control);

    bool isAdded() const { return added_; }
    Map* getMap() const { return map_; }
    // Takes no pointer input itself; its controls do.
    const std::shared_ptr<DisplayNode>& getCanvas() const { return canvas_; }

protected:
    void onAddedToStage(Event& event);

private:
    Map* map_;  // the owner
    std::shared_ptr<DisplayNode> canvas_;
    bool added_ = false;
};

}  // namespace vqmap
