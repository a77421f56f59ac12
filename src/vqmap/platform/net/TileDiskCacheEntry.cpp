/*
 * Turns one cached reply into the bytes of a file and back. encode lays out a fixed header at the
 * offsets below, appends the two validators and the body, and closes with a checksum over all of
 * it. decode runs the same path in reverse: decodeHeader checks the header by itself, then the
 * lengths must add up to the buffer's size, then digest and checksum must match, and just then are
 * the variable parts cut out. That order matters, since the later reads rely on the earlier
 * bounds.
 */
#include "vqmap/platform/net/TileDiskCacheEntry.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace vqmap {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'V', 'Q', 'T', 'C'};
// decodeHeader refuses any other number, so a change of layout needs a new one; files of the old
// layout then decode to nothing instead of being misread.
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kStaleOnError = 1;  // flag bit
constexpr std::size_t kCrcBytes = 4;
// Field offsets in the header.
constexpr std::size_t kVersionAt = 4, kDigestAt = 8, kExpiresAt = 40, kFlagsAt = 48, kEtagLengthAt = 52,
                      kModifiedLengthAt = 56, kBodyLengthAt = 60;

// CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320), eight bytes a step ("slicing by 8",
// Kounavis and Berry 2005): table k holds the CRC of a byte followed by k zero bytes. It is on
// the path of every cache hit, where a byte a step cost more than reading the file.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables kCrcTables = [] {
    CrcTables t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // One round per bit of the byte: shift right, and fold in the polynomial when a one falls
        // out.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    // Table k is built from table k - 1 and table 0, so table 0 must be complete and k must rise.
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::size_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    }
    return t;
}();

// Starts from all ones and inverts at the end, as zlib does; empty input gives 0.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size) {
    const CrcTables& t = kCrcTables;
    std::uint32_t c = 0xFFFFFFFFu;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        // Put together byte by byte, so the result is the same on a host of either byte order. The
        // running CRC is 32 bits wide and so mixes with the first four bytes alone.
        const std::uint32_t lo = c ^ (std::uint32_t{bytes[i]} | std::uint32_t{bytes[i + 1]} << 8 |
                                      std::uint32_t{bytes[i + 2]} << 16 | std::uint32_t{bytes[i + 3]} << 24);
        // The first byte has seven more after it in this step, hence table 7; the last has none,
        // hence table 0.
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][bytes[i + 4]] ^
            t[2][bytes[i + 5]] ^ t[1][bytes[i + 6]] ^ t[0][bytes[i + 7]];
    }
    // The up to seven bytes left over: 20 bytes take two steps of eight, then four rounds here.
    for (; i < size; ++i) c = t[0][(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Least significant byte first, whatever the host. The type of value sets the width of the field,
// which is why encode casts its sizes; out must already reach at + sizeof(T).
template <typename T>
void put(std::vector<std::uint8_t>& out, std::size_t at, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The inverse of put. Nothing is checked here: the caller must know that sizeof(T) bytes lie at
// that offset.
template <typename T>
T get(const std::uint8_t* bytes, std::size_t at) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(bytes[at + i]) << (8 * i));
    return value;
}

void append(std::vector<std::uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<std::uint8_t> TileDiskCacheEntry::encode(const Digest& digest) const {
    // An overlong validator is dropped whole, as decodeHeader would refuse the file for its
    // length. Both references bind to a temporary string, which lives as long as they do.
    const std::string& tag = etag.size() <= kMaxValidatorLength ? etag : std::string();
    const std::string& modified = lastModified.size() <= kMaxValidatorLength ? lastModified : std::string();
    std::vector<std::uint8_t> out(kHeaderSize);
    out.reserve(kHeaderSize + tag.size() + modified.size() + body.size() + kCrcBytes);
    std::copy(kMagic.begin(), kMagic.end(), out.begin());
    put(out, kVersionAt, kVersion);
    std::copy(digest.begin(), digest.end(), out.begin() + kDigestAt);
    // The bits of the double are kept, not a rounded number, so the expiry comes back exactly.
    put(out, kExpiresAt, std::bit_cast<std::uint64_t>(expiresAt));
    put(out, kFlagsAt, staleOnError ? kStaleOnError : 0u);
    put(out, kEtagLengthAt, static_cast<std::uint32_t>(tag.size()));
    put(out, kModifiedLengthAt, static_cast<std::uint32_t>(modified.size()));
    put(out, kBodyLengthAt, static_cast<std::uint64_t>(body.size()));
    append(out, tag);
    append(out, modified);
    out.insert(out.end(), body.begin(), body.end());
    // Taken before the buffer grows, so the checksum does not cover its own four bytes.
    const std::uint32_t crc = crc32(out.data(), out.size());
    out.resize(out.size() + kCrcBytes);
    put(out, out.size() - kCrcBytes, crc);
    return out;
}

std::optional<TileDiskCacheEntry::Header> TileDiskCacheEntry::decodeHeader(const std::uint8_t* bytes,
                                                                           std::size_t size) {
    // The size comes first: the comparison and each get below read inside these kHeaderSize bytes.
    if (size < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), bytes)) return std::nullopt;
    // Unknown flags are another version's: refused, as a file this one would not write.
    if (get<std::uint32_t>(bytes, kVersionAt) != kVersion ||
        (get<std::uint32_t>(bytes, kFlagsAt) & ~kStaleOnError) != 0)
        return std::nullopt;
    const auto tag = get<std::uint32_t>(bytes, kEtagLengthAt);
    const auto modified = get<std::uint32_t>(bytes, kModifiedLengthAt);
    const auto body = get<std::uint64_t>(bytes, kBodyLengthAt);
    // Lengths from the file: bounded before they are added, so no sum wraps.
    if (tag > kMaxValidatorLength || modified > kMaxValidatorLength || body > (std::uint64_t{1} << 40))
        return std::nullopt;
    Header header;
    std::copy(bytes + kDigestAt, bytes + kDigestAt + header.digest.size(), header.digest.begin());
    header.expiresAt = std::bit_cast<double>(get<std::uint64_t>(bytes, kExpiresAt));
    // An expiry that is infinite or not a number could not be ordered against a clock.
    if (!std::isfinite(header.expiresAt)) return std::nullopt;
    // With an ETag of 10 bytes, no Last-Modified and a body of 1000: 68 + 10 + 0 + 1000 + 4 =
    // 1082.
    header.fileBytes = kHeaderSize + tag + modified + body + kCrcBytes;
    return header;
}

std::optional<TileDiskCacheEntry> TileDiskCacheEntry::decode(std::vector<std::uint8_t> file, const Digest& digest) {
    const std::optional<Header> header = decodeHeader(file.data(), file.size());
    // Equal sizes prove that the validators and the body lie inside the buffer, and that it is
    // long enough for the subtraction below. These cheap tests spare a wrong file the checksum.
    if (!header || header->fileBytes != file.size() || header->digest != digest) return std::nullopt;
    const std::size_t end = file.size() - kCrcBytes;
    if (crc32(file.data(), end) != get<std::uint32_t>(file.data(), end)) return std::nullopt;
    TileDiskCacheEntry entry;
    const auto tag = get<std::uint32_t>(file.data(), kEtagLengthAt);
    const auto modified = get<std::uint32_t>(file.data(), kModifiedLengthAt);
    // Points into file, so both texts must be copied out before the erase below shifts the bytes.
    const auto* text = reinterpret_cast<const char*>(file.data() + kHeaderSize);
    entry.etag.assign(text, tag);
    entry.lastModified.assign(text + tag, modified);
    entry.expiresAt = header->expiresAt;
    entry.staleOnError = (get<std::uint32_t>(file.data(), kFlagsAt) & kStaleOnError) != 0;
    // The body keeps the file's storage: one move of the bytes down, no second buffer.
    file.resize(end);
    file.erase(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + tag + modified));
    entry.body = std::move(file);
    return entry;
}

}  // namespace vqmap
