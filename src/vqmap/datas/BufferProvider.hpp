#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/datas/DataProvider.hpp"

namespace vqmap {

class Attributes;
class VQB;

// A data provider over a geometry buffer already read, with one attribute table per geometry
// (the placemarks of one kind of a KML document, the feature members of one kind of a GML
// document). Each open converts a copy of the buffer, so the provider can be opened again, in
// another system, as often as its callers like.
class BufferProvider : public DataProvider {
public:
    BufferProvider(std::shared_ptr<const VQB> buffer, std::vector<std::shared_ptr<Attributes>> datas,
                   std::optional<std::string> srcCode);

    std::shared_ptr<VQB> getVqb() override;
    // Documents have no field list: each geometry's table has the keys it has.
    std::vector<std::string> getFieldNames() const override { return {}; }
    // The box of every node of the buffer as read.
    Extent getExtent() const override;
    // The table of geometry index; an empty one past the list.
    std::shared_ptr<Attributes> getAttributeAt(std::int32_t index) const override;

    const VQB& getReadBuffer() const { return *buffer_; }
    const std::vector<std::shared_ptr<Attributes>>& getDatas() const { return datas_; }

    // One provider for each non-empty buffer of a reader's result, polygons first, then lines, then
    // points (the order drawing layers paint them, lower first).
    template <typename Provider, typename Result>
    static std::vector<std::shared_ptr<Provider>> fromResult(const Result& result, const std::string& srcCode) {
        std::vector<std::shared_ptr<Provider>> providers;
        const auto add = [&](const auto& buffer, const auto& datas) {
            if (buffer->geomCount > 0) providers.push_back(std::make_shared<Provider>(buffer, datas, srcCode));
        };
        add(result.vqbFace, result.dataFace);
        add(result.vqbLine, result.dataLine);
        add(result.vqbPoint, result.dataPoint);
        return providers;
    }
    // The features of every provider, each opened in dstCode and closed again, in order.
    template <typename Provider>
    static std::vector<std::shared_ptr<Feature>> featuresOf(const std::vector<std::shared_ptr<Provider>>& providers,
                                                            std::string_view dstCode) {
        std::vector<std::shared_ptr<Feature>> features;
        for (const auto& provider : providers) {
            if (!provider->open(dstCode)) continue;
            for (auto& feature : provider->getFeatures()) features.push_back(std::move(feature));
            provider->close();
        }
        return features;
    }

private:
    std::shared_ptr<const VQB> buffer_;
    std::vector<std::shared_ptr<Attributes>> datas_;
};

}  // namespace vqmap
