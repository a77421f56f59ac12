#include "vqmap/maps/ControlManager.hpp"

#include <utility>
#include <vector>

#include "vqmap/maps/Control.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Event.hpp"

namespace vqmap {

ControlManager::ControlManager(Map* owner) : map_(owner), canvas_(std::make_shared<DisplayNode>()) {
    canvas_->setMouseEnabled(false);
    canvas_->addEventListener(EventType::AddedToStage, this, &ControlManager::onAddedToStage);
}

ControlManager::~ControlManager() {
    // The canvas may outlive the manager in a display tree that someone else still holds.
    canvas_->removeEventListener(EventType::AddedToStage, this, &ControlManager::onAddedToStage);
    // So may the controls, held by the application: they go with the map they point at, their
    // listeners removed (the map is still whole here: its destructor runs this first).
    while (canvas_->numChildren() > 0) {
        const std::shared_ptr<DisplayNode> child = canvas_->getChildPtrAt(canvas_->numChildren() - 1);
        canvas_->removeChild(child.get());
        if (auto* control = dynamic_cast<Control*>(child.get())) control->release();
    }
}

std::shared_ptr<Control> ControlManager::add(std::shared_ptr<Control> control) {
    if (!control) return control;
    canvas_->addChild(control);
    if (added_) control->initialize(map_);
    return control;
}

void ControlManager::remove(const std::shared_ptr<Control>& control) {
    if (!control || control->getParent() != canvas_.get()) return;
    canvas_->removeChild(control.get());
    control->release();
}

void ControlManager::onAddedToStage(Event&) {
    if (added_) return;
    added_ = true;
    canvas_->removeEventListener(EventType::AddedToStage, this, &ControlManager::onAddedToStage);
    // The children as they stand now: a control's hook may add controls (initialized by add,
    // since `added` is set) or remove them.
    std::vector<std::shared_ptr<Control>> attached;
    for (std::size_t i = 0; i < canvas_->numChildren(); ++i) {
        if (auto control = std::dynamic_pointer_cast<Control>(canvas_->getChildPtrAt(i))) attached.push_back(control);
    }
    for (const std::shared_ptr<Control>& control : attached) control->initialize(map_);
}

}  // namespace vqmap
