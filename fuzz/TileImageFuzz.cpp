// Tile image decoding. There is no decoder that takes bytes directly: the image loader decodes
// what it fetched, so the input goes into a scratch file and is loaded from that path, as a tile
// folder's files are. The format comes from the bytes. Whatever they are, the load ends once,
// either with a bitmap of positive size whose pixels can be read and copied into a tile, or with
// an error; never with a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Rect.hpp"
#include "vqmap/platform/net/ImageLoader.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vqmap::fuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = vqmap::fuzz::scratchFolder() / "tile";
    vqmap::fuzz::writeFile(path, data, size);

    int outcomes = 0;
    std::shared_ptr<vqmap::BitmapData> bitmap;
    vqmap::ImageLoader loader;
    loader.onComplete.add([&](const std::shared_ptr<vqmap::BitmapData>& loaded) {
        ++outcomes;
        bitmap = loaded;
    });
    loader.onError.add([&](const vqmap::LoadError&) { ++outcomes; });
    loader.load(path.string());
    require(vqmap::fuzz::pumpEventsUntil([&] { return outcomes > 0; }));
    require(outcomes == 1);

    if (bitmap) {
        const int width = bitmap->getWidth();
        const int height = bitmap->getHeight();
        require(width > 0 && height > 0);
        bitmap->getPixel32(0, 0);
        bitmap->getPixel32(width - 1, height - 1);
        vqmap::BitmapData tile(256, 256);
        tile.copyPixels(*bitmap, vqmap::Rect{0, 0, static_cast<double>(width), static_cast<double>(height)}, 0, 0);
    }
    return 0;
}
