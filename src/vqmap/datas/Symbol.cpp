/*
 * Makes any number of display nodes from one icon, which may be an image path, a bitmap node,
 * pixel data or a factory. Pixel icons are rendered once into bmd_ with their anchor offset, and
 * clone then wraps that image in a new node. While an image path is still loading, clone returns
 * an empty node and queues it; onLoaded renders the image and fills the queue in the order the
 * copies were asked for.
 */
#include "vqmap/datas/Symbol.hpp"

#include <algorithm>
#include <utility>

#include "vqmap/datas/DrawingUtils.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/net/ImageLoader.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {

Symbol::Symbol(SymbolIcon icon, bool center, bool shadow, double offsetX, double offsetY)
    : centered_(center), shadow_(shadow), symbolX_(offsetX), symbolY_(offsetY) {
    if (auto* path = std::get_if<std::string>(&icon)) {
        loader_ = std::make_unique<ImageLoader>();
        // The listener is added before load starts, so a completion reported during load is not
        // missed.
        loader_->onComplete.add(this, &Symbol::onLoaded);
        loader_->load(*path);
    } else if (auto* node = std::get_if<std::shared_ptr<Bitmap>>(&icon)) {
        if (*node && (*node)->getBitmapData()) renderSymbol((*node)->getBitmapData());
    } else if (auto* image = std::get_if<std::shared_ptr<BitmapData>>(&icon)) {
        if (*image) renderSymbol(*image);
    } else if (auto* kind = std::get_if<DisplayClass>(&icon)) {
        type_ = std::move(*kind);
    }
}

Symbol::~Symbol() = default;

std::shared_ptr<Symbol> Symbol::create(OptionRecord* options) {
    InitObject reader(options);
    const auto icon = reader.getObject("icon");
    const bool center = reader.getBool("center", false);
    const bool shadow = reader.getBool("shadow", false);
    const double offsetX = reader.getFloat("offsetX", 0);
    const double offsetY = reader.getFloat("offsetY", 0);
    return std::make_shared<Symbol>(icon ? iconOf(*icon) : SymbolIcon{}, center, shadow, offsetX, offsetY);
}

SymbolIcon Symbol::iconOf(const OptionValue& value) {
    if (const std::string* text = value.asText()) return *text;
    if (auto bitmap = value.asObject<Bitmap>()) return bitmap;
    // Covers a bitmap that was stored in the options as a plain DisplayNode.
    if (auto bitmap = std::dynamic_pointer_cast<Bitmap>(value.asObject<DisplayNode>())) return bitmap;
    if (auto image = value.asObject<BitmapData>()) return image;
    if (auto kind = value.asObject<DisplayClass>(); kind && *kind) return *kind;
    return {};
}

// Without a shadow a copy is kept, so later changes to the caller's image do not show. A 32 by 32
// icon with no offsets gets (-16, -32), putting its bottom middle on the point, or (-16, -16) when
// centered. Its shadowed image is 48 wide, yet the offsets still use 32.
void Symbol::renderSymbol(const std::shared_ptr<BitmapData>& image) {
    if (!image) return;
    bmd_ = shadow_ ? DrawingUtils::dropShadow(image) : image->clone();
    // The plain image's size: a shadowed icon is anchored where the plain one would be.
    const double width = image->getWidth();
    const double height = image->getHeight();
    offsetX_ = symbolX_ - width * 0.5;
    offsetY_ = symbolY_ - (centered_ ? height * 0.5 : height);
}

void Symbol::processQueue(const std::shared_ptr<BitmapData>& image) {
    renderSymbol(image);
    // Without an image the queue is left as it is and its nodes stay empty.
    if (!bmd_) return;
    // Taken one at a time: filling a copy may run listeners that ask for more copies.
    while (!renderQueue_.empty()) {
        const auto node = renderQueue_.front().lock();
        // Removed before it is filled, so a nested call cannot meet the same entry again. Copies
        // asked for meanwhile skip the queue, since bmd_ is already set.
        renderQueue_.pop_front();
        if (node) createSymbol(*node);
    }
}

void Symbol::onLoaded(const std::shared_ptr<BitmapData>& image) { processQueue(image); }

void Symbol::createSymbol(DisplayNode& node) const {
    auto shown = std::make_shared<Bitmap>(bmd_);
    shown->setPosition(offsetX_, offsetY_);
    node.addChild(shown);
}

// The factory runs once for each copy; an empty result leaves the node without children.
void Symbol::createClass(DisplayNode& node) const {
    if (!type_) return;
    auto instance = type_();
    if (!instance) return;
    instance->setPosition(offsetX_, offsetY_);
    node.addChild(instance);
}

// The queue holds weak references, so a waiting copy lives only as long as its caller keeps it. A
// symbol with no image, factory or loader gives a node that stays empty.
std::shared_ptr<DisplayNode> Symbol::clone() {
    auto node = std::make_shared<DisplayNode>();
    if (bmd_) {
        createSymbol(*node);
    } else if (type_) {
        createClass(*node);
    } else if (loader_) {
        // Dropped copies are swept out whenever the queue has doubled since the last sweep.
        if (renderQueue_.size() >= sweepAt_) {
            std::erase_if(renderQueue_, [](const std::weak_ptr<DisplayNode>& w) { return w.expired(); });
            // If 40 copies are still alive after a sweep, the next comes at 80 entries; the floor
            // of 16 spares short queues the work.
            sweepAt_ = std::max<std::size_t>(16, 2 * renderQueue_.size());
        }
        renderQueue_.push_back(node);
    }
    return node;
}

// Entries whose node is gone may remain until a sweep, so the queue's plain size could be too
// high.
std::size_t Symbol::getQueueLength() const {
    return static_cast<std::size_t>(std::count_if(renderQueue_.begin(), renderQueue_.end(),
                                                  [](const std::weak_ptr<DisplayNode>& w) { return !w.expired(); }));
}

}  // namespace vqmap
