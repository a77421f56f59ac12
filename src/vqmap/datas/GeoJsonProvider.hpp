#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/datas/BufferProvider.hpp"

namespace vqmap {

class Feature;
struct GeoJsonResult;
class VQB;

// The features of one geometry kind of a GeoJSON text as a data provider, in the system the
// text is in ("EPSG:4326" unless its crs names another). Features made of it carry the GeoJSON
// "id" (getIdAt) and the properties as attributes (GeoJsonReader).
class GeoJsonProvider : public BufferProvider {
public:
    GeoJsonProvider(std::shared_ptr<const VQB> vqb, std::vector<std::shared_ptr<Attributes>> datas,
                    const std::string& srcCode);

    // One provider per non-empty kind, polygons, then lines, then points (0 to 3). A result with an
    // error gives none, with the reason ("byte N: ...") in error when it is asked for; features
    // the reader skipped are listed as warnings of the first provider ("byte N: ...").
    static std::vector<std::shared_ptr<GeoJsonProvider>> create(const GeoJsonResult& result,
                                                                std::string* error = nullptr);
    // The same of a text, or of a file read as it streams in.
    static std::vector<std::shared_ptr<GeoJsonProvider>> create(std::string_view text, std::string* error = nullptr);
    static std::vector<std::shared_ptr<GeoJsonProvider>> createFromFile(const std::filesystem::path& path,
                                                                        std::string* error = nullptr);
    // Every geometry of this provider in index order (the base's); the static form reads a text.
    using DataProvider::getFeatures;
    // The features of every provider of create, each opened in dstCode, in order.
    static std::vector<std::shared_ptr<Feature>> getFeatures(std::string_view text, std::string_view dstCode);

    // The feature's "id" as text; empty for none, and past the list.
    std::string getIdAt(std::int32_t index) const override;
    const std::vector<std::string>& getIds() const { return ids_; }

private:
    std::vector<std::string> ids_;
};

}  // namespace vqmap
