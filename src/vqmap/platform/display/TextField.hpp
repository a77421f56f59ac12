#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/TextFormat.hpp"

namespace vqmap {

enum class TextFieldAutoSize {
    None,    // keeps the size set by setSize
    Left,    // fits the text, left edge fixed
    Center,  // fits the text, horizontal centre fixed
    Right,   // fits the text, right edge fixed
};

// A text box showing plain text or simple markup (see TextMarkup: <b> <i> <u> <br> <p>
// <font color size face>), with a 2-pixel gutter on each side, an optional background and
// border, never selectable or editable. Text is UTF-8. Glyphs missing in the chosen font come
// from the installed CJK font ("WenQuanYi Micro Hei"). The field is hit on its whole box.
class TextField : public DisplayNode {
public:
    static constexpr double kGutter = 2;  // pixels between box and text

    TextField();
    ~TextField() override;

    void setText(const std::string& text);
    void setHtmlText(const std::string& markup);
    // The text without markup.
    std::string getText() const;
    const std::string& getHtmlText() const { return markup_; }

    const TextFormat& getDefaultTextFormat() const { return format_; }
    // Applies to text set afterwards and to the current text.
    void setDefaultTextFormat(const TextFormat& format);
    TextFieldAutoSize getAutoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize autoSize);
    bool getWordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);  // wraps at the box width when the width is not automatic

    void setSize(double width, double height);
    double getFieldWidth() const;  // the box, before any transform
    double getFieldHeight() const;
    double getTextWidth() const;  // the laid-out text, without the gutter
    double getTextHeight() const;

    bool getBackground() const { return background_; }
    void setBackground(bool on);
    uint32_t getBackgroundColor() const { return backgroundColour_; }
    void setBackgroundColor(uint32_t rgb);
    bool getBorder() const { return border_; }
    void setBorder(bool on);
    uint32_t getBorderColor() const { return borderColour_; }
    void setBorderColor(uint32_t rgb);
    bool getSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }  // kept; selection is not offered

    void paintContent(PaintContext& context, bool forceSmoothing) const override;
    bool hitContent(double x, double y) const override;
    Rect contentBounds() const override;

private:
    struct Layout;

    void changed();
    void layout() const;

    std::string markup_;  // what the field shows, always as markup
    TextFormat format_;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::None;
    bool wordWrap_ = false;
    double width_ = 100;
    double height_ = 100;
    bool background_ = false;
    uint32_t backgroundColour_ = 0xFFFFFF;
    bool border_ = false;
    uint32_t borderColour_ = 0x000000;
    bool selectable_ = true;
    mutable std::unique_ptr<Layout> layout_;
    mutable bool layoutValid_ = false;
};

}  // namespace vqmap
