// Opening a Shapefile of 100 000 polygons (generated at start, EPSG:4326 around Taipei, 9 nodes
// each, one in ten with a hole): read every record, convert it to the map's Web Mercator and
// index it. vqmap: ShpProvider::open. GDAL/OGR, doing the same work: the feature loop
// (OGR_L_GetNextFeature, attribute fields ignored), OGR_G_Transform through an
// OGRCoordinateTransformation to EPSG:3857, each envelope into a CPLQuadTree, the geometries kept
// as the provider keeps its buffer. Best of kRuns, the two sides taking turns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchData.hpp"
#include "support/Seconds.hpp"
#include "vqmap/datas/ShpProvider.hpp"

#ifdef VQMAP_HAVE_GDAL
#include <cpl_quad_tree.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#endif

namespace vqmap_bench {

namespace {

// With kNodes, gives 100000 * 9 + 100000 / 10 * 5 = 950000 nodes, the figure the table's heading
// prints through BenchData::nodeCount.
constexpr std::size_t kPolygons = 100000;
constexpr std::size_t kNodes = 9;
constexpr int kRuns = 5;

// The static is initialised on the first call, which has the file made; later calls only return
// the stored path.
const std::string& polygonFile() {
    static const std::string base = BenchData::polygons("polygons100k", kPolygons, kNodes) + ".shp";
    return base;
}

// Geometries opened, for checking that both sides read everything.
std::int64_t openVqmap(const std::string& path) {
    vqmap::ShpProvider provider(path, "EPSG:4326");
    if (!provider.open("EPSG:900913")) return -1;
    return provider.getFeatureCount();
}

#ifdef VQMAP_HAVE_GDAL
// Owns the spatial references and the transformation, built once in the constructor so that
// repeated open calls measure the reading and not this set-up.
class OgrPeer {
public:
    OgrPeer() {
        // GDALOpenEx finds no driver for the file until the drivers are registered.
        GDALAllRegister();
        source_ = OSRNewSpatialReference(nullptr);
        target_ = OSRNewSpatialReference(nullptr);
        OSRImportFromEPSG(source_, 4326);
        OSRImportFromEPSG(target_, 3857);
        // By the authority's definition EPSG:4326 puts latitude first, while a Shapefile stores x
        // as longitude. Without the traditional order the transformation would take the two
        // swapped.
        OSRSetAxisMappingStrategy(source_, OAMS_TRADITIONAL_GIS_ORDER);
        OSRSetAxisMappingStrategy(target_, OAMS_TRADITIONAL_GIS_ORDER);
        transform_ = OCTNewCoordinateTransformation(source_, target_);
    }
    ~OgrPeer() {
        OCTDestroyCoordinateTransformation(transform_);
        OSRDestroySpatialReference(source_);
        OSRDestroySpatialReference(target_);
    }
    // A copy would hold the same raw handles and destroy them a second time.
    OgrPeer(const OgrPeer&) = delete;
    OgrPeer& operator=(const OgrPeer&) = delete;

    std::int64_t open(const std::string& path) const {
        GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
        if (!dataset || !transform_) return -1;
        OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
        // GDAL reads this list up to the null pointer, so the terminator must stay last.
        const char* ignored[] = {"id", nullptr};
        OGR_L_SetIgnoredFields(layer, ignored);
        // Web Mercator reaches about 20037508 m either side of zero, so 2.1e7 encloses every box
        // with a little to spare.
        CPLRectObj world{-2.1e7, -2.1e7, 2.1e7, 2.1e7};
        // No bounds callback is needed, since each insertion below passes its own box.
        CPLQuadTree* tree = CPLQuadTreeCreate(&world, nullptr);
        std::vector<OGRGeometryH> geometries;
        OGR_L_ResetReading(layer);
        for (OGRFeatureH feature; (feature = OGR_L_GetNextFeature(layer)) != nullptr;) {
            // Stealing hands the geometry to this function, so it outlives the feature destroyed
            // next and has to be freed by the loop at the end.
            OGRGeometryH geometry = OGR_F_StealGeometry(feature);
            OGR_F_Destroy(feature);
            OGR_G_Transform(geometry, transform_);
            OGREnvelope envelope;
            OGR_G_GetEnvelope(geometry, &envelope);
            const CPLRectObj box{envelope.MinX, envelope.MinY, envelope.MaxX, envelope.MaxY};
            // The tree gets a number in place of a pointer: the position in geometries plus one,
            // so the first is 1 and none is null. It must be inserted before push_back changes the
            // size.
            CPLQuadTreeInsertWithBounds(tree, reinterpret_cast<void*>(geometries.size() + 1), &box);
            geometries.push_back(geometry);
        }
        const auto count = static_cast<std::int64_t>(geometries.size());
        // The tree never owned the geometries, so they are destroyed separately.
        CPLQuadTreeDestroy(tree);
        for (OGRGeometryH geometry : geometries) OGR_G_DestroyGeometry(geometry);
        GDALClose(dataset);
        return count;
    }

private:
    // transform_ stays null if GDAL cannot build the transformation, and open then answers -1.
    OGRSpatialReferenceH source_ = nullptr;
    OGRSpatialReferenceH target_ = nullptr;
    OGRCoordinateTransformationH transform_ = nullptr;
};
#endif

using vqmap::bench::seconds;

void BM_ShpProviderOpen(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(openVqmap(polygonFile()));
    // Counts polygons, not files, so the reported rate is polygons per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPolygons));
}
BENCHMARK(BM_ShpProviderOpen)->Unit(benchmark::kMillisecond);

#ifdef VQMAP_HAVE_GDAL
void BM_OgrFeatureLoop(benchmark::State& state) {
    // Built ahead of the loop, which keeps driver registration and the transformation's creation
    // out of the timing.
    const OgrPeer peer;
    for (auto _ : state) benchmark::DoNotOptimize(peer.open(polygonFile()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPolygons));
}
BENCHMARK(BM_OgrFeatureLoop)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

void printOpenTable() {
    // Fetched before any run, so making the file is not part of the first measurement.
    const std::string& path = polygonFile();
    std::printf("Open %zu polygons (%zu nodes): read, convert EPSG:4326 -> Web Mercator, index; best of %d\n",
                kPolygons, BenchData::nodeCount(kPolygons, kNodes), kRuns);
    // Larger than any real time in seconds, so the first run always replaces it.
    double mine = 1e30;
    std::int64_t mineCount = 0;
#ifdef VQMAP_HAVE_GDAL
    const OgrPeer peer;
    double theirs = 1e30;
    std::int64_t theirCount = 0;
    // Alternating within one loop spreads a slow spell of the machine over both sides instead of
    // charging it to one.
    for (int run = 0; run < kRuns; ++run) {
        mine = std::min(mine, seconds([&] { return openVqmap(path); }, mineCount));
        theirs = std::min(theirs, seconds([&] { return peer.open(path); }, theirCount));
    }
    std::printf("  vqmap ShpProvider::open   %8.1f ms  (%lld features)\n", mine * 1e3,
                static_cast<long long>(mineCount));
    std::printf("  GDAL/OGR feature loop     %8.1f ms  (%lld features)\n", theirs * 1e3,
                static_cast<long long>(theirCount));
    // Above 1 means vqmap is faster: 400 ms against 160 ms would print 2.50x.
    std::printf("  ratio OGR / vqmap         %8.2fx  (goal >= 2)\n", theirs / mine);
#else
    for (int run = 0; run < kRuns; ++run) mine = std::min(mine, seconds([&] { return openVqmap(path); }, mineCount));
    std::printf("  vqmap ShpProvider::open   %8.1f ms  (%lld features); GDAL not built in\n", mine * 1e3,
                static_cast<long long>(mineCount));
#endif
    std::fflush(stdout);
}

}  // namespace vqmap_bench
