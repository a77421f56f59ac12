#pragma once

#include <optional>
#include <string>
#include <vector>

#include "FileKinds.hpp"
#include "InfoReport.hpp"

namespace vqmap {
class Attributes;
class DataProvider;
class VQB;
}  // namespace vqmap

namespace vqmap_info {

// The part of a report every data provider can give: opens the provider in the report's
// reference system (or, when unknown, leaves the coordinates as they are), then counts the
// features, lists the first few with their attributes in field order and their geometry as
// well-known text, and converts every node to WGS 84 for the bounds there. kind, path, bounds,
// srs and fields come from the caller. False with the provider's reason when it cannot open.
class ProviderSummary {
public:
    ProviderSummary() = delete;

    static bool describe(vqmap::DataProvider& provider, const InfoOptions& options, InfoReport& report,
                         std::string& error);

    // Feature index: its values in field order (without a field list, the keys it has, sorted)
    // and its geometry as well-known text.
    static FeatureInfo featureOf(std::int64_t index, const vqmap::Attributes& attributes,
                                 const std::vector<std::string>& fieldNames, std::string wkt);
    // Joins the box in WGS 84 of every node of the buffer, converted from code, into box; false
    // when the conversion is unknown. A box that ends up empty or NaN means "unknown".
    static bool joinWgs84(std::optional<vqmap::Extent>& box, const vqmap::VQB& buffer, const std::string& code);
};

}  // namespace vqmap_info
