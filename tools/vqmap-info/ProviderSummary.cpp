/*
 * Produces the part of a report that comes from one open provider, and offers its two building
 * blocks, featureOf and joinWgs84, to the Shapefile summary, which works record by record instead.
 * describe opens the provider, reads counts, sample features and node coordinates, then closes it,
 * so everything taken from the buffer has to be read in between.
 */
#include "ProviderSummary.hpp"

#include <algorithm>
#include <limits>
#include <utility>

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
    std::optional<vqmap::Extent> box;
    // A buffer without nodes leaves the box inverted, with minX at infinity and maxX at minus
    // infinity. The negated comparison rejects that and also a NaN, for which any comparison is
    // false.
    if (!ProviderSummary::joinWgs84(box, buffer, code) || !box || !(box->minX <= box->maxX)) return std::nullopt;
    return box;
}

}  // namespace

bool ProviderSummary::joinWgs84(std::optional<vqmap::Extent>& box, const vqmap::VQB& buffer, const std::string& code) {
    vqmap::TypedArray<double> xs(buffer.srcXs.vector), ys(buffer.srcYs.vector);
    // The converted values come back in xs and ys. On failure the function leaves before touching
    // box, so what earlier calls joined is kept.
    if (vqmap::ProjHx::transformCoords(code, vqmap::ProjHx::WGS84, xs, ys) != vqmap::TransformStatus::Ok) {
        return false;
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    // An inverted infinite box is the neutral start: joining a first node at (2, 48) gives exactly
    // that point. Later calls find the box set and widen it.
    if (!box) box = vqmap::Extent{inf, inf, -inf, -inf};
    for (std::size_t i = 0; i < xs.vector.size() && i < ys.vector.size(); ++i) {
        box->join(vqmap::Extent{xs.vector[i], ys.vector[i], xs.vector[i], ys.vector[i]});
    }
    return true;
}

FeatureInfo ProviderSummary::featureOf(std::int64_t index, const vqmap::Attributes& attributes,
                                       const std::vector<std::string>& fieldNames, std::string wkt) {
    FeatureInfo feature;
    feature.index = index;
    // Documents have no field list: each feature shows the keys it has, in key order.
    std::vector<std::string> keys = fieldNames.empty() ? attributes.getKeys() : fieldNames;
    if (fieldNames.empty()) std::sort(keys.begin(), keys.end());
    for (const std::string& name : keys) {
        const auto value = attributes.getValue(name);
        // A missing or absent value becomes an empty text instead of being left out, so the values
        // stay in step with the field names.
        feature.values.emplace_back(name, value ? value->toText().value_or("") : "");
    }
    feature.wkt = std::move(wkt);
    return feature;
}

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
    // The cap of 1u << 30 is applied before the cast so that the result fits 32 bits; with 2
    // features and a limit of 3, shown is 2.
    const auto shown = static_cast<std::int32_t>(std::min<std::int64_t>(
        report.featureCount, static_cast<std::int64_t>(std::min<std::size_t>(options.featureLimit, 1u << 30))));
    const std::vector<std::string> names = provider.getFieldNames();
    for (std::int32_t i = 0; i < shown; ++i) {
        report.features.push_back(
            featureOf(i, *provider.getAttributeAt(i), names, provider.getBuffer()->getGeometryAt(i)->getWKT()));
    }
    // Without a known system there is nothing to convert from, and the bounds are left as the
    // caller had them.
    if (report.srs) report.wgs84Bounds = wgs84Box(*provider.getBuffer(), *report.srs);
    provider.close();
    return true;
}

}  // namespace vqmap_info
