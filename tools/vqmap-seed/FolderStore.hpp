#pragma once

#include <filesystem>
#include <string>

#include "TileStore.hpp"

namespace vqmap_seed {

// Seeded tiles in a folder as DIR/{z}/{x}/{y}.{png,jpg,webp} (the extension by the data), the
// layout a tile folder layer reads. Each tile is written under a temporary name and renamed into
// place, so a run cut short leaves no half-written tile. The credit line, when given, goes to
// DIR/ATTRIBUTION.txt.
class FolderStore : public TileStore {
public:
    static constexpr const char* kCreditFile = "ATTRIBUTION.txt";

    explicit FolderStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    bool has(const TileId& tile) override;
    bool put(const TileId& tile, std::string_view bytes, std::string& error) override;
    bool flush(std::string&) override { return true; }
    bool describe(const SeedDescription& description, std::string& error) override;

    std::filesystem::path tilePath(const TileId& tile, std::string_view extension) const;

private:
    std::filesystem::path folder_;
};

}  // namespace vqmap_seed
