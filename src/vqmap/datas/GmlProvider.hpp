#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/datas/BufferProvider.hpp"

namespace vqmap {

class Feature;
class VQB;

// The feature members of one geometry kind of a GML document (a WFS reply, a GetFeatureInfo
// reply) as a data provider, in the reference system its caller names.
class GmlProvider : public BufferProvider {
public:
    GmlProvider(std::shared_ptr<const VQB> gmlVqb, std::vector<std::shared_ptr<Attributes>> gmlDatas,
                const std::string& srcCode);

    // One provider per non-empty kind, polygons, then lines, then points (0 to 3), in srcCode
    // (empty: the map's own). A text that is not a GML document gives none, with the reason in
    // error when it is asked for; members the reader skipped are warnings of the first provider.
    static std::vector<std::shared_ptr<GmlProvider>> create(std::string_view gmlText, const std::string& srcCode,
                                                            std::string* error = nullptr);
    // Every geometry of this provider in index order (the base's); the static form reads a text.
    using DataProvider::getFeatures;
    // The features of every provider of create, each opened in dstCode, in order.
    static std::vector<std::shared_ptr<Feature>> getFeatures(std::string_view gmlText, const std::string& srcCode,
                                                             std::string_view dstCode);
};

}  // namespace vqmap
