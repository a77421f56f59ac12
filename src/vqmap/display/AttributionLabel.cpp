#include "vqmap/display/AttributionLabel.hpp"

#include <fstream>

#include "vqmap/platform/display/Event.hpp"
#include "vqmap/platform/display/Stage.hpp"

namespace vqmap {
namespace {

constexpr double kMargin = 2;  // pixels between the label and the stage's edges
constexpr uint32_t kTextColor = 0x333333;
constexpr uint32_t kBackgroundColor = 0xFFFFFF;

}  // namespace

AttributionLabel::AttributionLabel(const std::string& text) {
    setDefaultTextFormat(TextFormat{"DejaVu Sans", 10, kTextColor, false, false});
    setAutoSize(TextFieldAutoSize::Left);
    setBackground(true);
    setBackgroundColor(kBackgroundColor);
    setAlpha(0.8);
    setMouseEnabled(false);
    setText(text);
}

AttributionLabel::~AttributionLabel() = default;

std::string AttributionLabel::readFromFolder(const std::filesystem::path& folder) {
    std::ifstream in(folder / kFileName, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return "";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLength) line.resize(kMaxLength);  // may cut a UTF-8 sequence: shown as U+FFFD
    return line;
}

void AttributionLabel::attach(Stage& stage) {
    if (attachedTo_) attachedTo_->removeEventListener(EventType::Resize, ListenerKey(this, 0));
    attachedTo_ = &stage;
    auto self = std::static_pointer_cast<AttributionLabel>(shared_from_this());
    stage.addChild(self);
    // The stage owns the label and may outlive it (or die first, destroying it): the listener
    // holds it weakly and does nothing once it is gone.
    stage.addEventListener(EventType::Resize, ListenerKey(this, 0),
                           [weak = std::weak_ptr<AttributionLabel>(self)](Event&) {
                               if (auto label = weak.lock()) label->place();
                           });
    place();
}

void AttributionLabel::place() {
    if (!attachedTo_) return;
    setPosition(attachedTo_->getStageWidth() - getFieldWidth() - kMargin,
                attachedTo_->getStageHeight() - getFieldHeight() - kMargin);
}

}  // namespace vqmap
