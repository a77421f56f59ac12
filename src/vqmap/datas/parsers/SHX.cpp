/*
 * Finds where a record starts in a Shapefile's main file. The constructors derive the number of
 * entries from the size alone, noting odd sizes as warnings; getOffset reads an entry and needs
 * open before it. An open that fails is not reported until then.
 */
#include "vqmap/datas/parsers/SHX.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "vqmap/datas/parsers/FileBytes.hpp"

namespace vqmap {

SHX::SHX(const std::filesystem::path& path) : name_(path.string()), path_(path) {
    std::error_code code;
    exists_ = std::filesystem::exists(path, code);
    if (!exists_) return;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (!code) count(size);
}

SHX::SHX(std::string name, std::shared_ptr<const ByteReader::Bytes> bytes)
    : name_(std::move(name)),
      memory_(bytes ? std::move(bytes) : std::make_shared<const ByteReader::Bytes>()),
      exists_(true) {
    count(memory_->size());
}

void SHX::count(std::uint64_t size) {
    if (size < static_cast<std::uint64_t>(HEADER_SIZE)) {
        warnings_.add(name_, 0, "a file of " + std::to_string(size) + " bytes has no room for the 100-byte header");
        return;
    }
    const std::uint64_t entries = (size - HEADER_SIZE) / RECORD_SIZE;
    if ((size - HEADER_SIZE) % RECORD_SIZE != 0) {
        warnings_.add(
            name_, HEADER_SIZE + entries * RECORD_SIZE,
            "the last " + std::to_string((size - HEADER_SIZE) % RECORD_SIZE) + " bytes are no whole entry; ignored");
    }
    // Capped because record indexes are 32-bit signed.
    recordCount_ =
        static_cast<std::int32_t>(std::min<std::uint64_t>(entries, std::numeric_limits<std::int32_t>::max()));
    recordPosition_ = recordCount_ > 0 ? 0 : -1;
}

void SHX::open() {
    if (stream_) return;
    FileBytes::openStream(stream_, memory_, path_);  // left closed on an error: getOffset says so
}

void SHX::close() { stream_.reset(); }

std::int64_t SHX::getOffset(std::int32_t index) {
    if (!stream_) throw DataFileError(name_, 0, "the file is not open for reading");
    // Entry 2 lies at 100 + 2 * 8 = 116. The max keeps a negative index from wrapping in the cast,
    // so the error below names a sensible position.
    const std::uint64_t at = HEADER_SIZE + static_cast<std::uint64_t>(std::max(index, 0)) * RECORD_SIZE;
    // Checked against the loaded bytes, not recordCount_, as the file may have changed since it
    // was counted.
    if (index < 0 || at + RECORD_SIZE > stream_->getLength()) {
        throw DataFileError(
            name_, at,
            "no entry for record " + std::to_string(index) + " (" + std::to_string(recordCount_) + " entries)");
    }
    // Set before the stored offset is judged, so an entry with a bad offset moves the position
    // too.
    recordPosition_ = index;
    stream_->seek(static_cast<std::size_t>(at));
    // Widened before doubling, which could overflow 32 bits. The smallest valid entry is 50 words,
    // byte 100.
    const std::int64_t offset = 2 * static_cast<std::int64_t>(stream_->readInt32BE());
    if (offset < HEADER_SIZE) {
        throw DataFileError(name_, at,
                            "record " + std::to_string(index) + " at byte " + std::to_string(offset) +
                                ", before the end of the main file's header");
    }
    return offset;
}

}  // namespace vqmap
