#pragma once

#include <cstdint>
#include <string>

#include "vqmap/layers/tiles/TileLayer.hpp"

namespace vqmap {

// Base of the Google tile sources (road, aerial and the fusion table layer), levels 0 to 18
// always. The tile versions and the host counter are shared by every Google layer: the options
// "raster" and "vector" of the last layer constructed with them decide the versions for all.
class GoogleLayer : public TileLayer {
public:
    static inline std::string rasterVersion = "111";
    static inline std::string vectorVersion = "177000000";

    // The next host number of all Google layers: 0, 1, 2, 3, 0, 1, ...
    static std::int32_t getCounter();
    // The first k characters of "Galileo", k uniform in 0..6 (never the whole word).
    static std::string getSuffix();

protected:
    GoogleLayer(std::string id, OptionRecord* options);

private:
    static inline std::int32_t counter = 0;
};

}  // namespace vqmap
