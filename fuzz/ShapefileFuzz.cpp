// The Shapefile triplet's readers over bytes from the fuzzer: the first byte picks the reader
// (main file, index file, attribute table with or without a Big5 code page), the rest is the file.
// Reading may fail only with DataFileError; what is read must hold together: every geometry of the
// buffer answers its box and copy, every record of the table comes back as a table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/DBF.hpp"
#include "vqmap/datas/parsers/DataFileError.hpp"
#include "vqmap/datas/parsers/SHP.hpp"
#include "vqmap/datas/parsers/SHX.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/geometries/Geometry.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void readMain(const std::shared_ptr<const vqmap::ByteReader::Bytes>& bytes) {
    vqmap::SHP shp("fuzz.shp", bytes);
    shp.open();
    try {
        const std::shared_ptr<vqmap::VQB> buffer = shp.getVQB();
        require(buffer != nullptr && buffer->geomCount >= 0);
        for (std::int32_t i = 0; i < buffer->geomCount; ++i) {
            vqmap::Extent box;
            buffer->getExtentAt(i, box);
            require(buffer->getGeometryAt(i) != nullptr);
        }
    } catch (const vqmap::DataFileError& error) {
        require(error.getFile() == "fuzz.shp");
    }
}

void readIndex(const std::shared_ptr<const vqmap::ByteReader::Bytes>& bytes) {
    vqmap::SHX shx("fuzz.shx", bytes);
    shx.open();
}

void readTable(const std::shared_ptr<const vqmap::ByteReader::Bytes>& bytes, bool big5) {
    vqmap::DBF dbf("fuzz.dbf", bytes, big5 ? std::optional<std::string>("BIG5") : std::nullopt);
    dbf.open();
    require(dbf.getRecordCount() >= 0);
    const std::int32_t shown = std::min<std::int32_t>(dbf.getRecordCount(), 64);
    for (std::int32_t i = -1; i <= shown; ++i) {
        require(dbf.getRecordAt(i) != nullptr);
        dbf.getRawRecordAt(i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto bytes = std::make_shared<const vqmap::ByteReader::Bytes>(data + 1, data + size);
    switch (data[0] % 4) {
        case 0:
            readMain(bytes);
            break;
        case 1:
            readIndex(bytes);
            break;
        default:
            readTable(bytes, data[0] % 4 == 3);
            break;
    }
    return 0;
}
