/*
 * Reads a table of fixed-width records in two stages. Construction picks the text decoder, then
 * parses the header from a prefix of the file or from memory, and keeps a failure in headerError_
 * instead of throwing it. open or openFirst then loads the bytes into stream_, and the record
 * getters seek to a row and read its fields one after another. The sizes and offsets found by
 * readHeader steer that seeking and outlive close, so the table can be opened again.
 */
#include "vqmap/datas/parsers/DBF.hpp"

#include <algorithm>
#include <fstream>
#include <limits>
#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/FileBytes.hpp"
#include "vqmap/platform/io/CodePage.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

constexpr std::size_t kFileHeader = 32;
constexpr std::size_t kDescriptor = 32;
constexpr std::size_t kNameBytes = 11;
constexpr std::uint8_t kFieldsEnd = 0x0D;
// The header size is a 16-bit value, so a prefix of this length holds the whole header of any
// file.
constexpr std::size_t kLargestHeader = 0xFFFF;

// A type byte that decodes to several bytes of UTF-8, such as U+FFFD, fails the size test.
bool keepsText(const std::string& type) {
    return type.size() == 1 && std::string_view("BCDFGNLM").find(type[0]) != std::string_view::npos;
}

// Goes through ByteReader so that bad bytes in names are treated like those in the values
// getRecordAt reads with readUtf8.
std::string asUtf8(std::string_view bytes) {
    ByteReader reader(ByteReader::Bytes(bytes.begin(), bytes.end()));
    return reader.readUtf8(bytes.size());
}

}  // namespace

DBF::DBF(const std::filesystem::path& path, std::optional<std::string> codePage) : name_(path.string()), path_(path) {
    // Must come before readHeader, which decodes the field names with codePage_.
    useCodePage(codePage);
    std::error_code code;
    exists_ = std::filesystem::exists(path, code);
    if (!exists_) return;
    try {
        // readHeader needs the true size to judge the record count, since the reader holds at most
        // kLargestHeader bytes.
        const std::uintmax_t size = std::filesystem::file_size(path, code);
        if (code) throw DataFileError(name_, 0, "cannot read: " + code.message());
        ByteReader reader(FileBytes::readPrefix(path, kLargestHeader));
        readHeader(reader, size);
    } catch (const DataFileError& error) {
        // readHeader sets recordCount_ after its last check, so it is still 0 here and no record
        // can be reached.
        headerError_ = error;
    }
}

// Null bytes become an empty list, which fails as too short for a header. memory_ is therefore
// never null here, and openStream takes it in place of the empty path_.
DBF::DBF(std::string name, std::shared_ptr<const ByteReader::Bytes> bytes, std::optional<std::string> codePage)
    : name_(std::move(name)),
      memory_(bytes ? std::move(bytes) : std::make_shared<const ByteReader::Bytes>()),
      exists_(true) {
    useCodePage(codePage);
    try {
        ByteReader reader(memory_);
        readHeader(reader, memory_->size());
    } catch (const DataFileError& error) {
        headerError_ = error;
    }
}

// Defined here because the header only declares CodePage, and unique_ptr needs the complete type
// to delete it.
DBF::~DBF() = default;

void DBF::useCodePage(const std::optional<std::string>& codePage) {
    if (!codePage) return;
    const auto canonical = CodePage::canonicalName(*codePage);
    // UTF-8 needs no converter: codePage_ stays null, which decode and getRecordAt take to mean
    // UTF-8.
    if (canonical && *canonical == "UTF-8") return;
    if (canonical) codePage_ = CodePage::forName(*canonical);
    if (!codePage_) {
        warnings_.add(name_, 0, "code page " + quoteForMessage(*codePage) + " is unknown; texts read as UTF-8");
    }
}

std::optional<std::string> DBF::getCodePage() const {
    return codePage_ ? std::optional<std::string>(codePage_->getName()) : std::nullopt;
}

std::optional<std::string> DBF::readCodePageFile(const std::filesystem::path& path) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    // A code page name is short; a large file here is not a .cpg.
    std::string text(256, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short file ends the read early; gcount tells how much arrived, and is 0 when the file did
    // not open.
    text.resize(static_cast<std::size_t>(in.gcount()));
    const std::string_view trimmed = trimBlanks(text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

void DBF::readHeader(ByteReader& reader, std::uint64_t fileSize) {
    if (fileSize < kFileHeader + 1) {
        throw DataFileError(name_, 0, "a file of " + std::to_string(fileSize) + " bytes has no room for a header");
    }
    reader.seek(4);
    const std::uint32_t count = reader.readUint32LE();
    headerSize_ = reader.readUint16LE();
    recordSize_ = reader.readUint16LE();
    // The upper bound also keeps fileSize - headerSize_ below from wrapping round.
    if (static_cast<std::size_t>(headerSize_) < kFileHeader + 1 || static_cast<std::uint64_t>(headerSize_) > fileSize) {
        throw DataFileError(
            name_, 8,
            "header size " + std::to_string(headerSize_) + " in a file of " + std::to_string(fileSize) + " bytes");
    }
    readFields(reader);
    std::uint64_t needed = 1;  // the deletion flag
    for (const Field& field : fields_) needed += static_cast<std::uint64_t>(field.length);
    // needed is at least 1, so a record size of 0 is refused here and never reaches the division
    // below.
    if (needed > static_cast<std::uint64_t>(recordSize_)) {
        throw DataFileError(name_, 10,
                            "the fields need " + std::to_string(needed) + " bytes a record, records have " +
                                std::to_string(recordSize_));
    }
    // Only whole records count: with a 97-byte header, 11-byte records and a file of 132 bytes, 35
    // / 11 gives 3.
    const std::uint64_t holds =
        (fileSize - static_cast<std::uint64_t>(headerSize_)) / static_cast<std::uint64_t>(recordSize_);
    std::uint64_t records = count;
    if (records > holds) {
        warnings_.add(name_, static_cast<std::uint64_t>(headerSize_) + holds * static_cast<std::uint64_t>(recordSize_),
                      "the header gives " + std::to_string(count) + " records, the file holds " +
                          std::to_string(holds) + "; the rest are missing");
        records = holds;
    }
    recordCount_ =
        static_cast<std::int32_t>(std::min<std::uint64_t>(records, std::numeric_limits<std::int32_t>::max()));
    // One past the header, so that seeking to a record skips its deletion flag and lands on its
    // first field.
    recordOffset_ = headerSize_ + 1;
}

void DBF::readFields(ByteReader& reader) {
    const auto end = static_cast<std::size_t>(headerSize_);
    std::size_t at = kFileHeader;
    reader.seek(at);
    // The list may also end without kFieldsEnd, when the descriptors fill the header exactly.
    while (at < end && reader.getBytesAvailable() > 0) {
        reader.seek(at);
        if (reader.readUint8() == kFieldsEnd) return;
        if (at + kDescriptor > end || at + kDescriptor > reader.getLength()) {
            throw DataFileError(name_, at,
                                "field descriptor " + std::to_string(fields_.size()) +
                                    " runs past the end of the header at byte " + std::to_string(end));
        }
        reader.seek(at);
        const ByteReader::Bytes raw = reader.readBytes(kNameBytes);
        // The name stops at the first NUL; bytes after it in the 11-byte slot are ignored.
        const auto nul = std::find(raw.begin(), raw.end(), std::uint8_t{0});
        Field field;
        field.name = std::string(trimBlanks(decode(
            std::string_view(reinterpret_cast<const char*>(raw.data()), static_cast<std::size_t>(nul - raw.begin())))));
        const char letter = static_cast<char>(reader.readUint8());
        field.type = decode(std::string_view(&letter, 1));
        reader.skip(4);  // field data address
        field.length = reader.readUint8();
        field.decimals = reader.readUint8();
        fields_.push_back(std::move(field));
        at += kDescriptor;
    }
}

std::string DBF::decode(std::string_view bytes) const { return codePage_ ? codePage_->toUtf8(bytes) : asUtf8(bytes); }

void DBF::open() { openFirst(recordCount_); }

void DBF::openFirst(std::int32_t rows) {
    // An open reader is left as it is, so after openFirst a call to open loads no more rows until
    // close is called.
    if (stream_ || headerError_ || !exists_) return;
    std::optional<std::size_t> prefix;
    if (rows < recordCount_) {
        // With a 97-byte header and 11-byte records, two rows give 98 + 22 = 120 bytes. Record 2
        // would need bytes up to 130, so seekRecord refuses it.
        prefix = static_cast<std::size_t>(static_cast<std::uint64_t>(recordOffset_) +
                                          static_cast<std::uint64_t>(std::max(rows, 0)) *
                                              static_cast<std::uint64_t>(recordSize_));
    }
    // A failed load becomes a warning and leaves stream_ empty, so isOpen stays false.
    if (const auto error = FileBytes::openStream(stream_, memory_, path_, prefix)) {
        warnings_.add(name_, error->getOffset(), error->getReason());
    }
}

void DBF::close() { stream_.reset(); }

bool DBF::seekRecord(std::int32_t index) {
    if (!stream_ || index < 0 || index >= recordCount_) return false;
    const std::uint64_t at = static_cast<std::uint64_t>(recordOffset_) +
                             static_cast<std::uint64_t>(index) * static_cast<std::uint64_t>(recordSize_);
    // The file may have shrunk since its header was read.
    if (at + static_cast<std::uint64_t>(recordSize_) - 1 > stream_->getLength()) return false;
    stream_->seek(static_cast<std::size_t>(at));
    return true;
}

std::shared_ptr<Attributes> DBF::getRecordAt(std::int32_t index) {
    auto attributes = std::make_shared<Attributes>();
    if (!seekRecord(index)) return attributes;
    for (const Field& field : fields_) {
        const auto length = static_cast<std::size_t>(field.length);
        std::string text;
        if (codePage_) {
            const ByteReader::Bytes raw = stream_->readBytes(length);
            text = codePage_->toUtf8(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
        } else {
            text = stream_->readUtf8(length);
        }
        // The bytes of a type that keeps no text are read all the same, because the next field
        // starts where this one ends.
        attributes->setValue(field.name, keepsText(field.type) ? std::string(trimBlanks(text)) : std::string());
    }
    return attributes;
}

// Each value keeps its padding. The fields fit in the record and seekRecord has checked that the
// record is loaded, so these reads stay inside the stream.
std::vector<std::string> DBF::getRawRecordAt(std::int32_t index) {
    std::vector<std::string> values;
    if (!seekRecord(index)) return values;
    for (const Field& field : fields_) {
        const ByteReader::Bytes raw = stream_->readBytes(static_cast<std::size_t>(field.length));
        values.emplace_back(raw.begin(), raw.end());
    }
    return values;
}

std::vector<std::string> DBF::getFieldNames() const {
    std::vector<std::string> names;
    names.reserve(fields_.size());
    for (const Field& field : fields_) names.push_back(field.name);
    return names;
}

}  // namespace vqmap
