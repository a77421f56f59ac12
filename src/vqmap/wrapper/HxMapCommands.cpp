// The command operations and sequences of HxMap (the rest of the class is in HxMap.cpp and
// HxMapVector.cpp).
#include <memory>
#include <utility>

#include "vqmap/commands/CommandGroup.hpp"
#include "vqmap/commands/FunctionCommand.hpp"
#include "vqmap/commands/feature/AddFeatures.hpp"
#include "vqmap/commands/operation/MeasureArea.hpp"
#include "vqmap/commands/operation/MeasureDistance.hpp"
#include "vqmap/commands/operation/PickPoint.hpp"
#include "vqmap/commands/operation/ZoomEnvelope.hpp"
#include "vqmap/commands/query/QueryDrawingByPoint.hpp"
#include "vqmap/commands/query/QueryFusionByPoint.hpp"
#include "vqmap/commands/query/QueryWmsByPoint.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/google/GoogleFusionLayer.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap {

// Hands commands to the map and builds the ready-made sequences out of smaller commands. The
// listener methods attach to the execute and destroy signals of the map's command manager. The run
// methods narrow down in steps: runQueryLayer picks a method by the layer's type, the query
// methods wrap the layer in a query for runQuery, and the measuring ones go through runMeasure.
// All of these end in runGroup, which assembles a CommandGroup, starts it and returns it.
void HxMap::executeCommand(std::shared_ptr<Command> command) { mMap->executeCommand(std::move(command)); }

void HxMap::cancelCommand() { mMap->cancelCommand(); }

// The key has to be kept or be possible to build again: removeCommandExecuteListener gets only the
// key, never f.
void HxMap::addCommandExecuteListener(ListenerKey key, CommandListener f, int priority) {
    mMap->getCommandManager().onExecute.add(key, std::move(f), priority);
}
bool HxMap::removeCommandExecuteListener(const ListenerKey& key) {
    return mMap->getCommandManager().onExecute.remove(key);
}

void HxMap::addCommandDestroyListener(ListenerKey key, CommandListener f, int priority) {
    mMap->getCommandManager().onDestroy.add(key, std::move(f), priority);
}
bool HxMap::removeCommandDestroyListener(const ListenerKey& key) {
    return mMap->getCommandManager().onDestroy.remove(key);
}

// The steps join the group in vector order, and repeat is set before the group is executed, so the
// looping choice is in place when it starts. The caller gets the same group that the map was
// given.
std::shared_ptr<CommandGroup> HxMap::runGroup(std::vector<std::shared_ptr<Command>> steps, bool repeat) {
    auto group = std::make_shared<CommandGroup>();
    for (auto& step : steps) group->add(std::move(step));
    group->setRepeat(repeat);
    mMap->executeCommand(group);
    return group;
}

std::shared_ptr<CommandGroup> HxMap::runZoomEnvelope(bool repeat) {
    return runGroup({std::make_shared<ZoomEnvelope>(mScrawlLayer)}, repeat);
}

// The measuring group itself never loops: the outer group does, so that method is called after
// every run.
std::shared_ptr<CommandGroup> HxMap::runMeasure(std::shared_ptr<Command> measure, MeasureMethod method, bool repeat) {
    // An empty method is tested for when the step runs, so the group has the same two steps with
    // or without a callback.
    auto report = std::make_shared<FunctionCommand>([method = std::move(method)](CommandContext& context) {
        if (method) method(context.measure);
    });
    // The report must stay second, because it reads the context.measure that the measuring step
    // leaves behind. With repeat set, the order is measure, report, measure, report.
    return runGroup({std::move(measure), std::move(report)}, repeat);
}

std::shared_ptr<CommandGroup> HxMap::runMeasureDistance(MeasureMethod method, bool repeat) {
    return runMeasure(std::make_shared<MeasureDistance>(mScrawlLayer, false), std::move(method), repeat);
}

std::shared_ptr<CommandGroup> HxMap::runMeasureArea(MeasureMethod method, bool repeat, bool exact) {
    return runMeasure(std::make_shared<MeasureArea>(mScrawlLayer, false, exact), std::move(method), repeat);
}

// Each tap selects the first feature found under it, in place of the previous selection.
std::shared_ptr<CommandGroup> HxMap::runQuery(std::shared_ptr<Command> query, bool repeat) {
    // The order carries the data: a point is picked, the query looks there, and AddFeatures puts
    // the find into mSelectLayer, whose onFeatureCreate serves the feature-selected listeners.
    return runGroup(
        {std::make_shared<PickPoint>(), std::move(query), std::make_shared<AddFeatures>(mSelectLayer, 1, true)},
        repeat);
}

std::shared_ptr<CommandGroup> HxMap::runQueryDrawingLayer(std::shared_ptr<DrawingLayer> layer, bool repeat) {
    return runQuery(std::make_shared<QueryDrawingByPoint>(std::move(layer)), repeat);
}

std::shared_ptr<CommandGroup> HxMap::runQueryWmsLayer(std::shared_ptr<WmsLayer> layer, bool repeat) {
    return runQuery(std::make_shared<QueryWmsByPoint>(std::move(layer)), repeat);
}

std::shared_ptr<CommandGroup> HxMap::runQueryGoogleFusionLayer(std::shared_ptr<GoogleFusionLayer> layer, bool repeat) {
    return runQuery(std::make_shared<QueryFusionByPoint>(std::move(layer)), repeat);
}

// The first cast that matches decides which query runs. A null layer fails all three casts just as
// an unsupported type does; then no command is started and the result is null, so callers must
// check it.
std::shared_ptr<CommandGroup> HxMap::runQueryLayer(const std::shared_ptr<Layer>& layer, bool repeat) {
    if (auto drawing = std::dynamic_pointer_cast<DrawingLayer>(layer)) return runQueryDrawingLayer(drawing, repeat);
    if (auto fusion = std::dynamic_pointer_cast<GoogleFusionLayer>(layer))
        return runQueryGoogleFusionLayer(fusion, repeat);
    if (auto wms = std::dynamic_pointer_cast<WmsLayer>(layer)) return runQueryWmsLayer(wms, repeat);
    return nullptr;
}

}  // namespace vqmap
