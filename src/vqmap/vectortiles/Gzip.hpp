#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vqmap {

// Inflating gzip (.mvt.gz, MBTiles blobs) and zlib streams, with a bound on the output.
class Gzip {
public:
    Gzip() = delete;

    // Whether the bytes begin with a gzip (1f 8b) or zlib (78 xx, header check valid) header.
    static bool isCompressed(std::span<const std::uint8_t> bytes);

    // Replaces out with the inflated stream; false with a reason in error when the stream is
    // damaged, truncated or would inflate past maxOutput bytes. The output grows as it is made,
    // never by a size the stream states. Bytes after the end of the stream are ignored.
    static bool inflate(std::span<const std::uint8_t> bytes, std::size_t maxOutput, std::vector<std::uint8_t>& out,
                        std::string& error);
};

}  // namespace vqmap
