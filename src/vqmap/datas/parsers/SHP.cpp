/*
 * Turns the records of a Shapefile's main file into geometries of a VQB. The constructors read the
 * header and keep a fault in headerError_, which getVQB and scan throw later. getVQB needs open
 * and walks the bytes twice, once to size the buffer and once to fill it; scan fetches record
 * after record through RecordSource and needs no open. Both paths meet in checkFrame, which finds
 * a record's bounds, and in readRecord, which parses the content and ends the geometry. They share
 * warnings_, parts_, rings_ and grouper_, so their readings must not overlap.
 */
#include "vqmap/datas/parsers/SHP.hpp"

#include <algorithm>
#include <fstream>
#include <utility>

#include "vqmap/datas/parsers/BufferMark.hpp"
#include "vqmap/datas/parsers/FileBytes.hpp"
#include "vqmap/drawing/VQB.hpp"

namespace vqmap {

namespace {

constexpr std::size_t kRecordHeader = 8;
constexpr std::size_t kBox = 32;
constexpr std::size_t kPointBytes = 16;
// Content before the part starts of a polyline or polygon (type, box, NumParts, NumPoints), and
// before the points of a multipoint (type, box, NumPoints).
constexpr std::size_t kPartsAt = 4 + kBox + 8;
// The counts begin at byte 36 in both layouts, after 4 bytes of type and 32 of box: one count ends
// at 40 here, two end at 44 above.
constexpr std::size_t kMultiPointsAt = 4 + kBox + 4;

std::string number(std::uint64_t n) { return std::to_string(n); }

// The bytes of a main file, a few at a time: from memory, or from the file through one stream.
class RecordSource {
public:
    explicit RecordSource(std::shared_ptr<const ByteReader::Bytes> memory) : memory_(std::move(memory)) {}
    RecordSource(const std::filesystem::path& path, const std::string& name)
        : name_(name), in_(path, std::ios::binary) {
        std::error_code code;
        length_ = static_cast<std::size_t>(std::filesystem::file_size(path, code));
        if (code || !in_) {
            throw DataFileError(name, 0, "cannot read: " + (code ? code.message() : std::string("cannot open")));
        }
    }

    std::size_t length() const { return memory_ ? memory_->size() : length_; }

    // count bytes at offset, which the caller has checked against length(), in a buffer that
    // the next call reuses.
    std::shared_ptr<const ByteReader::Bytes> read(std::size_t offset, std::size_t count) {
        window_->resize(count);
        if (memory_) {
            const auto at = memory_->begin() + static_cast<std::ptrdiff_t>(offset);
            std::copy(at, at + static_cast<std::ptrdiff_t>(count), window_->begin());
            return window_;
        }
        // Records are read in order: a seek would drop the stream's buffer.
        if (offset != position_) in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(reinterpret_cast<char*>(window_->data()), static_cast<std::streamsize>(count));
        // Follows the bytes really delivered, so a short read shows as a mismatch, for instance
        // when the file shrank after the constructor took its length.
        position_ = offset + static_cast<std::size_t>(in_.gcount());
        if (position_ != offset + count) {
            in_.clear();
            throw DataFileError(name_, offset, "the file ended while it was being read");
        }
        return window_;
    }

private:
    std::shared_ptr<const ByteReader::Bytes> memory_;
    std::string name_;
    std::ifstream in_;
    std::size_t length_ = 0;
    std::size_t position_ = 0;
    std::shared_ptr<ByteReader::Bytes> window_ = std::make_shared<ByteReader::Bytes>();
};

bool known(std::int32_t type) {
    switch (type) {
        case SHP::SHAPE_NULL:
        case SHP::SHAPE_POINT:
        case SHP::SHAPE_POLYLINE:
        case SHP::SHAPE_POLYGON:
        case SHP::SHAPE_MULTIPOINT:
        case SHP::SHAPE_MULTIPATCH:
            return true;
        default:
            // The Z and M types are the ones baseType changes: 15 becomes 5 and is known, 42 stays
            // 42 and is not.
            return SHP::baseType(type) != type;
    }
}

}  // namespace

// Does not throw for a missing file or a DataFileError in the header: the error waits in
// headerError_, so the object can still be asked for its name, type and existence. Just the first
// 100 bytes are read here.
SHP::SHP(const std::filesystem::path& path) : name_(path.string()), path_(path) {
    std::error_code code;
    exists_ = std::filesystem::exists(path, code);
    if (!exists_) {
        headerError_ = DataFileError::noSuchFile(name_);
        return;
    }
    try {
        ByteReader reader(FileBytes::readPrefix(path, HEADER_SIZE));
        readHeader(reader);
    } catch (const DataFileError& error) {
        headerError_ = error;
    }
}

// Null bytes are replaced by an empty buffer, so memory_ is non-null for this kind of reader and
// scan can tell the two kinds apart by it. An empty buffer then fails the length check in
// readHeader.
SHP::SHP(std::string name, std::shared_ptr<const ByteReader::Bytes> bytes)
    : name_(std::move(name)),
      memory_(bytes ? std::move(bytes) : std::make_shared<const ByteReader::Bytes>()),
      exists_(true) {
    ByteReader reader(memory_);
    readHeader(reader);
}

void SHP::readHeader(ByteReader& reader) {
    // Covers the fixed reads below, which end at byte 68.
    if (reader.getLength() < static_cast<std::size_t>(HEADER_SIZE)) {
        headerError_.emplace(name_, 0,
                             "a file of " + number(reader.getLength()) + " bytes has no room for the 100-byte header");
        return;
    }
    const std::int32_t code = reader.readInt32BE();
    if (code != FILE_CODE) {
        headerError_.emplace(name_, 0, "file code " + std::to_string(code) + " where a Shapefile has 9994");
        return;
    }
    // Passes over the file length stored at byte 24; records are bounded by the real number of
    // bytes instead.
    reader.seek(32);
    type_ = reader.readInt32LE();
    Extent box;
    box.minX = reader.readDoubleLE();
    box.minY = reader.readDoubleLE();
    box.maxX = reader.readDoubleLE();
    box.maxY = reader.readDoubleLE();
    // Type and box are stored before the type is judged, so a MultiPatch file still reports both
    // although getVQB and scan throw for it.
    extent_ = box;
    if (!known(type_)) {
        headerError_.emplace(name_, 32, "shape type " + std::to_string(type_) + " is not a Shapefile shape type");
    } else if (type_ == SHAPE_MULTIPATCH) {
        headerError_.emplace(name_, 32, "MultiPatch files (shape type 31) are not read");
    }
}

void SHP::open() {
    if (stream_) return;
    // A failure is kept, not thrown; getVQB throws it when it finds stream_ still empty.
    openError_ = FileBytes::openStream(stream_, memory_, path_);
}

// Leaves memory_ alone, and scan goes on working because it does not use stream_.
void SHP::close() { stream_.reset(); }

VQBType SHP::getType() const {
    switch (baseType(type_)) {
        case SHAPE_POLYLINE:
            return VQBType::POLYLINE;
        case SHAPE_POLYGON:
            return VQBType::POLYGON;
        default:
            return VQBType::POINT;
    }
}

std::int32_t SHP::baseType(std::int32_t type) {
    switch (type) {
        case SHAPE_POINTZ:
        case SHAPE_POINTM:
            return SHAPE_POINT;
        case SHAPE_POLYLINEZ:
        case SHAPE_POLYLINEM:
            return SHAPE_POLYLINE;
        case SHAPE_POLYGONZ:
        case SHAPE_POLYGONM:
            return SHAPE_POLYGON;
        case SHAPE_MULTIPOINTZ:
        case SHAPE_MULTIPOINTM:
            return SHAPE_MULTIPOINT;
        default:
            return type;
    }
}

std::string SHP::shapeTypeName(std::int32_t type) {
    static const std::pair<std::int32_t, const char*> kNames[] = {
        {SHAPE_NULL, "Null"},
        {SHAPE_POINT, "Point"},
        {SHAPE_POLYLINE, "PolyLine"},
        {SHAPE_POLYGON, "Polygon"},
        {SHAPE_MULTIPOINT, "MultiPoint"},
        {SHAPE_POINTZ, "PointZ"},
        {SHAPE_POLYLINEZ, "PolyLineZ"},
        {SHAPE_POLYGONZ, "PolygonZ"},
        {SHAPE_MULTIPOINTZ, "MultiPointZ"},
        {SHAPE_POINTM, "PointM"},
        {SHAPE_POLYLINEM, "PolyLineM"},
        {SHAPE_POLYGONM, "PolygonM"},
        {SHAPE_MULTIPOINTM, "MultiPointM"},
        {SHAPE_MULTIPATCH, "MultiPatch"},
    };
    for (const auto& [code, name] : kNames) {
        if (code == type) return name;
    }
    return "unknown (" + std::to_string(type) + ")";
}

std::shared_ptr<VQB> SHP::getVQB() {
    // The header's error comes first: opening the file would not cure it.
    if (headerError_) throw *headerError_;
    if (!stream_) throw openError_ ? *openError_ : DataFileError(name_, 0, "the file is not open for reading");
    warnings_.clear();
    auto vqb = VQB::create(getType());
    ByteReader& reader = *stream_;
    try {
        // This first pass checks the frames through to the end, so a broken one throws before a
        // single record is parsed. In scan it shows up when the loop gets there.
        reserve(reader, *vqb);
        parseRecords(reader, *vqb);
    } catch (const ByteReaderError& error) {
        // The checks above every read make this a fault of this reader, not of the file; still
        // no garbage comes out.
        throw DataFileError(name_, error.getOffset(), "unexpected end of the data");
    }
    return vqb;
}

std::optional<SHP::Frame> SHP::frameAt(ByteReader& reader, std::size_t offset, std::size_t ordinal) {
    const std::size_t length = reader.getLength();
    // The normal end of the records. It must come before the subtraction below, which is unsigned
    // and would wrap if offset were past length.
    if (offset >= length) return std::nullopt;
    if (length - offset < kRecordHeader) {
        warnings_.add(name_, offset,
                      number(length - offset) + " bytes after the last record are too few for a record; ignored");
        return std::nullopt;
    }
    reader.seek(offset);
    reader.readInt32BE();  // the record number: not used
    return checkFrame(offset, reader.readInt32BE(), length, ordinal);
}

// Lengths count 16-bit words: a record at 100 with 10 words has content [108, 128), and the next
// header is at 128. A length of 0 is valid and still moves on by the 8 header bytes, so the loops
// over records come to an end.
SHP::Frame SHP::checkFrame(std::size_t offset, std::int32_t words, std::size_t length, std::size_t ordinal) const {
    const std::string which = "record " + number(ordinal);
    // Must precede the cast to size_t, which would turn a negative length into a huge one.
    if (words < 0) throw DataFileError(name_, offset, which + ": negative content length " + std::to_string(words));
    const std::size_t begin = offset + kRecordHeader;
    const std::size_t end = begin + 2 * static_cast<std::size_t>(words);
    if (end > length) {
        throw DataFileError(name_, offset,
                            which + ": its " + number(end - begin) +
                                " bytes of content run past the end of the file (" + number(length) +
                                " bytes); the file is truncated or the length is wrong");
    }
    return Frame{offset, begin, end, ordinal};
}

// Walks the record headers and the counts in the contents without parsing points. The sums are
// capacities, not sizes, so a wrong count costs at most some memory; parseRecord judges it later.
void SHP::reserve(ByteReader& reader, VQB& vqb) {
    const std::int32_t kind = baseType(type_);
    std::size_t records = 0, nodes = 0, parts = 0;
    std::size_t offset = HEADER_SIZE;
    while (const auto frame = frameAt(reader, offset, records)) {
        const std::size_t size = frame->end - frame->begin;
        if (kind == SHAPE_POINT) {
            ++nodes;
        } else if (kind == SHAPE_MULTIPOINT && size >= kMultiPointsAt) {
            reader.seek(frame->begin + kMultiPointsAt - 4);
            // A count is capped by what the content could hold, so a damaged one cannot ask for a
            // giant allocation. A count of -1 becomes 4294967295 through the unsigned cast and, in
            // 108 bytes of content, is cut to 108 / 16 = 6.
            nodes += std::min<std::size_t>(static_cast<std::uint32_t>(reader.readInt32LE()), size / kPointBytes);
        } else if (size >= kPartsAt) {
            reader.seek(frame->begin + kPartsAt - 8);
            // NumParts at byte 36 is followed directly by NumPoints at 40, so the order of these
            // two reads matters. A part start takes 4 bytes, hence the other divisor.
            parts += std::min<std::size_t>(static_cast<std::uint32_t>(reader.readInt32LE()), size / 4);
            nodes += std::min<std::size_t>(static_cast<std::uint32_t>(reader.readInt32LE()), size / kPointBytes);
        }
        ++records;
        offset = frame->end;
    }
    warnings_.clear();  // the reading proper says it again
    vqb.srcXs.vector.reserve(nodes);
    vqb.srcYs.vector.reserve(nodes);
    vqb.lines.vector.reserve(parts);
    vqb.geoms.vector.reserve(records);
    if (kind == SHAPE_POLYGON) vqb.faces.vector.reserve(parts);
}

void SHP::parseRecords(ByteReader& reader, VQB& vqb) {
    std::size_t offset = HEADER_SIZE, ordinal = 0;
    while (const auto frame = frameAt(reader, offset, ordinal)) {
        readRecord(reader, *frame, vqb);
        // Goes by the frame and not by where the parser stopped: Z and M arrays, or a fault
        // halfway, leave the reader short of the record's end.
        offset = frame->end;
        ++ordinal;
    }
}

void SHP::readRecord(ByteReader& reader, const Frame& frame, VQB& vqb) {
    const std::string skipped = parseRecord(reader, frame, vqb);
    if (!skipped.empty()) {
        warnings_.add(name_, frame.offset, "record " + number(frame.ordinal) + ": " + skipped + "; read as empty");
    }
    // Runs for null and skipped records as well; without it later geometries would slip against
    // the rows of the attribute table.
    vqb.endGeometry();
}

void SHP::scan(const std::function<void(std::size_t index, const VQB& record)>& visit) {
    if (headerError_) throw *headerError_;
    warnings_.clear();
    // A fresh source for this call, with its own stream and position, so scan can be repeated from
    // the first record.
    RecordSource source = memory_ ? RecordSource(memory_) : RecordSource(path_, name_);
    const std::size_t length = source.length();
    auto record = VQB::create(getType());
    // Taken while the buffer is new; restoring it before a record removes what the previous one
    // added. A visitor must therefore copy whatever it wants to keep.
    const BufferMark empty(*record);
    std::size_t offset = HEADER_SIZE;
    for (std::size_t ordinal = 0; offset < length; ++ordinal) {
        if (length - offset < kRecordHeader) {
            warnings_.add(name_, offset,
                          number(length - offset) + " bytes after the last record are too few for a record; ignored");
            break;
        }
        std::int32_t words = 0;
        {
            ByteReader header(source.read(offset, kRecordHeader));
            header.readInt32BE();  // the record number: not used
            words = header.readInt32BE();
        }
        const Frame frame = checkFrame(offset, words, length, ordinal);
        ByteReader content(source.read(frame.begin, frame.end - frame.begin));
        empty.restore(*record);
        try {
            // The window holds just this content, so the bounds are rebased to 0 while offset
            // stays a file position for warnings: a record at 100 with 20 bytes of content is
            // passed as {100, 0, 20}.
            readRecord(content, Frame{frame.offset, 0, frame.end - frame.begin, ordinal}, *record);
        } catch (const ByteReaderError& error) {
            // The reader counts from the start of the content; adding frame.begin gives the file
            // position, so 4 in content that begins at 108 is reported as 112.
            throw DataFileError(name_, frame.begin + error.getOffset(), "unexpected end of the data");
        }
        visit(ordinal, *record);
        offset = frame.end;
    }
}

// Checks in order: room for a type, null shape, matching kind, then the parser. The parsers rely
// on the reader standing just behind the 4-byte type.
std::string SHP::parseRecord(ByteReader& reader, const Frame& frame, VQB& vqb) {
    if (frame.end - frame.begin < 4)
        return "no room for the shape type in " + number(frame.end - frame.begin) + " bytes";
    reader.seek(frame.begin);
    const std::int32_t type = reader.readInt32LE();
    if (type == SHAPE_NULL) return "";
    // Compares 2D kinds, so a PolygonZ record (15) in a Polygon file (5) is read, while a Point
    // record there is skipped.
    if (baseType(type) != baseType(type_)) {
        return "shape type " + shapeTypeName(type) + " in a file of " + shapeTypeName(type_);
    }
    switch (baseType(type_)) {
        case SHAPE_POINT:
            return parsePoint(reader, frame, vqb);
        case SHAPE_MULTIPOINT:
            return parseMultiPoint(reader, frame, vqb);
        case SHAPE_POLYLINE:
            return parsePolyline(reader, frame, vqb);
        case SHAPE_POLYGON:
            return parsePolygon(reader, frame, vqb);
        default:
            return "shape type " + shapeTypeName(type_) + " is not read";
    }
}

std::string SHP::parsePoint(ByteReader& reader, const Frame& frame, VQB& vqb) {
    if (frame.end - frame.begin < 4 + kPointBytes) return "a point needs 20 bytes of content";
    const double x = reader.readDoubleLE();
    const double y = reader.readDoubleLE();
    vqb.addNewNode(x, y);
    return "";
}

std::string SHP::parseMultiPoint(ByteReader& reader, const Frame& frame, VQB& vqb) {
    const std::size_t size = frame.end - frame.begin;
    if (size < kMultiPointsAt) return "a multipoint needs at least 40 bytes of content";
    reader.skip(kBox);
    const std::int32_t count = reader.readInt32LE();
    if (count < 0) return "negative NumPoints " + std::to_string(count);
    const std::size_t need = kMultiPointsAt + kPointBytes * static_cast<std::size_t>(count);
    // Done before the first node is added, so a rejected record leaves nothing behind. More
    // content than needed is accepted, as Z and M types carry extra arrays: 3 points need 40 + 48
    // = 88 bytes.
    if (need > size)
        return "NumPoints " + std::to_string(count) + " needs " + number(need) + " bytes, the content has " +
               number(size);
    for (std::int32_t i = 0; i < count; ++i) {
        // Read into a variable first because C++ does not fix the order in which arguments are
        // evaluated, and x comes before y in the file.
        const double x = reader.readDoubleLE();
        vqb.addNewNode(x, reader.readDoubleLE());
    }
    return "";
}

// On success the reader stands at the first point, and parts_ holds starts the callers can use
// unchecked. With 2 parts and 10 points the content needs 44 + 8 + 160 = 212 bytes.
std::string SHP::readParts(ByteReader& reader, const Frame& frame, std::int32_t& numPoints) {
    const std::size_t size = frame.end - frame.begin;
    if (size < kPartsAt) return "a polyline or polygon needs at least 44 bytes of content";
    reader.skip(kBox);
    const std::int32_t numParts = reader.readInt32LE();
    numPoints = reader.readInt32LE();
    if (numParts < 0 || numPoints < 0) {
        return "negative NumParts or NumPoints (" + std::to_string(numParts) + ", " + std::to_string(numPoints) + ")";
    }
    const std::size_t need =
        kPartsAt + 4 * static_cast<std::size_t>(numParts) + kPointBytes * static_cast<std::size_t>(numPoints);
    if (need > size) {
        return "NumParts " + std::to_string(numParts) + " and NumPoints " + std::to_string(numPoints) + " need " +
               number(need) + " bytes, the content has " + number(size);
    }
    if (numParts == 0 && numPoints > 0) return std::to_string(numPoints) + " points but no parts";
    // Safe to size by the count now that it is known to fit the content. Zero parts empties the
    // list left by the previous record and gives an empty geometry.
    parts_.resize(static_cast<std::size_t>(numParts));
    for (std::int32_t& start : parts_) start = reader.readInt32LE();
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const std::int32_t previous = i == 0 ? 0 : parts_[i - 1];
        // The first start must be 0 and the others must not fall, so the parts cover the points
        // without gaps and can be read straight through. With 10 points, starts 0, 4 pass and 0,
        // 7, 4 fail at part 2. Equal starts pass and make an empty part.
        if ((i == 0 && parts_[i] != 0) || parts_[i] < previous || parts_[i] > numPoints) {
            return "part " + number(i) + " starts at point " + std::to_string(parts_[i]) + " (previous start " +
                   std::to_string(previous) + ", " + std::to_string(numPoints) + " points)";
        }
    }
    return "";
}

std::string SHP::parsePolyline(ByteReader& reader, const Frame& frame, VQB& vqb) {
    std::int32_t numPoints = 0;
    if (std::string fault = readParts(reader, frame, numPoints); !fault.empty()) return fault;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        // A part ends where the next one starts, the last at numPoints: starts 0, 4 with 10 points
        // give [0, 4) and [4, 10).
        const std::int32_t end = i + 1 < parts_.size() ? parts_[i + 1] : numPoints;
        for (std::int32_t n = parts_[i]; n < end; ++n) {
            const double x = reader.readDoubleLE();
            vqb.addNewNode(x, reader.readDoubleLE());
        }
        vqb.endPolyline();
    }
    return "";
}

std::string SHP::parsePolygon(ByteReader& reader, const Frame& frame, VQB& vqb) {
    std::int32_t numPoints = 0;
    if (std::string fault = readParts(reader, frame, numPoints); !fault.empty()) return fault;
    rings_.clear();
    // Part starts count from the record's first point, spans from the buffer's first node. With
    // 100 nodes already there, starts 0, 4 and 10 points become [100, 104) and [104, 110). It must
    // be taken before nodes are added.
    const auto first = static_cast<std::size_t>(vqb.nodeCount);
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const std::int32_t end = i + 1 < parts_.size() ? parts_[i + 1] : numPoints;
        for (std::int32_t n = parts_[i]; n < end; ++n) {
            const double x = reader.readDoubleLE();
            vqb.addNewNode(x, reader.readDoubleLE());
        }
        rings_.emplace_back(first + static_cast<std::size_t>(parts_[i]), first + static_cast<std::size_t>(end));
    }
    // Called once all rings of the record are in the buffer, since the spans refer to nodes there.
    grouper_.group(vqb, rings_);
    return "";
}

}  // namespace vqmap
