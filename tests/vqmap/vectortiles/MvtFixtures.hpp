#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vqmap/vectortiles/MvtDecoder.hpp"

// The fixture package of npm @mapbox/mvt-fixtures (scripts/install-deps puts it in a cache folder).
namespace mvt_fixtures {

inline std::filesystem::path root() { return VQMAP_MVT_FIXTURES; }

// Fails the running test with the reason when the package is missing; true when it is there.
inline bool present() {
    if (std::filesystem::is_directory(root() / "fixtures")) return true;
    ADD_FAILURE() << "the vector tile fixture package is missing at " << root()
                  << " (scripts/install-deps installs it; VQMAP_TEST_MATERIAL names another folder)";
    return false;
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline vqmap::MvtDecodeResult decodeFile(const std::filesystem::path& path) {
    return vqmap::MvtDecoder().decode(readBytes(path));
}

}  // namespace mvt_fixtures
