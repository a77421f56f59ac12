/*
 * Serialises records of multi-part rings into three byte buffers held in memory, each saved in one
 * go. Record contents are built first, because the .shp header needs the total length and the
 * overall bounds, both known only after the last record. The same pass notes each record's offset
 * and length, from which the .shx index is then made. The .dbf table depends on the record count
 * alone, and its rows match the shapes by position.
 */
#include "ShapefileWriter.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

namespace vqmap_bench {

namespace {

class Out {
public:
    std::vector<std::uint8_t> bytes;

    void int32BE(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    void int32LE(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift <= 24; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    void int16LE(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    // Copies the bit pattern into an integer so that the shifts fix the byte order whatever the
    // host's own is.
    void doubleLE(double v) {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        for (int shift = 0; shift < 64; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    void save(const std::string& path) const {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// Starts inside out, so the first point added sets both corners. A box that got no points changes
// nothing when merged into another.
struct Box {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
    void add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

// Appends exactly 100 bytes, so it must run before anything else goes into the buffer. The length
// is the whole file's in bytes, header included, and is stored in 16-bit words.
void header(Out& out, std::size_t length, std::int32_t type, const Box& box) {
    out.int32BE(9994);
    for (int i = 0; i < 5; ++i) out.int32BE(0);
    out.int32BE(static_cast<std::int32_t>(length / 2));
    out.int32LE(1000);
    out.int32LE(type);
    for (const double v : {box.minX, box.minY, box.maxX, box.maxY, 0.0, 0.0, 0.0, 0.0}) out.doubleLE(v);
}

void writeTable(const std::string& path, std::size_t records) {
    Out dbf;
    dbf.bytes = {3, 124, 1, 1};
    dbf.int32LE(static_cast<std::int32_t>(records));
    // Header size: 32 fixed bytes, one 32-byte field descriptor and the 0x0D terminator. A row is
    // a flag byte plus ten characters.
    dbf.int16LE(32 + 32 + 1);
    dbf.int16LE(1 + 10);
    dbf.bytes.resize(32, 0);
    const char name[11] = "id";
    dbf.bytes.insert(dbf.bytes.end(), name, name + 11);
    dbf.bytes.push_back('N');
    dbf.bytes.resize(dbf.bytes.size() + 4, 0);
    dbf.bytes.push_back(10);
    dbf.bytes.push_back(0);
    dbf.bytes.resize(dbf.bytes.size() + 14, 0);
    dbf.bytes.push_back(0x0D);
    for (std::size_t r = 0; r < records; ++r) {
        std::string value = std::to_string(r);
        // Right-aligns the number in its ten characters: row 7 becomes nine spaces and "7".
        value.insert(0, 10 - value.size(), ' ');
        dbf.bytes.push_back(' ');
        dbf.bytes.insert(dbf.bytes.end(), value.begin(), value.end());
    }
    dbf.bytes.push_back(0x1A);
    dbf.save(path);
}

}  // namespace

void ShapefileWriter::write(const std::string& base, std::int32_t type, const std::vector<std::vector<Ring>>& records) {
    Out content, index;
    Box all;
    std::vector<std::pair<std::size_t, std::size_t>> entries;  // offset, content length, bytes
    for (std::size_t r = 0; r < records.size(); ++r) {
        Box box;
        std::int32_t points = 0;
        for (const Ring& part : records[r]) {
            for (const auto& [x, y] : part) box.add(x, y);
            points += static_cast<std::int32_t>(part.size());
        }
        const auto parts = static_cast<std::int32_t>(records[r].size());
        // Excludes the 8-byte record header. One part of 5 points gives 44 + 4 + 80 = 128 bytes,
        // stored as 64 words.
        const std::size_t length = 44 + 4 * static_cast<std::size_t>(parts) + 16 * static_cast<std::size_t>(points);
        // Taken before the record is appended; the 100 stands for the file header, which is not in
        // this buffer.
        entries.emplace_back(100 + content.bytes.size(), length);
        content.int32BE(static_cast<std::int32_t>(r + 1));
        content.int32BE(static_cast<std::int32_t>(length / 2));
        content.int32LE(type);
        for (const double v : {box.minX, box.minY, box.maxX, box.maxY}) content.doubleLE(v);
        content.int32LE(parts);
        content.int32LE(points);
        // Part starts count points, not bytes: parts of 5 and 4 points give 0 and 5.
        std::int32_t start = 0;
        for (const Ring& part : records[r]) {
            content.int32LE(start);
            start += static_cast<std::int32_t>(part.size());
        }
        for (const Ring& part : records[r]) {
            for (const auto& [x, y] : part) {
                content.doubleLE(x);
                content.doubleLE(y);
            }
        }
        all.minX = std::min(all.minX, box.minX);
        all.minY = std::min(all.minY, box.minY);
        all.maxX = std::max(all.maxX, box.maxX);
        all.maxY = std::max(all.maxY, box.maxY);
    }
    Out shp;
    header(shp, 100 + content.bytes.size(), type, all);
    shp.bytes.insert(shp.bytes.end(), content.bytes.begin(), content.bytes.end());
    shp.save(base + ".shp");
    header(index, 100 + 8 * entries.size(), type, all);
    for (const auto& [offset, length] : entries) {
        index.int32BE(static_cast<std::int32_t>(offset / 2));
        index.int32BE(static_cast<std::int32_t>(length / 2));
    }
    index.save(base + ".shx");

    writeTable(base + ".dbf", records.size());
}

}  // namespace vqmap_bench
