#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "vqmap/datas/Symbol.hpp"

namespace vqmap {

class BitmapData;
struct Style;

// The styles of the facade's pins, one per icon: pins given the same icon share one Style, one
// Symbol and so one image copy (a batch of pins then draws copies of one image, and an icon
// address loads once). The same icon is the same path or address, or the same image (given as
// such or through its Bitmap node) with the same pixels (its version); a display class, which
// makes a node per pin, gets a style of its own each time. A style lives while a pin holds it.
class RemarkStyles {
public:
    std::shared_ptr<Style> styleFor(const SymbolIcon& icon);
    // Icons with a style still held (for tests).
    std::size_t size() const;

private:
    struct Entry {
        std::weak_ptr<Style> style;
        std::weak_ptr<BitmapData> image;  // the image the key names, so a reused address is told apart
    };
    // (path, image, image version): a path keys with no image, an image with an empty path.
    using Key = std::tuple<std::string, const BitmapData*, std::uint64_t>;

    void dropUnused();

    std::map<Key, Entry> entries_;
    std::size_t pruneAt_ = 64;
};

}  // namespace vqmap
