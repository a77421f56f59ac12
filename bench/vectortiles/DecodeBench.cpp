// Decoding every real-world tile of the vector tile fixture package (the compressed ones
// inflated as part of it), each side building its own features with geometry and properties.
// vqmap: MvtDecoder::decode. GDAL, doing the same work: its MVT driver opening each tile from
// memory (/vsimem/, named z-x-y so it knows the cell; unclipped) and OGR_L_GetNextFeature over
// every layer.
// Best of kRuns, the two sides taking turns, in one process over the same bytes in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Seconds.hpp"
#include "vqmap/vectortiles/MvtDecoder.hpp"

#ifdef VQMAP_HAVE_GDAL
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#endif

namespace vqmap_bench {

namespace {

constexpr int kRuns = 5;

struct TileFile {
    std::string name;  // z-x-y.mvt or .mvt.gz
    std::vector<std::uint8_t> bytes;
};

const std::vector<TileFile>& tiles() {
    static const std::vector<TileFile> all = [] {
        std::vector<TileFile> found;
        const std::filesystem::path root = std::filesystem::path(VQMAP_MVT_FIXTURES) / "real-world";
        if (!std::filesystem::is_directory(root)) return found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".mvt" && extension != ".gz")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            found.push_back({entry.path().parent_path().filename().string() + "-" + entry.path().filename().string(),
                             {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
        }
        return found;
    }();
    return all;
}

// Features decoded, for checking that both sides read everything.
std::int64_t decodeVqmap() {
    const vqmap::MvtDecoder decoder;
    std::int64_t features = 0;
    for (const TileFile& tile : tiles()) {
        const vqmap::MvtDecodeResult result = decoder.decode(tile.bytes);
        if (!result.ok()) return -1;
        for (const auto& layer : result.tile->layers) features += static_cast<std::int64_t>(layer.featureCount());
    }
    return features;
}

#ifdef VQMAP_HAVE_GDAL
// The tiles as /vsimem/ files named as the fixture package names them (GDAL reads z-x-y from it).
class GdalTiles {
public:
    GdalTiles() {
        GDALAllRegister();
        for (const TileFile& tile : tiles()) {
            const std::string cell = tile.name.substr(tile.name.find('-') + 1);
            const std::string path = "/vsimem/vqmap-bench/" + tile.name.substr(0, tile.name.find('-')) + "/" + cell;
            VSIFCloseL(VSIFileFromMemBuffer(path.c_str(), const_cast<GByte*>(tile.bytes.data()),
                                            static_cast<vsi_l_offset>(tile.bytes.size()), FALSE));
            paths_.push_back(path);
        }
    }
    ~GdalTiles() {
        for (const std::string& path : paths_) VSIUnlink(path.c_str());
    }
    GdalTiles(const GdalTiles&) = delete;
    GdalTiles& operator=(const GdalTiles&) = delete;

    std::int64_t decode() const {
        const char* drivers[] = {"MVT", nullptr};
        // Unclipped, as ours: clipping would drop features lying in the tile's buffer only.
        const char* options[] = {"CLIP=NO", nullptr};
        std::int64_t features = 0;
        for (const std::string& path : paths_) {
            GDALDatasetH dataset =
                GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, options, nullptr);
            if (!dataset) return -1;
            for (int i = 0, n = GDALDatasetGetLayerCount(dataset); i < n; ++i) {
                OGRLayerH layer = GDALDatasetGetLayer(dataset, i);
                OGR_L_ResetReading(layer);
                for (OGRFeatureH feature; (feature = OGR_L_GetNextFeature(layer)) != nullptr; ++features) {
                    OGR_F_Destroy(feature);
                }
            }
            GDALClose(dataset);
        }
        return features;
    }

private:
    std::vector<std::string> paths_;
};
#endif

using vqmap::bench::seconds;

void BM_MvtDecoder(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(decodeVqmap());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tiles().size()));
}
BENCHMARK(BM_MvtDecoder)->Unit(benchmark::kMillisecond);

#ifdef VQMAP_HAVE_GDAL
void BM_GdalMvtReader(benchmark::State& state) {
    const GdalTiles peer;
    for (auto _ : state) benchmark::DoNotOptimize(peer.decode());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tiles().size()));
}
BENCHMARK(BM_GdalMvtReader)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

bool printDecodeTable() {
    if (tiles().empty()) {
        std::printf("No real-world tiles at %s/real-world (scripts/install-deps fetches the fixture package)\n",
                    VQMAP_MVT_FIXTURES);
        return false;
    }
    std::size_t bytes = 0;
    for (const TileFile& tile : tiles()) bytes += tile.bytes.size();
    std::printf("Decode %zu real-world vector tiles (%.1f MB), every feature built; best of %d\n", tiles().size(),
                static_cast<double>(bytes) / 1e6, kRuns);
    double mine = 1e30;
    std::int64_t mineCount = 0;
#ifdef VQMAP_HAVE_GDAL
    const GdalTiles peer;
    double theirs = 1e30;
    std::int64_t theirCount = 0;
    for (int run = 0; run < kRuns; ++run) {
        mine = std::min(mine, seconds(decodeVqmap, mineCount));
        theirs = std::min(theirs, seconds([&] { return peer.decode(); }, theirCount));
    }
    std::printf("  vqmap MvtDecoder          %8.1f ms  (%lld features)\n", mine * 1e3,
                static_cast<long long>(mineCount));
    std::printf("  GDAL MVT reader           %8.1f ms  (%lld features)\n", theirs * 1e3,
                static_cast<long long>(theirCount));
    std::printf("  ratio GDAL / vqmap        %8.2fx  (goal >= 5)\n", theirs / mine);
#else
    for (int run = 0; run < kRuns; ++run) mine = std::min(mine, seconds(decodeVqmap, mineCount));
    std::printf("  vqmap MvtDecoder          %8.1f ms  (%lld features); GDAL not built in\n", mine * 1e3,
                static_cast<long long>(mineCount));
#endif
    std::fflush(stdout);
    return true;
}

}  // namespace vqmap_bench
