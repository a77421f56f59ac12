/*
 * Fixes the statement into the address at construction, then on each load rebuilds features_ from
 * the reply, the columns and the target reference system. Cells are matched to columns by position
 * alone; the header record is not consulted, so the columns passed in must follow the order of the
 * reply's fields.
 */
#include "vqmap/protocols/google/FusionSelect.hpp"

#include <algorithm>
#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/protocols/google/FusionCsv.hpp"
#include "vqmap/protocols/google/FusionPlacemark.hpp"

namespace vqmap {

FusionSelect::FusionSelect(const std::string& sql, std::vector<FusionColumn> columns, std::string srsCode)
    : columns_(std::move(columns)), srsCode_(std::move(srsCode)) {
    query.setParameter("sql", sql);
    // Reading the address empties the pending parameters; once merged, the statement survives and
    // a second send still carries it.
    query.mergeParameters();
}

std::vector<std::shared_ptr<Feature>> FusionSelect::parseFeatures(const std::string& text,
                                                                  const std::vector<FusionColumn>& columns,
                                                                  const std::string& srsCode) {
    std::vector<std::shared_ptr<Feature>> features;
    const std::vector<FusionCsv::Record> records = FusionCsv::parse(text);
    for (std::size_t row = 1; row < records.size(); ++row) {
        const FusionCsv::Record& cells = records[row];
        if (cells.size() != columns.size()) continue;
        auto attributes = std::make_shared<Attributes>();
        std::shared_ptr<Geometry> location;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (columns[i].type == LOCATION_STRING) {
                // A location cell that cannot be read keeps the geometry of an earlier column and
                // is not stored as an attribute.
                if (std::shared_ptr<Geometry> geometry = FusionPlacemark::read(cells[i], srsCode)) {
                    location = std::move(geometry);
                }
            } else {
                attributes->setValue(columns[i].name, cells[i]);
            }
        }
        if (location) features.push_back(std::make_shared<Feature>(location, attributes));
    }
    // Each row goes to the front of the list.
    std::reverse(features.begin(), features.end());
    return features;
}

void FusionSelect::handleOnLoaded() { features_ = parseFeatures(response_.value_or(""), columns_, srsCode_); }

}  // namespace vqmap
