#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/datas/BufferProvider.hpp"
#include "vqmap/datas/parsers/KmlReader.hpp"

namespace vqmap {

class Feature;
class KmlStyle;
class VQB;

// The placemarks of one geometry kind of a KML document as a data provider, in "EPSG:4326" (KML
// coordinates are WGS 84 longitude and latitude). Each geometry keeps the style its placemark
// names (null for none).
class KmlProvider : public BufferProvider {
public:
    KmlProvider(std::shared_ptr<const VQB> kmlVqb, std::vector<std::shared_ptr<Attributes>> kmlDatas,
                const std::string& srcCode = "EPSG:4326");

    // One provider per non-empty kind, polygons, then lines, then points (0 to 3). A text that is
    // not a KML document gives none, with the reason in error when it is asked for; placemarks
    // the reader skipped are listed as warnings of the first provider. rules: the reader's.
    static std::vector<std::shared_ptr<KmlProvider>> create(std::string_view kmlText, std::string* error = nullptr,
                                                            const KmlReadRules& rules = {});
    // Every geometry of this provider in index order (the base's); the static form reads a text.
    using DataProvider::getFeatures;
    // The features of every provider of create, each opened in dstCode, in order.
    static std::vector<std::shared_ptr<Feature>> getFeatures(std::string_view kmlText, std::string_view dstCode,
                                                             const KmlReadRules& rules = {});

    // The resolved style of each geometry, parallel to its attributes.
    const std::vector<std::shared_ptr<const KmlStyle>>& getStyles() const { return styles_; }

private:
    std::vector<std::shared_ptr<const KmlStyle>> styles_;
};

}  // namespace vqmap
