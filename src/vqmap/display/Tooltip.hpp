#pragma once

#include <memory>
#include <string>

#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {

class Event;
class TextField;

// The small text box shown next to the pointer: a label in a white box with a one-pixel black
// outline, centred horizontally 10 pixels below the pointer of its parent. Hidden at
// construction; while shown it follows the pointer every frame. It never takes pointer input, so
// it cannot stand between the pointer and what the pointer is over.
//
// Sizes are pixels of the tip's own coordinates: the label sits at (2 * padding, padding), and
// the box is the label's width plus 4 * padding by its height plus 2 * padding.
class Tooltip : public DisplayNode {
public:
    static constexpr double kPadding = 2;
    static constexpr double kPointerGap = 10;  // below the pointer, beyond the tip's own height

    Tooltip();
    ~Tooltip() override;

    // Sets the label's markup and redraws the box; a tip on show is centred again under the
    // pointer at once, since its width changed.
    void setText(const std::string& markup);
    // The same for plain text: markup characters (<, &) show as written.
    void setPlainText(const std::string& text);
    // Places the tip, shows it and from then on places it every frame.
    void show();
    // Hides the tip and stops placing it.
    void hide();
    // Only with a parent on a stage: x = parent's pointer x - width / 2, y = its pointer y +
    // height + 10. The two-argument form of the base places the tip anywhere.
    void setPosition();
    using DisplayNode::setPosition;
    // The box, not the node's bounds (which reach half the outline beyond it).
    double getWidth() const;
    double getHeight() const;
    double getPadding() const { return padding_; }
    const std::shared_ptr<TextField>& getLabel() const { return label_; }

private:
    void textChanged();
    void redraw();
    void onEnterFrame(Event& event);

    double padding_ = kPadding;
    std::shared_ptr<TextField> label_;
};

}  // namespace vqmap
