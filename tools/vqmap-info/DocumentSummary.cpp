/*
 * Builds one report for a whole KML or GML file, or for providers another reader has already made.
 * The describe functions read the file, settle the reference system and copy parser warnings. They
 * then hand providers to summarize, which walks them twice: first for geometry kinds, bounds and
 * attribute keys, then through ProviderSummary for counts, sample features and WGS 84 bounds. The
 * report is passed by reference and filled in steps, so the system must be settled before
 * summarize runs.
 */
#include "DocumentSummary.hpp"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "ProviderSummary.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/BufferProvider.hpp"
#include "vqmap/datas/GmlProvider.hpp"
#include "vqmap/datas/KmlProvider.hpp"
#include "vqmap/datas/parsers/GmlReader.hpp"
#include "vqmap/datas/parsers/KmlReader.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/referencing/SpatialReference.hpp"

namespace vqmap_info {

namespace {

const char* kindName(vqmap::VQBType type) {
    switch (type) {
        case vqmap::VQBType::POINT:
            return "Point";
        case vqmap::VQBType::POLYLINE:
            return "LineString";
        case vqmap::VQBType::POLYGON:
            return "Polygon";
    }
    return "Unknown";
}

// Fills the report from a document's providers, kind by kind; the features listed are the first
// ones in provider order.
template <typename Provider>
bool summarize(const std::vector<std::shared_ptr<Provider>>& providers, const InfoOptions& options, InfoReport& report,
               std::string& error) {
    // A set merges the keys of all providers, so a key shared by polygons and points gives one
    // field, and fields come out in sorted order.
    std::set<std::string> keys;
    for (const auto& provider : providers) {
        report.geometryType +=
            (report.geometryType.empty() ? "" : ", ") + std::string(kindName(provider->getReadBuffer().type));
        const vqmap::Extent box = provider->getExtent();
        // The first provider's box is taken as it is and later ones widen it, so no artificial
        // starting box is needed.
        if (report.bounds) {
            report.bounds->join(box);
        } else {
            report.bounds = box;
        }
        for (const auto& datas : provider->getDatas()) {
            if (datas) {
                for (const std::string& key : datas->getKeys()) keys.insert(key);
            }
        }
    }
    if (report.geometryType.empty()) report.geometryType = "None";
    for (const std::string& key : keys) report.fields.push_back(FieldInfo{key, "String", "", 0, 0});

    // The feature limit belongs to the document, not to each provider, so this copy carries what
    // is left of it.
    InfoOptions rest = options;
    for (const auto& provider : providers) {
        // The part starts as a copy because describe reads srs from it. Features and warnings are
        // cleared since describe appends to them and they would otherwise be added twice;
        // featureCount needs no clearing because describe assigns it.
        InfoReport part = report;
        part.features.clear();
        part.warnings.clear();
        if (!ProviderSummary::describe(*provider, rest, part, error)) return false;
        report.featureCount += part.featureCount;
        report.features.insert(report.features.end(), part.features.begin(), part.features.end());
        report.warnings.insert(report.warnings.end(), part.warnings.begin(), part.warnings.end());
        if (part.wgs84Bounds) {
            if (report.wgs84Bounds) {
                report.wgs84Bounds->join(*part.wgs84Bounds);
            } else {
                report.wgs84Bounds = part.wgs84Bounds;
            }
        }
        // With a limit of 3 and 2 features listed by the first provider, the next may list 1. The
        // min keeps the unsigned subtraction from wrapping. At 0 the loop still goes on, because
        // counts and bounds must cover every provider.
        rest.featureLimit -= std::min(rest.featureLimit, part.features.size());
    }
    return true;
}

// Drops a code the engine does not know, leaving a warning. An empty srs afterwards means
// "unknown" and makes ProviderSummary skip the WGS 84 bounds, so this must run before summarize.
void checkSystem(InfoReport& report) {
    if (report.srs && !vqmap::SpatialReference::get(*report.srs)) {
        report.warnings.push_back(*report.srs + " is not a reference system of the engine; bounds in WGS 84 unknown");
        report.srs.reset();
    }
}

}  // namespace

bool DocumentSummary::describeKml(const std::string& path, const InfoOptions& options, InfoReport& report,
                                  std::string& error) {
    const vqmap::KmlResult result = vqmap::KmlReader::readFile(path);
    report.path = path;
    report.kind = "KML";
    if (!result.ok()) {
        error = path + ": " + result.error->message;
        return false;
    }
    report.srs = options.srs.value_or(result.srsCode);
    checkSystem(report);
    for (const vqmap::XmlIssue& issue : result.skipped.list()) report.warnings.push_back(issue.message);
    // When checkSystem has dropped the code, the providers are still built with the one the reader
    // gave.
    const std::string code = report.srs.value_or(result.srsCode);
    return summarize(vqmap::BufferProvider::fromResult<vqmap::KmlProvider>(result, code), options, report, error);
}

bool DocumentSummary::describeGml(const std::string& path, const InfoOptions& options, InfoReport& report,
                                  std::string& error) {
    const vqmap::GmlResult result = vqmap::GmlReader::readFile(path);
    report.path = path;
    report.kind = "GML";
    if (!result.ok()) {
        error = path + ": " + result.error->message;
        return false;
    }
    report.srsName = options.srs ? "" : result.srsName;
    // Unlike KML, a GML document may give no code at all; srs then stays empty and checkSystem
    // adds no warning.
    if (options.srs) {
        report.srs = options.srs;
    } else if (!result.srsCode.empty()) {
        report.srs = result.srsCode;
    }
    checkSystem(report);
    for (const vqmap::XmlIssue& issue : result.skipped.list()) report.warnings.push_back(issue.message);
    const std::string code = report.srs.value_or("");
    return summarize(vqmap::BufferProvider::fromResult<vqmap::GmlProvider>(result, code), options, report, error);
}

bool DocumentSummary::describeProviders(const std::vector<std::shared_ptr<vqmap::BufferProvider>>& providers,
                                        const InfoOptions& options, InfoReport& report, std::string& error) {
    return summarize(providers, options, report, error);
}

}  // namespace vqmap_info
