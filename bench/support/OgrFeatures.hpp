#pragma once

#ifdef VQMAP_HAVE_GDAL
#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_api.h>

#include <cstddef>
#include <filesystem>

namespace vqmap::bench {

// The peer's side of "open a file and read every feature": GDAL/OGR opens the file with the one
// driver and fetches every feature of every layer with its geometry's envelope. The feature count.
inline std::size_t readWithOgr(const std::filesystem::path& path, const char* driver) {
    const char* drivers[] = {driver, nullptr};
    GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!dataset) return 0;
    std::size_t count = 0;
    OGREnvelope envelope{};
    for (int i = 0; i < GDALDatasetGetLayerCount(dataset); ++i) {
        OGRLayerH layer = GDALDatasetGetLayer(dataset, i);
        OGR_L_ResetReading(layer);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) OGR_G_GetEnvelope(geometry, &envelope);
            ++count;
            OGR_F_Destroy(feature);
        }
    }
    GDALClose(dataset);
    benchmark::DoNotOptimize(envelope);
    return count;
}

}  // namespace vqmap::bench
#endif
