#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vqmap/protocols/google/FusionColumn.hpp"
#include "vqmap/protocols/google/FusionQuery.hpp"

namespace vqmap {

class Feature;

// Runs one SELECT statement (sql = the statement as given, merged into the address) and turns
// the reply rows into features, before onLoaded fires.
//
// Reply: comma-separated text read as CSV (FusionCsv: quoted fields may span lines, "" is a
// quote), a header record and one record per row. A record whose field count differs from the
// column count is skipped. In each row, in column order, a "location" column's cell is read as
// KML geometry (FusionPlacemark) converted from WGS 84 into srsCode, and every other cell is
// stored as a text attribute under its column's name. A row whose location reads gives one
// feature (when a table has several location columns the last one that reads wins), put at the
// front of the list: the features are in reverse row order. Rows without a readable location
// are dropped.
class FusionSelect : public FusionQuery {
public:
    static constexpr const char* LOCATION_STRING = "location";

    // The statement is sent as it stands: the caller builds it from safe parts (FusionSql).
    FusionSelect(const std::string& sql, std::vector<FusionColumn> columns, std::string srsCode);

    const std::vector<FusionColumn>& getColumns() const { return columns_; }
    const std::string& getSrsCode() const { return srsCode_; }
    // Filled by each completed load (emptied first); empty before.
    const std::vector<std::shared_ptr<Feature>>& getFeatures() const { return features_; }

    static std::vector<std::shared_ptr<Feature>> parseFeatures(const std::string& text,
                                                               const std::vector<FusionColumn>& columns,
                                                               const std::string& srsCode);

protected:
    void handleOnLoaded() override;

private:
    std::vector<FusionColumn> columns_;
    std::string srsCode_;
    std::vector<std::shared_ptr<Feature>> features_;
};

}  // namespace vqmap
