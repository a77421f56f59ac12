#pragma once

#include <string>
#include <vector>

#include "vqmap/protocols/google/FusionColumn.hpp"
#include "vqmap/protocols/google/FusionQuery.hpp"

namespace vqmap {

// Asks for the columns of a table: sql = "DESCRIBE " + the table id, merged into the address.
//
// Reply (parsed before onLoaded fires): comma-separated text (FusionCsv), a header line and
// one line per column; a line of more than two fields gives a column of id = field 1, name =
// field 2, type = field 3 (further fields ignored); other lines are skipped. A name in quotes
// may hold commas.
class FusionDescribe : public FusionQuery {
public:
    // Throws std::invalid_argument when the table id is not one (FusionSql::checkTableId).
    explicit FusionDescribe(const std::string& tableId);

    // Filled by each completed load (emptied first); empty before.
    const std::vector<FusionColumn>& getColumns() const { return columns_; }

    static std::vector<FusionColumn> parseColumns(const std::string& text);

protected:
    void handleOnLoaded() override;

private:
    std::vector<FusionColumn> columns_;
};

}  // namespace vqmap
