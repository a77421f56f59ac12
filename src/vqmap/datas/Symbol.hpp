#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {

class Bitmap;
class BitmapData;
class ImageLoader;
class OptionRecord;
class OptionValue;

// A class of display object: each call makes a fresh instance.
using DisplayClass = std::function<std::shared_ptr<DisplayNode>()>;

// What a symbol shows: nothing, an image file path or address, an image node, an image, or a
// class of display object.
using SymbolIcon =
    std::variant<std::monostate, std::string, std::shared_ptr<Bitmap>, std::shared_ptr<BitmapData>, DisplayClass>;

// The template from which the marks of points are copied; never shown itself. An icon given as
// a path or address is "pending" until its image arrives: copies asked for meanwhile are empty
// nodes that fill in, in the order they were asked for, when it does; later copies fill at once.
// An image that fails to load leaves the symbol pending for good, without a report.
class Symbol : public DisplayNode {
public:
    // offsetX, offsetY: the caller's anchor shift in pixels (symbolX, symbolY).
    explicit Symbol(SymbolIcon icon = {}, bool center = false, bool shadow = false, double offsetX = 0,
                    double offsetY = 0);
    ~Symbol() override;

    // Reads "icon", "center", "shadow", "offsetX", "offsetY" in that order (each read removes
    // its key; the record may be null). The icon may be a text, or an object held as
    // std::shared_ptr to a Bitmap (or a DisplayNode that is one), a BitmapData or a
    // DisplayClass; anything else gives a symbol that never shows anything.
    static std::shared_ptr<Symbol> create(OptionRecord* options);
    // The icon an option value stands for.
    static SymbolIcon iconOf(const OptionValue& value);

    // Takes the image (with a shadow when asked) and works out where its top-left corner goes
    // relative to the point, from the plain image's size: centred horizontally, and centred
    // vertically or standing on the point.
    void renderSymbol(const std::shared_ptr<BitmapData>& image);
    // renderSymbol, then fills the waiting copies first-in first-out.
    void processQueue(const std::shared_ptr<BitmapData>& image);
    // Adds a bitmap node showing the shared image at the anchor offsets.
    void createSymbol(DisplayNode& node) const;
    // Adds a fresh instance of the class at the anchor offsets.
    void createClass(DisplayNode& node) const;
    // A new node showing the symbol: filled now when the image is known or the icon is a class,
    // queued while the image is loading, and left empty when there is no icon.
    std::shared_ptr<DisplayNode> clone();

    bool isCentered() const { return centered_; }
    bool hasShadow() const { return shadow_; }
    double getSymbolX() const { return symbolX_; }
    double getSymbolY() const { return symbolY_; }
    double getOffsetX() const { return offsetX_; }
    double getOffsetY() const { return offsetY_; }
    // The image shown by every copy; null while pending.
    const std::shared_ptr<BitmapData>& getBmd() const { return bmd_; }
    const DisplayClass& getType() const { return type_; }
    // Set when the icon is a path or address.
    ImageLoader* getLoader() const { return loader_.get(); }
    // Copies waiting for the image (those dropped by their holders no longer count).
    std::size_t getQueueLength() const;

private:
    void onLoaded(const std::shared_ptr<BitmapData>& image);

    bool centered_;
    bool shadow_;
    double symbolX_;
    double symbolY_;
    double offsetX_ = 0;
    double offsetY_ = 0;
    std::shared_ptr<BitmapData> bmd_;
    DisplayClass type_;
    std::unique_ptr<ImageLoader> loader_;
    // Held weakly: a copy its holder dropped is not kept alive just to be filled.
    std::deque<std::weak_ptr<DisplayNode>> renderQueue_;
    std::size_t sweepAt_ = 16;
};

}  // namespace vqmap
