#pragma once

#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {

class Map;

// Base of the map's controls: display nodes above the layers that listen to user input. A
// control is initialized by its control manager once the map is on screen (controls listen on
// the stage) and registers its listeners in onIniitalize.
class Control : public DisplayNode {
public:
    Control() = default;

    // Stores the map, then calls the hook.
    void initialize(Map* map);
    // Undoes initialize when the control is removed: calls onRemove, then forgets the map. A
    // removed control hears no more input, even while the application still holds it.
    void release();
    // Null until initialized.
    Map* getMap() const { return map_; }

protected:
    // Where a control registers its listeners (the name is spelled so); the base does nothing.
    virtual void onIniitalize() {}
    // Where a control removes every listener onIniitalize added and drops a gesture under way.
    virtual void onRemove() {}

    Map* map_ = nullptr;  // not owned: the map owns the control manager that holds this control
};

}  // namespace vqmap
