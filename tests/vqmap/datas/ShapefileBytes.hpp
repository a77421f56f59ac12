#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vqmap/platform/io/ByteReader.hpp"

namespace vqmap::test {

using Bytes = ByteReader::Bytes;
using Ring = std::vector<std::pair<double, double>>;

// Bytes written by hand, for the files ogr2ogr never writes.
class ByteWriter {
public:
    Bytes bytes;

    // The Shapefile format mixes byte orders: file code, file length and record headers have the
    // high byte first, the rest the low byte first. The cast to unsigned gives a negative number
    // its two's complement bytes, so -8 is written as FF FF FF F8.
    ByteWriter& int32BE(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
        return *this;
    }
    ByteWriter& int32LE(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift <= 24; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
        return *this;
    }
    ByteWriter& uint16LE(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    ByteWriter& uint8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    ByteWriter& doubleLE(double v) {
        std::uint64_t u = 0;
        // Copies the bit pattern without converting the value. The shifts then write the low byte
        // first, whatever order the machine uses.
        std::memcpy(&u, &v, sizeof u);
        for (int shift = 0; shift < 64; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
        return *this;
    }
    // The text in exactly width bytes, padded with pad.
    ByteWriter& text(const std::string& t, std::size_t width, char pad = ' ') {
        // A longer text is cut without a terminator: "abc" in width 2 is written as "ab".
        for (std::size_t i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(i < t.size() ? t[i] : pad));
        return *this;
    }
    ByteWriter& append(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

// A .shp file record by record. Record contents are written as the format says unless a test
// writes its own (content), so a fault sits exactly where the test puts it.
class ShpBuilder {
public:
    // The box goes into the header as given and is not worked out from the shapes added.
    explicit ShpBuilder(std::int32_t type, double minX = 0, double minY = 0, double maxX = 10, double maxY = 10)
        : type_(type), box_{minX, minY, maxX, maxY} {}

    // The length is counted in 16-bit words, so the content needs an even number of bytes: a
    // point's 20 bytes give 10.
    ShpBuilder& content(const Bytes& bytes) { return record(bytes, static_cast<std::int32_t>(bytes.size() / 2)); }
    // A record whose header claims `words` 16-bit words, whatever the content holds.
    ShpBuilder& record(const Bytes& bytes, std::int32_t words) {
        ByteWriter w;
        // Numbers stored in the file start at 1, while the reader's messages count records from 0.
        w.int32BE(++number_).int32BE(words).append(bytes);
        records_.append(w.bytes);
        return *this;
    }
    ShpBuilder& nullShape() { return content(ByteWriter().int32LE(0).bytes); }
    // The type is the record's own and may differ from the file's. Content is 20 bytes for type 1,
    // 36 for 11 and 28 for 21.
    ShpBuilder& point(double x, double y, std::int32_t type = 1) {
        ByteWriter w;
        w.int32LE(type).doubleLE(x).doubleLE(y);
        if (type == 11) w.doubleLE(99).doubleLE(-7);  // z and m
        if (type == 21) w.doubleLE(-7);
        return content(w.bytes);
    }
    ShpBuilder& multipoint(const Ring& points, std::int32_t type = 8) {
        ByteWriter w;
        // The record's box is fixed at 0 to 10, whatever the points are.
        w.int32LE(type).doubleLE(0).doubleLE(0).doubleLE(10).doubleLE(10).int32LE(
            static_cast<std::int32_t>(points.size()));
        for (const auto& [x, y] : points) w.doubleLE(x).doubleLE(y);
        return content(w.bytes);
    }
    // A polyline or polygon record; Z and M types get their ranges and arrays after the points.
    ShpBuilder& parts(const std::vector<Ring>& parts, std::int32_t type) { return content(partsContent(parts, type)); }

    // Gives the content without a record header, so a test can put it into a file of another type.
    static Bytes partsContent(const std::vector<Ring>& parts, std::int32_t type) {
        ByteWriter w;
        std::int32_t points = 0;
        // The total is stored ahead of the points, so it has to be summed first.
        for (const Ring& part : parts) points += static_cast<std::int32_t>(part.size());
        w.int32LE(type).doubleLE(0).doubleLE(0).doubleLE(10).doubleLE(10);
        w.int32LE(static_cast<std::int32_t>(parts.size())).int32LE(points);
        // Each part is stored as the index of its first point: two rings of 5 nodes give the
        // starts 0 and 5, with 10 points in all.
        std::int32_t start = 0;
        for (const Ring& part : parts) {
            w.int32LE(start);
            start += static_cast<std::int32_t>(part.size());
        }
        for (const Ring& part : parts) {
            for (const auto& [x, y] : part) w.doubleLE(x).doubleLE(y);
        }
        // A Z type carries measures as well, so z implies m, and the z block comes before the m
        // block.
        const bool z = type == 13 || type == 15, m = z || type == 23 || type == 25;
        if (z) {
            w.doubleLE(1).doubleLE(2);
            for (std::int32_t i = 0; i < points; ++i) w.doubleLE(1e300);  // garbage if read as a header
        }
        if (m) {
            w.doubleLE(-1).doubleLE(-1);
            for (std::int32_t i = 0; i < points; ++i) w.doubleLE(-1);
        }
        return w.bytes;
    }

    Bytes build() const {
        ByteWriter w;
        w.int32BE(9994);
        for (int i = 0; i < 5; ++i) w.int32BE(0);
        // The stored length is the true one, in words, even when a record lies about its own: with
        // one point it is (100 + 28) / 2 = 64.
        w.int32BE(static_cast<std::int32_t>((100 + records_.bytes.size()) / 2)).int32LE(1000).int32LE(type_);
        for (const double v : box_) w.doubleLE(v);
        // The empty z and m ranges fill the header up to its 100 bytes.
        for (int i = 0; i < 4; ++i) w.doubleLE(0);
        return w.append(records_.bytes).bytes;
    }
    std::shared_ptr<const Bytes> shared() const { return std::make_shared<const Bytes>(build()); }

private:
    std::int32_t type_;
    double box_[4];
    std::int32_t number_ = 0;
    ByteWriter records_;
};

// A .dbf table: fields, then records of texts written as they are (padded or cut to width).
class DbfBuilder {
public:
    struct Field {
        std::string name;
        char type;
        std::uint8_t length;
        std::uint8_t decimals = 0;
    };

    explicit DbfBuilder(std::vector<Field> fields) : fields_(std::move(fields)) {}

    // Missing values are filled with blanks in build(), and values beyond the last field are
    // ignored.
    DbfBuilder& record(const std::vector<std::string>& values) {
        records_.push_back(values);
        return *this;
    }
    // Header values other than the true ones.
    DbfBuilder& claimRecords(std::uint32_t count) {
        // Changes only what the header says; the records are still laid out by their true number
        // and size.
        claimedRecords_ = count;
        return *this;
    }
    DbfBuilder& claimRecordSize(std::uint16_t size) {
        claimedRecordSize_ = size;
        return *this;
    }
    DbfBuilder& claimHeaderSize(std::uint16_t size) {
        claimedHeaderSize_ = size;
        return *this;
    }

    std::uint16_t recordSize() const {
        // Begins with 1 for the deletion mark ahead of each record: fields of 10 and 5 give 16.
        // The sum must fit 16 bits.
        std::uint16_t size = 1;
        for (const Field& f : fields_) size = static_cast<std::uint16_t>(size + f.length);
        return size;
    }
    Bytes build() const {
        ByteWriter w;
        // 32 bytes, 32 more for each field and the closing 0x0D: two fields give 97.
        const auto headerSize = static_cast<std::uint16_t>(32 + 32 * fields_.size() + 1);
        w.uint8(3).uint8(124).uint8(1).uint8(1);
        w.int32LE(static_cast<std::int32_t>(claimedRecords_.value_or(static_cast<std::uint32_t>(records_.size()))));
        w.uint16LE(claimedHeaderSize_.value_or(headerSize)).uint16LE(claimedRecordSize_.value_or(recordSize()));
        // Fills the fixed part, of which 12 bytes are written so far, up to 32.
        w.text("", 20, '\0');
        for (const Field& f : fields_) {
            // A field entry is 11 + 1 + 4 + 1 + 1 + 14 = 32 bytes.
            w.text(f.name, 11, '\0').uint8(static_cast<std::uint8_t>(f.type)).int32LE(0);
            w.uint8(f.length).uint8(f.decimals).text("", 14, '\0');
        }
        w.uint8(0x0D);
        for (const auto& values : records_) {
            // A blank marks the record as not deleted.
            w.uint8(' ');
            for (std::size_t i = 0; i < fields_.size(); ++i)
                w.text(i < values.size() ? values[i] : "", fields_[i].length);
        }
        // The end-of-file mark, which belongs to no record.
        w.uint8(0x1A);
        return w.bytes;
    }
    std::shared_ptr<const Bytes> shared() const { return std::make_shared<const Bytes>(build()); }

private:
    std::vector<Field> fields_;
    std::vector<std::vector<std::string>> records_;
    std::optional<std::uint32_t> claimedRecords_;
    std::optional<std::uint16_t> claimedRecordSize_;
    std::optional<std::uint16_t> claimedHeaderSize_;
};

}  // namespace vqmap::test
