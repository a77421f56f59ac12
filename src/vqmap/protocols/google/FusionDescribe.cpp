/*
 * Sends a DESCRIBE statement and turns the reply rows into columns; checkTableId runs before the
 * id enters the statement, and each load replaces columns_ whole.
 */
#include "vqmap/protocols/google/FusionDescribe.hpp"

#include "vqmap/protocols/google/FusionCsv.hpp"
#include "vqmap/protocols/google/FusionSql.hpp"

namespace vqmap {

FusionDescribe::FusionDescribe(const std::string& tableId) {
    query.setParameter("sql", "DESCRIBE " + FusionSql::checkTableId(tableId));
    query.mergeParameters();
}

std::vector<FusionColumn> FusionDescribe::parseColumns(const std::string& text) {
    std::vector<FusionColumn> columns;
    const std::vector<FusionCsv::Record> records = FusionCsv::parse(text);
    // Record 0 is the header. Empty text has no records, so the loop does not run and the result
    // is empty.
    for (std::size_t i = 1; i < records.size(); ++i) {
        const FusionCsv::Record& fields = records[i];
        if (fields.size() > 2) columns.push_back(FusionColumn{fields[0], fields[1], fields[2]});
    }
    return columns;
}

void FusionDescribe::handleOnLoaded() { columns_ = parseColumns(response_.value_or("")); }

}  // namespace vqmap
