// A disk cache entry file as it comes back from disk. Whatever the bytes, decoding ends without
// reading outside them, and what it accepts is exact: the header agrees, and encoding the entry
// again under the same digest gives the very same bytes (nothing left over, nothing guessed).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "vqmap/platform/net/TileDiskCacheEntry.hpp"

namespace {

using vqmap::TileDiskCacheEntry;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);
    // The digest the file claims, so that decoding gets past that check and on to the rest.
    TileDiskCacheEntry::Digest digest{};
    for (std::size_t i = 0; i < digest.size() && 8 + i < size; ++i) digest[i] = data[8 + i];

    const std::optional<TileDiskCacheEntry::Header> header = TileDiskCacheEntry::decodeHeader(data, size);
    const std::optional<TileDiskCacheEntry> entry = TileDiskCacheEntry::decode(file, digest);
    if (!entry) return 0;
    require(header && header->fileBytes == size && header->digest == digest);
    require(entry->etag.size() <= TileDiskCacheEntry::kMaxValidatorLength);
    require(entry->encode(digest) == file);
    return 0;
}
