/*
 * Holds the state the Google tile addresses draw on: versions set by construction, a rotating host
 * number and a random suffix.
 */
#include "vqmap/layers/google/GoogleLayer.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap {

GoogleLayer::GoogleLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options, LevelRange{0, 18}) {
    InitObject reader(options);
    rasterVersion = reader.getString("raster", rasterVersion).value_or(rasterVersion);
    vectorVersion = reader.getString("vector", vectorVersion).value_or(vectorVersion);
}

std::int32_t GoogleLayer::getCounter() {
    if (counter > 3) counter = 0;
    return counter++;
}

std::string GoogleLayer::getSuffix() {
    static constexpr std::string_view kWord = "Galileo";
    // With 7 letters, a draw of 0.5 gives 3.5, cut to 3: "Gal". The cap at 6 covers a draw of 1.
    const auto k = static_cast<std::size_t>(Scheduler::current().random() * static_cast<double>(kWord.size()));
    return std::string(kWord.substr(0, std::min(k, kWord.size() - 1)));
}

}  // namespace vqmap
