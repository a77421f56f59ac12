#pragma once

#include <zlib.h>

#include <cstdint>
#include <protozero/pbf_writer.hpp>
#include <string>
#include <vector>

namespace vqmap::test {

constexpr std::uint32_t kLandArgb = 0xFF00AA00;
// A style that fills the "land" layer in kLandArgb, with one property it does not know.
inline const char* landStyle() {
    return R"({"version": 8, "sources": {"s": {"type": "vector", "maxzoom": 2}}, "layers": [
        {"id": "land", "type": "fill", "source": "s", "source-layer": "land",
         "paint": {"fill-color": "#00aa00", "fill-pattern": "stripes"}}]})";
}

// One vector tile (extent 4096) whose layer "land" holds one polygon: the band of the tile from
// x = left to x = right, top to bottom. Encoded as the format writes it.
inline std::string landTile(std::int32_t left = 0, std::int32_t right = 4096) {
    const auto zigzag = [](std::int32_t v) { return static_cast<std::uint32_t>((v << 1) ^ (v >> 31)); };
    std::string layer;
    {
        protozero::pbf_writer writer(layer);
        writer.add_uint32(15, 2);
        writer.add_string(1, "land");
        std::string feature;
        {
            protozero::pbf_writer f(feature);
            f.add_uint64(1, 1);
            f.add_enum(3, 3);  // polygon
            const std::vector<std::uint32_t> geometry = {
                9, zigzag(left), 0, 3 << 3 | 2, zigzag(right - left), 0, 0, zigzag(4096), zigzag(left - right), 0, 15};
            f.add_packed_uint32(4, geometry.begin(), geometry.end());
        }
        writer.add_message(2, feature);
        writer.add_uint32(5, 4096);
    }
    std::string tile;
    protozero::pbf_writer(tile).add_message(3, layer);
    return tile;
}

// The bytes gzip-compressed, as .mbtiles files and servers hold vector tiles.
inline std::string gzipped(const std::string& data) {
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, static_cast<uLong>(data.size())) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

}  // namespace vqmap::test
