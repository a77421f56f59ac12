/*
 * Draws a table as tiles and builds point queries on it. The constructor starts a description
 * request whose handlers store the columns and the location column's name. Tiles need only an
 * accepted table id, while createCoordQuery also needs that column and a map. error_, described_
 * and describeFailed_ record how far the layer got and choose the reason given for a refused
 * query.
 */
#include "vqmap/layers/google/GoogleFusionLayer.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "vqmap/core/TypedArray.hpp"
#include "vqmap/layers/tiles/TileServiceHosts.hpp"
#include "vqmap/protocols/google/FusionDescribe.hpp"
#include "vqmap/protocols/google/FusionHosts.hpp"
#include "vqmap/protocols/google/FusionSelect.hpp"
#include "vqmap/protocols/google/FusionSql.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

GoogleFusionLayer::GoogleFusionLayer(std::string id, OptionRecord* options) : GoogleLayer(std::move(id), options) {
    tableId_ = InitObject(options).getString("tableId", "0").value_or("0");
    try {
        // The FusionDescribe constructor throws on a refused id, leaving describe_ null; error_ is
        // then what the other methods test.
        describe_ = std::make_unique<FusionDescribe>(tableId_);
    } catch (const std::invalid_argument& refused) {
        error_ = refused.what();
        DebugSignal::dispatchMessage("TileLayer", "Fusion layer " + getId() + ": " + error_);
        return;
    }
    // Listeners go on before the query starts, so that no outcome can pass unheard.
    describe_->onLoaded.add(this, &GoogleFusionLayer::onDescribeLoaded);
    describe_->onFailed.add(this, &GoogleFusionLayer::onDescribeFailed);
    describe_->startQuery();
}

// Defined here, where FusionDescribe is a complete type, because the unique_ptr member needs that
// to delete it.
GoogleFusionLayer::~GoogleFusionLayer() = default;

void GoogleFusionLayer::destroy() {
    GoogleLayer::destroy();
    describe_.reset();
}

void GoogleFusionLayer::onDescribeLoaded(Protocol&) {
    described_ = true;
    columns_ = describe_->getColumns();
    // Cleared first, so a description without a location column leaves the name absent.
    locationColumnName_.reset();
    for (const FusionColumn& column : columns_) {
        if (column.type == FusionSelect::LOCATION_STRING) locationColumnName_ = column.name;
    }
}

void GoogleFusionLayer::onDescribeFailed(Protocol&) {
    describeFailed_ = true;
    DebugSignal::dispatchMessage("TileLayer", "Fusion layer " + getId() + ": the table's description failed");
}

std::string GoogleFusionLayer::getTileUrl(const Cell& cell) {
    if (!error_.empty()) return wrapUrl("");
    const std::string host = TileServiceHosts::expand(FusionHosts::current().tiles, std::to_string(getCounter()));
    return wrapUrl(host + "/mapslt?lyrs=ft:" + tableId_ + "&x=" + std::to_string(cell.m) +
                   "&y=" + std::to_string(cell.n) + "&z=" + std::to_string(cell.level) + "&w=256&h=256&source=apiv3");
}

std::unique_ptr<FusionSelect> GoogleFusionLayer::createCoordQuery(const Coord& coord) const {
    const std::string refused = "Fusion layer " + getId() + ": point query refused: ";
    const Space* space = getSpace();
    if (!space) throw std::invalid_argument(refused + "the layer is on no map");
    if (!error_.empty()) throw std::invalid_argument(refused + error_);
    if (!locationColumnName_) {
        throw std::invalid_argument(refused + (described_        ? "the table has no location column"
                                               : describeFailed_ ? "the table's description failed"
                                                                 : "the table's description has not arrived"));
    }
    if (!std::isfinite(coord.x) || !std::isfinite(coord.y)) throw std::invalid_argument(refused + "no position");
    std::string column;
    try {
        column = FusionSql::quoteIdentifier(*locationColumnName_);
    } catch (const std::invalid_argument& unquotable) {
        throw std::invalid_argument(refused + unquotable.what());
    }

    // transformCoord writes into its argument, so it works on a copy. The result has longitude in
    // x and latitude in y, while LATLNG takes latitude first: x 121.5, y 25 becomes LATLNG(25,
    // 121.5).
    Coord degrees = coord;
    ProjHx::transformCoord(space->getSrsCode(), ProjHx::WGS84, degrees);
    // tableId_ stands unquoted here, which relies on the check at construction and the error_ test
    // above.
    const std::string sql = "SELECT * FROM " + tableId_ + " WHERE ST_INTERSECTS(" + column + ", CIRCLE(LATLNG(" +
                            formatNumber(degrees.y) + ", " + formatNumber(degrees.x) + "), " +
                            formatNumber(pixelRadius(coord)) + "))";
    return std::make_unique<FusionSelect>(sql, columns_, space->getSrsCode());
}

// Call only with the layer on a map; createCoordQuery tests that before it gets here.
double GoogleFusionLayer::pixelRadius(const Coord& coord) const {
    const Space& space = *getSpace();
    const double resolution = space.getCurrentPixelResolution();
    // Metres already, or a plane of no unit: nothing to measure the pixel with.
    const std::optional<std::string>& unit = space.getSrsUnit();
    if (!unit || *unit == "m") return resolution;
    // Two points one pixel apart along y: in degrees, a resolution of 0.01 at y 25 measures from
    // 25 to 25.01, about 1100 metres.
    const auto xs = TypedArray<double>::ofArray({coord.x, coord.x});
    const auto ys = TypedArray<double>::ofArray({coord.y, coord.y + resolution});
    const double metres = ProjHx::getGeodesicDistance(space.getSrsCode(), xs, ys);
    return std::isfinite(metres) ? metres : resolution;
}

}  // namespace vqmap
