#pragma once

#include <memory>

#include "vqmap/commands/MapHandle.hpp"
#include "vqmap/maps/Command.hpp"
#include "vqmap/platform/display/NodeListeners.hpp"

namespace vqmap {

class Event;
class Feature;
class FeatureLayer;
class Geometry;

// Base of the sketch commands: the user draws one feature on a feature layer by pointer input.
// Input handlers only change the sketch's geometry and mark it dirty; the layer draws it again at
// most once per frame of the map.
//
// Order of effects on every ending (success, error, termination): the sketch, if one was made, is
// put at the front of the context's features (so a terminated sketch is handed on too), the frame
// listener is dropped, stopDraw runs, and every display-node listener the command added is
// removed. The sketch stays on the layer; a later step removes it. Each run makes a new sketch.
class AbstractDraw : public Command {
public:
    explicit AbstractDraw(std::shared_ptr<FeatureLayer> layer);
    ~AbstractDraw() override;

    const std::shared_ptr<FeatureLayer>& getLayer() const { return layer_; }
    // The sketch of the current or last run; null until one is made.
    const std::shared_ptr<Feature>& getFeature() const { return feature_; }
    bool isDirty() const { return dirty_; }

protected:
    // Hooks of a sketch kind: start listening to input, stop it and restore the map. startDraw
    // runs only on a map; stopDraw on every ending, also of a run without a map, and must reach
    // the map through liveMap.
    virtual void startDraw() {}
    virtual void stopDraw() {}

    void handleOnExecute() override;
    void handleOnDestroy() override;
    void onEnterFrame(Event& event);
    void markDirty() { dirty_ = true; }
    // Adds a new feature of the geometry with empty attributes to the layer as the sketch.
    void makeFeature(std::shared_ptr<Geometry> geometry);
    // The map while it exists: null once a map held by std::shared_ptr is gone or being destroyed
    // (a command may outlive the map that ran it).
    Map* liveMap() const { return mapHandle_.get(); }

    std::shared_ptr<FeatureLayer> layer_;
    std::shared_ptr<Feature> feature_;
    bool dirty_ = false;
    // Listeners on display nodes (map, stage) that are not capture listeners; all removed at the end.
    NodeListeners listeners_;

private:
    MapHandle mapHandle_;  // the map of the current or last run
};

}  // namespace vqmap
