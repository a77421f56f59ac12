// The command operations and sequences of HxMap (the rest of the class is in HxMap.cpp and
// HxMapVector.cpp).
#include <utility>

#include "vqmap/commands/CommandGroup.hpp"
#include "vqmap/commands/FunctionCommand.hpp"
#include "vqmap/commands/operation/MeasureArea.hpp"
#include "vqmap/commands/operation/MeasureDistance.hpp"
#include "vqmap/commands/operation/ZoomEnvelope.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap {

void HxMap::executeCommand(std::shared_ptr<Command> command) { mMap->executeCommand(std::move(command)); }

void HxMap::cancelCommand() { mMap->cancelCommand(); }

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
    auto report = std::make_shared<FunctionCommand>([method = std::move(method)](CommandContext& context) {
        if (method) method(context.measure);
    });
    return runGroup({std::move(measure), std::move(report)}, repeat);
}

std::shared_ptr<CommandGroup> HxMap::runMeasureDistance(MeasureMethod method, bool repeat) {
    return runMeasure(std::make_shared<MeasureDistance>(mScrawlLayer, false), std::move(method), repeat);
}

std::shared_ptr<CommandGroup> HxMap::runMeasureArea(MeasureMethod method, bool repeat) {
    return runMeasure(std::make_shared<MeasureArea>(mScrawlLayer, false), std::move(method), repeat);
}

}  // namespace vqmap
