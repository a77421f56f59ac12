/*
 * Fills the provider's share of a report: warnings, feature count, the first features and the WGS
 * 84 box. The caller must set report.srs beforehand, because it chooses the system the provider
 * opens in and whether the box is computed at all. The data is read between open() and close(),
 * and a provider that does not open leaves these fields as they were.
 */
#include "ProviderSummary.hpp"

#include <algorithm>
#include <limits>

#include "vqmap/core/TypedArray.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/referencing/ProjHx.hpp"

namespace vqmap_info {

namespace {

// The box of every node in WGS 84; nothing when the conversion is unknown or no node has one.
std::optional<vqmap::Extent> wgs84Box(const vqmap::VQB& buffer, const std::string& code) {
    // transformCoords() leaves its result in the arrays it is given: xs and ys hold source
    // coordinates before the call and WGS 84 ones after it.
    vqmap::TypedArray<double> xs(buffer.srcXs.vector), ys(buffer.srcYs.vector);
    if (vqmap::ProjHx::transformCoords(code, vqmap::ProjHx::WGS84, xs, ys) != vqmap::TransformStatus::Ok) {
        return std::nullopt;
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The box starts inside out. With no nodes to join, minX stays above maxX and the test after
    // the loop returns nothing instead of an infinite box.
    vqmap::Extent box{inf, inf, -inf, -inf};
    for (std::size_t i = 0; i < xs.vector.size() && i < ys.vector.size(); ++i) {
        box.join(vqmap::Extent{xs.vector[i], ys.vector[i], xs.vector[i], ys.vector[i]});
    }
    if (!(box.minX <= box.maxX)) return std::nullopt;
    return box;
}

}  // namespace

bool ProviderSummary::describe(vqmap::DataProvider& provider, const InfoOptions& options, InfoReport& report,
                               std::string& error) {
    // With the file's own code on both sides nothing is converted.
    const std::string code = report.srs.value_or(vqmap::ProjHx::PLANE);
    if (!provider.open(code)) {
        error = provider.getError();
        return false;
    }
    report.warnings.insert(report.warnings.end(), provider.getWarnings().begin(), provider.getWarnings().end());
    report.featureCount = provider.getFeatureCount();
    // The limit is capped at 2^30 before the casts, so a huge one still fits the 32-bit index; 10
    // features with a limit of 3 give 3.
    const auto shown = static_cast<std::int32_t>(std::min<std::int64_t>(
        report.featureCount, static_cast<std::int64_t>(std::min<std::size_t>(options.featureLimit, 1u << 30))));
    const std::vector<std::string> names = provider.getFieldNames();
    for (std::int32_t i = 0; i < shown; ++i) {
        FeatureInfo feature;
        feature.index = i;
        const auto attributes = provider.getAttributeAt(i);
        // Documents have no field list: each feature shows the keys it has, in key order.
        std::vector<std::string> keys = names.empty() ? attributes->getKeys() : names;
        if (names.empty()) std::sort(keys.begin(), keys.end());
        for (const std::string& name : keys) {
            // An attribute that is missing or has no text keeps its place with an empty string, so
            // the values still follow the order of the keys.
            const auto value = attributes->getValue(name);
            feature.values.emplace_back(name, value ? value->toText().value_or("") : "");
        }
        feature.wkt = provider.getBuffer()->getGeometryAt(i)->getWKT();
        report.features.push_back(std::move(feature));
    }
    if (report.srs) report.wgs84Bounds = wgs84Box(*provider.getBuffer(), *report.srs);
    provider.close();
    return true;
}

}  // namespace vqmap_info
