/*
 * Hands each address to one platform image loader and relays its picture or error through the
 * signals a tile listens to.
 */
#include "vqmap/layers/tiles/TileLoader.hpp"

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/net/ImageLoader.hpp"
#include "vqmap/platform/net/TileDiskCache.hpp"

namespace vqmap {

ImageTileLoader::ImageTileLoader() : loader_(std::make_unique<ImageLoader>()) {
    loader_->onComplete.add(this, &ImageTileLoader::forwardLoaded);
    loader_->onError.add(this, &ImageTileLoader::forwardError);
}

ImageTileLoader::~ImageTileLoader() {
    // Runs before loader_ is destroyed, so anything it signalled during teardown would reach no
    // listener.
    onComplete.removeAll();
    onError.removeAll();
}

void ImageTileLoader::load(const std::string& address, const Request& request) {
    // Set before each load because loader_ is reused: a null cache replaces the previous one.
    loader_->setMaxBytes(request.maxBytes);
    loader_->setMaxPixels(request.maxPixels);
    loader_->setCache(request.cache);
    loader_->load(address);
}

void ImageTileLoader::close() { loader_->close(); }

// Nothing may follow the dispatch, since a listener may destroy this object.
void ImageTileLoader::forwardLoaded(const std::shared_ptr<BitmapData>& data) { onComplete.dispatch(data); }

void ImageTileLoader::forwardError(const LoadError& error) { onError.dispatch(error); }

}  // namespace vqmap
