#include "vqmap/wrapper/RemarkStyles.hpp"

#include <algorithm>

#include "vqmap/datas/Style.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"

namespace vqmap {

std::shared_ptr<Style> RemarkStyles::styleFor(const SymbolIcon& icon) {
    std::shared_ptr<BitmapData> image;
    std::string path;
    if (const auto* data = std::get_if<std::shared_ptr<BitmapData>>(&icon)) {
        image = *data;
    } else if (const auto* node = std::get_if<std::shared_ptr<Bitmap>>(&icon)) {
        if (*node) image = (*node)->getBitmapData();
    } else if (const auto* text = std::get_if<std::string>(&icon)) {
        path = *text;
    } else if (!std::holds_alternative<std::monostate>(icon)) {
        return std::make_shared<Style>(std::make_shared<Symbol>(icon));  // a class: a node per pin
    }
    // An icon naming no image (none, an empty node or pointer) keys as no icon: all show nothing.
    const Key key{path, image.get(), image ? image->getVersion() : 0};
    Entry& entry = entries_[key];
    if (auto style = entry.style.lock(); style && entry.image.lock() == image) return style;
    auto style = std::make_shared<Style>(std::make_shared<Symbol>(icon));
    entry = Entry{style, image};
    if (entries_.size() >= pruneAt_) dropUnused();
    return style;
}

std::size_t RemarkStyles::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e.second.style.expired(); }));
}

void RemarkStyles::dropUnused() {
    std::erase_if(entries_, [](const auto& e) { return e.second.style.expired(); });
    pruneAt_ = std::max<std::size_t>(64, entries_.size() * 2);  // amortised: a prune per doubling
}

}  // namespace vqmap
