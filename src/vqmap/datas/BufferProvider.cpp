/*
 * Serves a buffer read beforehand, with attribute tables matched to its geometries by index.
 */
#include "vqmap/datas/BufferProvider.hpp"

#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/drawing/VQB.hpp"

namespace vqmap {

BufferProvider::BufferProvider(std::shared_ptr<const VQB> buffer, std::vector<std::shared_ptr<Attributes>> datas,
                               std::optional<std::string> srcCode)
    : DataProvider(std::move(srcCode)), buffer_(std::move(buffer)), datas_(std::move(datas)) {}

// The base's open transforms the returned buffer in place; without the copy, a second open would
// convert coordinates that are already converted.
std::shared_ptr<VQB> BufferProvider::getVqb() { return buffer_->copy(); }

Extent BufferProvider::getExtent() const { return buffer_->getExtent(); }

std::shared_ptr<Attributes> BufferProvider::getAttributeAt(std::int32_t index) const {
    // The sign is tested before the cast, which would turn -1 into a huge number. A null entry
    // counts as missing.
    if (index >= 0 && static_cast<std::size_t>(index) < datas_.size() && datas_[static_cast<std::size_t>(index)]) {
        return datas_[static_cast<std::size_t>(index)];
    }
    return std::make_shared<Attributes>();
}

}  // namespace vqmap
