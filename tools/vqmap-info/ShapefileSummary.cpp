/*
 * Describes a Shapefile data set in two stages. describe takes what the headers and side files
 * say: shape type, box, reference system, encoding and fields. scanRecords then reads the records
 * once for whatever needs them, pairing the first ones with their table rows. The system is
 * settled in the first stage because the scan converts nodes with it.
 */
#include "ShapefileSummary.hpp"

#include <algorithm>
#include <stdexcept>

#include "ProviderSummary.hpp"
#include "vqmap/datas/ShpProvider.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/referencing/SpatialReference.hpp"

namespace vqmap_info {

std::string ShapefileSummary::fieldTypeName(const std::string& letter, int decimals) {
    if (letter == "C") return "String";
    // The N type covers both cases: 0 decimals give "Integer", 2 give "Real". F is "Real" whatever
    // its decimals.
    if (letter == "N") return decimals > 0 ? "Real" : "Integer";
    if (letter == "F") return "Real";
    if (letter == "D") return "Date";
    if (letter == "L") return "Logical";
    if (letter == "M") return "Memo";
    return "Other (" + letter + ")";
}

bool ShapefileSummary::describe(const std::string& path, const InfoOptions& options, InfoReport& report,
                                std::string& error) {
    vqmap::ShpProvider provider(path);
    const vqmap::SHP& shp = provider.getShpFile();
    report.path = path;
    report.kind = "ESRI Shapefile";
    report.geometryType = vqmap::SHP::shapeTypeName(shp.getShapeType());
    report.bounds = shp.getExtent();
    const vqmap::PRJ& prj = provider.getPrjFile();
    // A system given on the command line stands alone: the .prj's name would belie it.
    report.srsName = options.srs ? "" : prj.getTitle();
    report.srs = options.srs ? options.srs : prj.getCode();
    if (report.srs && !vqmap::SpatialReference::get(*report.srs)) {
        report.warnings.push_back(*report.srs + " is not a reference system of the engine; bounds in WGS 84 unknown");
        report.srs.reset();
    }
    // Warns only when a .prj is there, matches no code and no system was given on the command
    // line; a missing .prj is no reason for a warning.
    if (prj.exists() && !prj.getCode() && !options.srs) {
        report.warnings.push_back(provider.getBase().string() + ".prj: no built-in reference system matches it");
    }
    const vqmap::DBF& dbf = provider.getDbfFile();
    report.encoding = dbf.getCodePage().value_or("UTF-8");
    for (const vqmap::DBF::Field& field : dbf.getFields()) {
        report.fields.push_back(
            FieldInfo{field.name, fieldTypeName(field.type, field.decimals), field.type, field.length, field.decimals});
    }
    return scanRecords(provider, options, report, error);
}

bool ShapefileSummary::scanRecords(vqmap::ShpProvider& provider, const InfoOptions& options, InfoReport& report,
                                   std::string& error) {
    vqmap::DBF& table = provider.getDbfFile();
    const auto shown = static_cast<std::int32_t>(std::min<std::size_t>(options.featureLimit, 1u << 30));
    // Only the rows to be shown are asked for, and the table is closed again on both the normal
    // and the runtime_error path below.
    table.openFirst(shown);
    const std::vector<std::string> names = table.getFieldNames();
    std::optional<vqmap::Extent> wgs84;
    bool convertible = report.srs.has_value();
    std::int64_t count = 0;
    try {
        provider.getShpFile().scan([&](std::size_t index, const vqmap::VQB& record) {
            ++count;
            // The record's index in the main file is also its row number in the table, which is
            // how shapes and attributes are paired.
            if (index < static_cast<std::size_t>(shown)) {
                const auto row = static_cast<std::int32_t>(index);
                report.features.push_back(
                    ProviderSummary::featureOf(row, *table.getRecordAt(row), names, record.getGeometryAt(0)->getWKT()));
            }
            // Once a conversion fails, the flag stays false and later records are not tried. It
            // starts true only when srs has a value, which makes the dereference valid.
            if (convertible) convertible = ProviderSummary::joinWgs84(wgs84, record, *report.srs);
        });
    } catch (const std::runtime_error& failure) {
        table.close();
        error = failure.what();
        return false;
    }
    table.close();
    report.featureCount = count;
    // One failed record drops the whole box, since a box of only some nodes would pass for the
    // full extent. The comparison rejects a box that no node has widened.
    if (convertible && wgs84 && wgs84->minX <= wgs84->maxX) report.wgs84Bounds = wgs84;
    const std::vector<std::string> warnings = provider.readingWarnings(count);
    report.warnings.insert(report.warnings.end(), warnings.begin(), warnings.end());
    return true;
}

}  // namespace vqmap_info
