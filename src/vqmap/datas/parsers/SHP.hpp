#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/core/Extent.hpp"
#include "vqmap/datas/parsers/DataFileError.hpp"
#include "vqmap/datas/parsers/ReadWarnings.hpp"
#include "vqmap/datas/parsers/RingGrouper.hpp"
#include "vqmap/drawing/VQBType.hpp"
#include "vqmap/platform/io/ByteReader.hpp"

namespace vqmap {

class VQB;

// The main file of a Shapefile. A 100-byte header (file code 9994 and the length in 16-bit
// words big-endian at 0 and 24; shape type and the box Xmin, Ymin, Xmax, Ymax little-endian at
// 32 and 36), then records: an 8-byte big-endian header (number, content length in 16-bit
// words) and little-endian content that starts with the record's own shape type.
//
// Every record gives exactly one geometry of the buffer, so geometry i stays row i of the
// attribute table:
// - content is read by the file's shape type; a Z or M type is read as its 2D kind, the Z and M
//   arrays after the points passed over by the content length;
// - a null shape gives an empty geometry;
// - a record whose content does not hold together (a count beyond its content length, a part
//   start out of order or past its points, a shape type of another kind) gives an empty
//   geometry and a warning naming the file, the record and its byte offset;
// - a record whose frame breaks (its header or content past the end of the file, a negative
//   length) ends the reading with a DataFileError: no later record can be found.
// Polygon rings are sorted into faces by RingGrouper.
//
// The header is read when the reader is made; the whole file is held in memory only while open.
class SHP {
public:
    static constexpr std::int32_t SHAPE_NULL = 0;
    static constexpr std::int32_t SHAPE_POINT = 1;
    static constexpr std::int32_t SHAPE_POLYLINE = 3;
    static constexpr std::int32_t SHAPE_POLYGON = 5;
    static constexpr std::int32_t SHAPE_MULTIPOINT = 8;
    static constexpr std::int32_t SHAPE_POINTZ = 11;
    static constexpr std::int32_t SHAPE_POLYLINEZ = 13;
    static constexpr std::int32_t SHAPE_POLYGONZ = 15;
    static constexpr std::int32_t SHAPE_MULTIPOINTZ = 18;
    static constexpr std::int32_t SHAPE_POINTM = 21;
    static constexpr std::int32_t SHAPE_POLYLINEM = 23;
    static constexpr std::int32_t SHAPE_POLYGONM = 25;
    static constexpr std::int32_t SHAPE_MULTIPOINTM = 28;
    static constexpr std::int32_t SHAPE_MULTIPATCH = 31;
    static constexpr std::int32_t HEADER_SIZE = 100;
    static constexpr std::int32_t FILE_CODE = 9994;

    // A file that is missing leaves shape type 0 and no extent.
    explicit SHP(const std::filesystem::path& path);
    // A reader over bytes in memory; name stands for the file in messages.
    SHP(std::string name, std::shared_ptr<const ByteReader::Bytes> bytes);

    // Loads the file for reading; one that cannot be read leaves the reader closed, the reason
    // kept for getVQB. An open reader stays as it is.
    void open();
    // Drops the bytes.
    void close();
    bool isOpen() const { return stream_.has_value(); }

    // POINT for point and multipoint types, POLYLINE and POLYGON for theirs (Z and M included);
    // POINT for any other.
    VQBType getType() const;
    std::int32_t getShapeType() const { return type_; }
    // The header's box; nothing when the file is missing or its header cannot be read.
    const std::optional<Extent>& getExtent() const { return extent_; }
    const std::string& getName() const { return name_; }
    bool exists() const { return exists_; }

    // A new buffer of getType() with one geometry per record. Throws DataFileError when the
    // file is missing or not open, its header cannot be read, or a record's frame breaks.
    // Warnings of the reading replace those of the last one.
    std::shared_ptr<VQB> getVQB();
    // The records one by one, as getVQB reads them, without holding the file: each in a buffer
    // of getType() holding that one geometry, handed to visit(index, buffer) and reused for the
    // next. Memory is one record's; the reader needs not be open. Warnings and failures as getVQB
    // (records before a broken frame have been visited).
    void scan(const std::function<void(std::size_t index, const VQB& record)>& visit);
    const ReadWarnings& getWarnings() const { return warnings_; }

    // ESRI's name of a shape type ("PolygonZ"), or "unknown (42)".
    static std::string shapeTypeName(std::int32_t type);
    // The 2D kind of a Z or M type (15 gives 5); any other type as it is.
    static std::int32_t baseType(std::int32_t type);

private:
    struct Frame {
        std::size_t offset;  // of the record header
        std::size_t begin;   // content [begin, end)
        std::size_t end;
        std::size_t ordinal;  // 0-based: the geometry index
    };

    void readHeader(ByteReader& reader);
    // The record at offset, or nothing at the end of the file; throws when its frame breaks.
    std::optional<Frame> frameAt(ByteReader& reader, std::size_t offset, std::size_t ordinal);
    // The frame of a record whose header at offset holds that content length in 16-bit words,
    // in a file of length bytes; throws when it breaks.
    Frame checkFrame(std::size_t offset, std::int32_t words, std::size_t length, std::size_t ordinal) const;
    // One record's content into vqb and its geometry ended; a warning when it was skipped.
    void readRecord(ByteReader& reader, const Frame& frame, VQB& vqb);
    // Sizes the buffer's lists from the record headers, so they are allocated once.
    void reserve(ByteReader& reader, VQB& vqb);
    void parseRecords(ByteReader& reader, VQB& vqb);
    // Reads one record's content into the buffer without ending the geometry; an empty text when
    // it was read, else why it was skipped (nothing was added then).
    std::string parseRecord(ByteReader& reader, const Frame& frame, VQB& vqb);
    std::string parsePoint(ByteReader& reader, const Frame& frame, VQB& vqb);
    std::string parseMultiPoint(ByteReader& reader, const Frame& frame, VQB& vqb);
    std::string parsePolyline(ByteReader& reader, const Frame& frame, VQB& vqb);
    std::string parsePolygon(ByteReader& reader, const Frame& frame, VQB& vqb);
    // NumParts, NumPoints and the part starts (into parts_) of a polyline or polygon record.
    std::string readParts(ByteReader& reader, const Frame& frame, std::int32_t& numPoints);

    std::string name_;
    std::filesystem::path path_;                       // empty for a reader over memory
    std::shared_ptr<const ByteReader::Bytes> memory_;  // the bytes of a reader over memory
    bool exists_ = false;
    std::optional<ByteReader> stream_;
    std::int32_t type_ = SHAPE_NULL;
    std::optional<Extent> extent_;
    std::optional<DataFileError> headerError_;
    std::optional<DataFileError> openError_;
    ReadWarnings warnings_;
    std::vector<std::int32_t> parts_;  // part starts of the record being read
    std::vector<RingGrouper::Span> rings_;
    RingGrouper grouper_;
};

}  // namespace vqmap
