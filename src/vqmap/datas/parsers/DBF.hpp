#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/datas/parsers/DataFileError.hpp"
#include "vqmap/datas/parsers/ReadWarnings.hpp"
#include "vqmap/platform/io/ByteReader.hpp"

namespace vqmap {

class Attributes;
class CodePage;

// The attribute table of a Shapefile (dBASE III). Header, little-endian: record count (unsigned
// 32-bit) at 4, header size and record size (unsigned 16-bit) at 8 and 10; 32-byte field
// descriptors from 32 until a byte 0x0D (name: 11 bytes NUL-padded; type letter at 11; length and
// decimal count at 16 and 17). Record i starts at headerSize + i * recordSize with a deletion
// flag (not looked at), then the fields' bytes in descriptor order.
//
// Texts are decoded by the code page the .cpg file names (CodePage), else as UTF-8 (a byte that
// is no UTF-8 becomes U+FFFD), then trimmed of blanks; field names too. Values stay texts: the
// letters B, C, D, F, G, N, L and M keep theirs, any other letter gives the empty text.
//
// The header is checked when the reader is made: fields that do not fit in the records, or
// descriptors past the header, make it unreadable (getHeaderError); a record count beyond what
// the file holds is cut to the records it holds, with a warning.
class DBF {
public:
    struct Field {
        std::string name;
        std::string type;  // one letter
        std::int32_t length = 0;
        std::int32_t decimals = 0;
    };

    // codePage: the text of the .cpg file, if there is one (see readCodePageFile).
    explicit DBF(const std::filesystem::path& path, std::optional<std::string> codePage = std::nullopt);
    // A reader over bytes in memory; name stands for the file in messages.
    DBF(std::string name, std::shared_ptr<const ByteReader::Bytes> bytes,
        std::optional<std::string> codePage = std::nullopt);
    ~DBF();
    DBF(const DBF&) = delete;
    DBF& operator=(const DBF&) = delete;

    // Loads the file for reading; one that cannot be read, or whose header cannot be read,
    // leaves the reader closed.
    void open();
    // The same, but only the header and the first rows records are loaded (a summary of a large
    // table): getRecordAt past them gives an empty table, as past the end.
    void openFirst(std::int32_t rows);
    void close();
    bool isOpen() const { return stream_.has_value(); }

    // The values of record index, or an empty table for an index outside 0 .. recordCount - 1
    // and while the reader is closed.
    std::shared_ptr<Attributes> getRecordAt(std::int32_t index);
    // The undecoded, untrimmed bytes of each field of record index; empty like getRecordAt.
    std::vector<std::string> getRawRecordAt(std::int32_t index);

    std::vector<std::string> getFieldNames() const;
    const std::vector<Field>& getFields() const { return fields_; }
    std::int32_t getRecordCount() const { return recordCount_; }
    std::int32_t getHeaderSize() const { return headerSize_; }
    std::int32_t getRecordSize() const { return recordSize_; }
    std::int32_t getRecordOffset() const { return recordOffset_; }
    // The converter in use ("Big5"); nothing for UTF-8.
    std::optional<std::string> getCodePage() const;
    const std::string& getName() const { return name_; }
    bool exists() const { return exists_; }
    const std::optional<DataFileError>& getHeaderError() const { return headerError_; }
    const ReadWarnings& getWarnings() const { return warnings_; }

    // The trimmed text of a .cpg file; nothing when it is missing or empty.
    static std::optional<std::string> readCodePageFile(const std::filesystem::path& path);

private:
    void useCodePage(const std::optional<std::string>& codePage);
    void readHeader(ByteReader& reader, std::uint64_t fileSize);
    void readFields(ByteReader& reader);
    std::string decode(std::string_view bytes) const;
    // Positions the stream at record index; false when there is none.
    bool seekRecord(std::int32_t index);

    std::string name_;
    std::filesystem::path path_;
    std::shared_ptr<const ByteReader::Bytes> memory_;
    bool exists_ = false;
    std::optional<ByteReader> stream_;
    std::int32_t recordCount_ = 0;
    std::int32_t headerSize_ = 0;
    std::int32_t recordSize_ = 0;
    std::int32_t recordOffset_ = 0;
    std::vector<Field> fields_;
    std::unique_ptr<CodePage> codePage_;  // null: UTF-8
    std::optional<DataFileError> headerError_;
    ReadWarnings warnings_;
};

}  // namespace vqmap
