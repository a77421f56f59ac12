/*
 * Keeps a text label inside a drawn box and moves the two together with the parent's pointer. Both
 * text setters end in textChanged, which redraws the box from the label's new field size and
 * recentres a visible tip. The frame listener added by show and dropped by hide does the following
 * in between.
 */
#include "vqmap/display/Tooltip.hpp"

#include <cstdint>

#include "vqmap/platform/display/Event.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/TextField.hpp"

namespace vqmap {
namespace {

constexpr std::uint32_t kInk = 0x000000;  // text and outline
constexpr std::uint32_t kFill = 0xFFFFFF;

}  // namespace

Tooltip::Tooltip() : label_(std::make_shared<TextField>()) {
    label_->setDefaultTextFormat(TextFormat{"Courier New", 16, kInk, false, false});
    label_->setAutoSize(TextFieldAutoSize::Left);
    label_->setSelectable(false);
    label_->setPosition(2 * padding_, padding_);
    setMouseEnabled(false);
    setMouseChildren(false);
    addChild(label_);
    setVisible(false);
    redraw();
}

Tooltip::~Tooltip() = default;

void Tooltip::setText(const std::string& markup) {
    // A tracker sets its text every frame: the same text is neither laid out nor drawn again.
    if (markup == label_->getHtmlText()) return;
    label_->setHtmlText(markup);
    textChanged();
}

void Tooltip::setPlainText(const std::string& text) {
    // Unlike setText, this does not compare with the old text, so each call lays out and redraws.
    label_->setText(text);
    textChanged();
}

void Tooltip::show() {
    // Placed before it becomes visible, so the tip does not appear at its last position.
    setPosition();
    setVisible(true);
    addEventListener(EventType::EnterFrame, this, &Tooltip::onEnterFrame);
}

void Tooltip::hide() {
    setVisible(false);
    removeEventListener(EventType::EnterFrame, this, &Tooltip::onEnterFrame);
}

void Tooltip::setPosition() {
    const DisplayNode* parent = getParent();
    if (!parent || !parent->getStage()) return;
    // A tip 100 wide and 24 high with the pointer at (300, 200) goes to (250, 234).
    DisplayNode::setPosition(parent->getMouseX() - getWidth() / 2, parent->getMouseY() + getHeight() + kPointerGap);
}

double Tooltip::getWidth() const { return label_->getFieldWidth() + 4 * padding_; }

double Tooltip::getHeight() const { return label_->getFieldHeight() + 2 * padding_; }

void Tooltip::textChanged() {
    redraw();
    if (isVisible()) setPosition();
}

void Tooltip::redraw() {
    Graphics& pen = graphics();
    pen.clear();
    pen.lineStyle(1, kInk);
    pen.beginFill(kFill);
    pen.drawRect(0, 0, getWidth(), getHeight());
    pen.endFill();
}

void Tooltip::onEnterFrame(Event&) { setPosition(); }

}  // namespace vqmap
