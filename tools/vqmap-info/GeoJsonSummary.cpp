/*
 * Describes a GeoJSON file by reading it, settling its reference system, turning the reader's
 * findings into warnings and passing the providers to DocumentSummary for the common part. That
 * part types every field as "String", so fieldTypes then goes over the parsed values again and
 * refines the types. The parsed result must therefore outlive the providers' summary.
 */
#include "GeoJsonSummary.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "DocumentSummary.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/GeoJsonProvider.hpp"
#include "vqmap/datas/parsers/DataFileError.hpp"
#include "vqmap/datas/parsers/GeoJsonReader.hpp"
#include "vqmap/referencing/SpatialReference.hpp"

namespace vqmap_info {

namespace {

// The field type of a property as ogrinfo names it: "Integer" while every value is a whole
// number, "Real" once one is not, "Logical" for booleans, "String" for texts and mixed values;
// absent (null) values do not count.
void fieldTypes(const vqmap::GeoJsonResult& result, InfoReport& report) {
    std::map<std::string, std::string> types;
    for (const auto* datas : {&result.dataFace, &result.dataLine, &result.dataPoint}) {
        for (const auto& attributes : *datas) {
            for (const auto& [key, value] : attributes->hash) {
                // Skipping nulls keeps 1, null, 2 an "Integer". A key with nothing but nulls never
                // enters the map and keeps the "String" it already has.
                if (value.isAbsent()) continue;
                const double* number = value.asNumber();
                std::string type = value.asBool() ? "Logical"
                                   : number       ? (std::trunc(*number) == *number ? "Integer" : "Real")
                                                  : "String";
                std::string& kept = types[key];
                if (kept.empty() || kept == type) {
                    kept = std::move(type);
                } else {
                    // Types only widen: 1 then 2.5 gives "Real", and a later 3 leaves it so. A
                    // text or boolean among numbers gives "String", which no later value can undo.
                    kept = (kept == "Integer" || kept == "Real") && (type == "Integer" || type == "Real") ? "Real"
                                                                                                          : "String";
                }
            }
        }
    }
    for (FieldInfo& field : report.fields) {
        if (const auto found = types.find(field.name); found != types.end()) field.type = found->second;
    }
}

}  // namespace

bool GeoJsonSummary::describe(const std::string& path, const InfoOptions& options, InfoReport& report,
                              std::string& error) {
    const vqmap::GeoJsonResult result = vqmap::GeoJsonReader::readFile(path);
    report.path = path;
    report.kind = "GeoJSON";
    if (!result.ok()) {
        error = path + ": " + result.error->message;
        return false;
    }
    report.srsName = result.crsName;
    report.srs = options.srs.value_or(result.srsCode);
    // srs was given a value just above, so it can be read here; after the reset an empty srs
    // stands for an unknown system.
    if (!vqmap::SpatialReference::get(*report.srs)) {
        report.warnings.push_back(*report.srs + " is not a reference system of the engine; bounds in WGS 84 unknown");
        report.srs.reset();
    }
    for (const vqmap::XmlIssueList* issues : {&result.skipped, &result.emptied}) {
        for (const vqmap::XmlIssue& issue : issues->list()) {
            // The offset is signed in the issue but unsigned in the message, so a negative one
            // becomes 0 rather than a huge byte position.
            const auto offset = static_cast<std::uint64_t>(issue.offset < 0 ? 0 : issue.offset);
            report.warnings.push_back(vqmap::DataFileError::format(path, offset, issue.message));
        }
    }
    if (result.withoutGeometry > 0) {
        report.warnings.push_back(path + ": " + std::to_string(result.withoutGeometry) +
                                  " features without geometry, not counted");
    }
    const std::string code = report.srs.value_or(result.srsCode);
    const auto made = vqmap::BufferProvider::fromResult<vqmap::GeoJsonProvider>(result, code);
    // A vector of derived pointers does not convert to a vector of base pointers, so the elements
    // are converted one by one.
    const std::vector<std::shared_ptr<vqmap::BufferProvider>> providers(made.begin(), made.end());
    if (!DocumentSummary::describeProviders(providers, options, report, error)) return false;
    // Has to follow describeProviders, which creates the fields whose types are replaced here.
    fieldTypes(result, report);
    return true;
}

}  // namespace vqmap_info
