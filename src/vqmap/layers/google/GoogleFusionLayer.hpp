#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/core/Coord.hpp"
#include "vqmap/layers/google/GoogleLayer.hpp"
#include "vqmap/protocols/google/FusionColumn.hpp"

namespace vqmap {

class FusionDescribe;
class FusionSelect;
class Protocol;

// One Fusion table drawn as Google-rendered tiles, and the point query on its rows.
//
// Option "tableId" (default "0"), after those of GoogleLayer. The id goes into SQL and into
// tile addresses, so it is checked first (FusionSql::isTableId). A good id starts the column
// description at construction (FusionDescribe, through the throttled queue); its reply gives the
// columns and the location column's name (the last column of type "location"); a failed
// description changes nothing. A refused id starts nothing, gives every cell the empty address
// (a blank tile) and is reported as ("TileLayer", "Fusion layer <id>: <why>") on the message
// channel and by getError().
//
// Tiles: host FusionHosts::tiles with the Google layers' shared host number (0 to 3), path
// /mapslt, query lyrs=ft:{tableId}&x={m}&y={n}&z={level}&w=256&h=256&source=apiv3, through
// wrapUrl.
class GoogleFusionLayer : public GoogleLayer {
public:
    GoogleFusionLayer(std::string id, OptionRecord* options);
    ~GoogleFusionLayer() override;

    std::string getTileUrl(const Cell& cell) override;

    // The select of the rows whose location meets a circle about a map position (in the map's
    // code; the caller's coordinate is not changed): SELECT * FROM {tableId} WHERE
    // ST_INTERSECTS("{location column}", CIRCLE(LATLNG({latitude}, {longitude}), {radius})),
    // numbers in their shortest round-trip text. The radius is one screen pixel: the map's
    // current pixel resolution on a map in metres or of no unit ("PLANE"); on a map in any other
    // unit (degrees) that pixel's length in metres, measured on the ellipsoid northwards from the
    // position (the resolution itself when it cannot be measured). Not started: the caller adds
    // listeners and calls startQuery(); its features are in the map's code.
    //
    // Throws std::invalid_argument, saying why, when no safe query can be built: before
    // initialize, a refused table id, no location column yet (the description has not arrived
    // or has failed: the query is refused, not delayed) or none in the table, a location column
    // name without a quoted form (FusionSql::quoteIdentifier), or a position that is not a number.
    std::unique_ptr<FusionSelect> createCoordQuery(const Coord& coord) const;

    // Also abandons a description still under way.
    void destroy() override;

    const std::string& getTableId() const { return tableId_; }
    // Empty until the description has arrived.
    const std::vector<FusionColumn>& getColumns() const { return columns_; }
    // Absent until a description with a location column has arrived.
    const std::optional<std::string>& getLocationColumnName() const { return locationColumnName_; }
    // Why the table id was refused; empty when it was not.
    const std::string& getError() const { return error_; }
    // The description request; null when the id was refused or after destroy.
    const FusionDescribe* getDescribe() const { return describe_.get(); }

private:
    void onDescribeLoaded(Protocol& protocol);
    void onDescribeFailed(Protocol& protocol);
    // The radius of the point query, in metres where it can be had (see createCoordQuery).
    double pixelRadius(const Coord& coord) const;

    std::string tableId_;
    std::string error_;
    std::vector<FusionColumn> columns_;
    std::optional<std::string> locationColumnName_;
    bool described_ = false;
    bool describeFailed_ = false;
    std::unique_ptr<FusionDescribe> describe_;
};

}  // namespace vqmap
