#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vqmap/layers/tiles/TileLayer.hpp"

namespace vqmap {

// A GeoWebCache directory layout, rows from the bottom:
// {prefix}{zz}/{hx}_{hy}/{x}_{y}.{extension} with prefix url/{layers}/{srs}_ (":" written "_"),
// hx = x / half and hy = y / half, half = 2^(floor(z / 2) + 1); the directory numbers are padded
// to the digits of half and the file numbers to twice that.
// Options "url" (""), "layers" (""), "extension" ("jpeg").
class GeoWebCacheLayer : public TileLayer {
public:
    GeoWebCacheLayer(std::string id, OptionRecord* options);

    // The base, then the prefix from the options and the space's reference-system code.
    void initialize(std::shared_ptr<Space> space) override;
    std::string getTileUrl(const Cell& cell) override;
    // Recomputes half, digits and doubleDigits for level z.
    void updateVariables(std::int32_t z);
    static std::string zeroPad(double number, int width);

    const std::string& getPrefix() const { return prefix_; }
    std::int64_t getHalf() const { return half_; }
    std::int32_t getDigits() const { return digits_; }

private:
    std::string url_;
    std::string layers_;
    std::string extension_;
    std::string prefix_;
    std::int32_t level_ = -1;  // the level the values below were computed for; none yet
    std::int64_t half_ = 1;
    std::int32_t digits_ = 0;
    std::int32_t doubleDigits_ = 0;
};

}  // namespace vqmap
