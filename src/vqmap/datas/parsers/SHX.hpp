#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "vqmap/datas/parsers/DataFileError.hpp"
#include "vqmap/datas/parsers/ReadWarnings.hpp"
#include "vqmap/platform/io/ByteReader.hpp"

namespace vqmap {

// The index file of a Shapefile: the main file's 100-byte header (not read), then one 8-byte
// big-endian entry per record: the record's offset in the main file in 16-bit words, then its
// content length (not read). The record count comes from the file size alone.
class SHX {
public:
    static constexpr std::int32_t HEADER_SIZE = 100;
    static constexpr std::int32_t RECORD_SIZE = 8;

    // A missing file, or one shorter than its header, has no records.
    explicit SHX(const std::filesystem::path& path);
    // A reader over bytes in memory; name stands for the file in messages.
    SHX(std::string name, std::shared_ptr<const ByteReader::Bytes> bytes);

    // Loads the file for reading; one that cannot be read leaves the reader closed.
    void open();
    void close();
    bool isOpen() const { return stream_.has_value(); }

    std::int32_t getRecordCount() const { return recordCount_; }
    // The last index asked for; 0 after the header when there are records, -1 when there are none.
    std::int32_t getRecordPosition() const { return recordPosition_; }
    const std::string& getName() const { return name_; }
    bool exists() const { return exists_; }
    // A file size that is not the header plus whole entries (the rest is ignored).
    const ReadWarnings& getWarnings() const { return warnings_; }

    // The byte offset in the main file of record index (twice the stored word offset). Throws
    // DataFileError when the reader is not open, the index has no entry, or the stored offset
    // is negative or inside the main file's header.
    std::int64_t getOffset(std::int32_t index);

private:
    void count(std::uint64_t size);

    std::string name_;
    std::filesystem::path path_;
    std::shared_ptr<const ByteReader::Bytes> memory_;
    bool exists_ = false;
    std::optional<ByteReader> stream_;
    std::int32_t recordCount_ = 0;
    std::int32_t recordPosition_ = -1;
    ReadWarnings warnings_;
};

}  // namespace vqmap
