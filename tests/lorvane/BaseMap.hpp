#pragma once

#include <gtest/gtest.h>

#include <string>

namespace lorvane::test {

// The map under the app: the raster tiles or the embedded vector pack with the installed style.
// Tests whose outcome may hang on the base map run over both, named ".../Raster" and ".../Vector".
enum class BaseMap { Raster, Vector };

inline std::string baseMapName(const ::testing::TestParamInfo<BaseMap>& info) {
    return info.param == BaseMap::Raster ? "Raster" : "Vector";
}

}  // namespace lorvane::test
