#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vqmap {

// One reply kept by TileDiskCache, and its file: a fixed header (magic, version, the SHA-256 digest of
// the address, expiry, flags, the lengths of what follows), the ETag, the Last-Modified text, the
// body, and a CRC-32 of everything before it. The address itself is never written (it may carry
// an access key); the digest tells a file from one of another address.
//
// Files come back from disk and are not trusted: decode checks magic, version, digest, every
// length against the bytes there are and the CRC, and says no to anything short, long or changed.
struct TileDiskCacheEntry {
    using Digest = std::array<std::uint8_t, 32>;
    static constexpr std::size_t kHeaderSize = 68;
    static constexpr std::size_t kMaxValidatorLength = 4096;  // bytes of an ETag or a Last-Modified text

    std::vector<std::uint8_t> body;
    std::string etag;          // as the server sent it, quotes included; empty: none
    std::string lastModified;  // empty: none
    double expiresAt = 0;      // seconds since the Unix epoch; fresh before it
    bool staleOnError = true;  // may stand in, stale, when the server cannot be reached

    // What the header alone tells (enough to index a file without reading its body).
    struct Header {
        Digest digest{};
        double expiresAt = 0;
        std::uint64_t fileBytes = 0;  // the whole file, as its lengths add up
    };

    // The file's bytes; validators longer than kMaxValidatorLength are left out.
    std::vector<std::uint8_t> encode(const Digest& digest) const;
    // Takes the file's bytes (a moved-in buffer becomes the body).
    static std::optional<TileDiskCacheEntry> decode(std::vector<std::uint8_t> file, const Digest& digest);
    // The first kHeaderSize bytes of a file (or fewer: none).
    static std::optional<Header> decodeHeader(const std::uint8_t* bytes, std::size_t size);
};

}  // namespace vqmap
