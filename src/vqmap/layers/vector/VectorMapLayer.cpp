/*
 * Turns the cells of a tile layer into vector tile addresses and keeps the labels in step with
 * those cells. The constructor fills one drawing record, which the loaders share. createCell
 * refreshes the size and pixel ratio in that record before the base class makes the tile. A loader
 * hands label candidates back through onLabels, and VectorLabels answers through showPicture with
 * a picture that replaces the tile's bitmap. The address from getTileUrl ties these steps
 * together: tiles, labels and the checks on pooled tiles all compare it.
 */
#include "vqmap/layers/vector/VectorMapLayer.hpp"

#include <algorithm>
#include <utility>

#include "vqmap/labels/CandidateExtractor.hpp"
#include "vqmap/layers/tiles/Tile.hpp"
#include "vqmap/layers/tiles/TileGrid.hpp"
#include "vqmap/layers/vector/DecodedTileCache.hpp"
#include "vqmap/layers/vector/VectorLabels.hpp"
#include "vqmap/layers/vector/VectorTileLoader.hpp"
#include "vqmap/layers/vector/VectorTileRenderer.hpp"
#include "vqmap/platform/display/LabelNode.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/Text.hpp"
#include "vqmap/vectorstyle/StyleDocument.hpp"
#include "vqmap/vectortiles/MvtDecoder.hpp"

namespace vqmap {

namespace {

constexpr std::int32_t kDefaultMaxZoom = 14;

// Only the first source of the style counts. The value is clamped to 0..30 while still a double,
// so the cast cannot overflow: 14.0 gives 14 and 99 gives 30.
std::int32_t styleMaxZoom(const StyleDocument& style) {
    if (style.sources.empty()) return kDefaultMaxZoom;
    return static_cast<std::int32_t>(std::clamp(style.sources.front().maxzoom, 0.0, 30.0));
}

// Trimmed, so a source of blanks alone counts as empty and the constructor reports no problem for
// it.
std::string readSource(OptionRecord* options) {
    return std::string(trimBlanks(InitObject(options).getString("source", "").value_or("")));
}

}  // namespace

VectorMapLayer::VectorMapLayer(std::string id, OptionRecord* options, std::shared_ptr<const StyleDocument> style)
    : TileLayer(std::move(id), options),
      drawing_(std::make_shared<VectorTileDrawing>()),
      labels_(std::make_unique<VectorLabels>(
          [this](const std::string& cellId, const std::string& address, const std::shared_ptr<BitmapData>& picture) {
              showPicture(cellId, address, picture);
          },
          [this](const std::string& cellId, const std::string& address) { return tileShows(cellId, address); })) {
    // From here on the style is dereferenced freely, so a null one becomes an empty document.
    if (!style) style = std::make_shared<const StyleDocument>();
    const std::string location = readSource(options);
    const std::int32_t maxZoom = InitObject(options).getInt("maxzoom", styleMaxZoom(*style));
    const bool labelled = InitObject(options).getBool("labels", true);
    source_ = VectorTileSource::open(location, maxZoom);
    for (const std::string& warning : style->warnings) DebugSignal::dispatchMessage("VectorMapLayer", warning);
    if (!location.empty() && !source_.getProblem().empty())
        DebugSignal::dispatchMessage("VectorMapLayer", "no tiles from the source: " + source_.getProblem());
    if (labelled) {
        // The extractor also serves as the switch for labels: createCell, removeCell and the draw
        // jobs test it, so without it no cell is registered and no candidates are taken.
        drawing_->extractor = std::make_shared<const CandidateExtractor>(style);
        drawing_->onLabels = [this](const std::string& address, std::shared_ptr<const TileLabels> labels,
                                    const std::shared_ptr<BitmapData>& bitmap) {
            labels_->receive(address, std::move(labels), bitmap);
        };
        addChild(labels_->getNode());  // above every grid (TileLayer keeps new grids below it)
    }
    // The style is moved away here, so this must stay after the warnings, the max zoom and the
    // extractor, which read it above.
    drawing_->renderer = std::make_shared<const VectorTileRenderer>(std::move(style));
    drawing_->decoder = std::make_shared<const MvtDecoder>();
    drawing_->decoded = std::make_shared<DecodedTileCache>();
    // The maker captures the record, not the layer. Each loader thus keeps it alive by itself and
    // sees later changes of size and ratio, but cannot change it.
    setTileLoaderMaker([drawing = std::shared_ptr<const VectorTileDrawing>(drawing_)] {
        return std::make_unique<VectorTileLoader>(drawing);
    });
    addEventListener(EventType::PixelRatioChange, this, &VectorMapLayer::onRatioChange);
}

VectorMapLayer::~VectorMapLayer() {
    // The callback captures this layer, and onDrawn tests it before calling, so clearing it is
    // enough to cut the link.
    drawing_->onLabels = nullptr;  // loaders may outlive the layer
}

std::shared_ptr<VectorMapLayer> VectorMapLayer::over(std::string id, const std::string& source,
                                                     std::shared_ptr<const StyleDocument> style) {
    OptionRecord options{{"source", source}, {"basis", true}};
    return std::make_shared<VectorMapLayer>(std::move(id), &options, std::move(style));
}

const StyleDocument& VectorMapLayer::getStyle() const { return drawing_->renderer->getStyle(); }

// Cells that are refused here get neither a tile nor labels. The depth limit is the one
// VectorTileAddress::parse enforces: with a last level of 14, level 38 still passes and level 39
// does not.
void VectorMapLayer::createCell(const Cell& cell) {
    const MbTilesCoverage& coverage = source_.getCoverage();
    if (cell.level < coverage.minZoom || cell.level - coverage.maxZoom > VectorTileAddress::kMaxOverzoom ||
        !coverage.inBounds(cell.level, cell.m, cell.n))
        return;
    if (!source_.getProblem().empty()) return;
    // Stored before the base call, because a loader copies both values when its load starts.
    // Without a space the last known tile size stays.
    drawing_->pixelRatio = getDevicePixelRatio();
    if (const Space* space = getSpace()) drawing_->sizePx = space->getTileSize();
    TileLayer::createCell(cell);
    if (drawing_->extractor) labels_->addCell(getTileUrl(cell), cell);
}

// The label entry is found by computing the address again, so getTileUrl must give the same text
// for a cell here as it did in createCell.
void VectorMapLayer::removeCell(const Cell& cell) {
    if (drawing_->extractor) labels_->removeCell(getTileUrl(cell));
    TileLayer::removeCell(cell);
}

void VectorMapLayer::initialize(std::shared_ptr<Space> space) {
    // Takes the raw pointer first: the move on the next line leaves the shared pointer empty.
    labels_->setSpace(space.get());
    TileLayer::initialize(std::move(space));
}

void VectorMapLayer::startZoom() {
    TileLayer::startZoom();
    labels_->setZooming(true);
}

void VectorMapLayer::stopZoom() {
    labels_->setZooming(false);  // first: the labels leave the cells of the grid that is active until now
    TileLayer::stopZoom();
}

void VectorMapLayer::redraw() {
    TileLayer::redraw();
    labels_->schedule();
}

// Empties the labels but keeps labels_ itself, which the loaders' callback and the zoom methods
// dereference for as long as the layer exists.
void VectorMapLayer::destroy() {
    TileLayer::destroy();
    labels_->clearCells();
    labels_->getNode()->setLabels({});
}

const VectorLabels& VectorMapLayer::getLabels() const { return *labels_; }

std::string VectorMapLayer::getAttribution() const {
    const StyleDocument& style = getStyle();
    return style.sources.empty() ? std::string() : style.sources.front().attribution;
}

// Past the source's last level the cell takes its ancestor's tile and its place within it. With
// last level 14, the cell 19/83852/202654 has overzoom 5: shifting by 5 gives tile 14/2620/6332,
// and the low 5 bits give column 12 and row 30, so the address ends in "#19/5/12/30". Up to the
// last level overzoom is 0, the mask is 0, and column and row are 0.
std::string VectorMapLayer::getTileUrl(const Cell& cell) {
    const std::int32_t tileLevel = std::min(cell.level, source_.getCoverage().maxZoom);
    const std::int32_t overzoom = cell.level - tileLevel;
    const auto column = static_cast<std::uint32_t>(cell.m) & ((1u << overzoom) - 1);
    const auto row = static_cast<std::uint32_t>(cell.n) & ((1u << overzoom) - 1);
    const std::string tile = source_.address(tileLevel, cell.m >> overzoom, cell.n >> overzoom);
    return wrapUrl(VectorTileAddress{tile, cell.level, overzoom, column, row}.format());
}

// The ratio is not part of the address. It reaches the loaders through createCell, which stores it
// in the drawing record.
void VectorMapLayer::onRatioChange(Event&) { reloadCells(); }

void VectorMapLayer::showPicture(const std::string& cellId, const std::string& address,
                                 const std::shared_ptr<BitmapData>& picture) {
    // Only a tile still showing the cell's own address takes it: a pooled tile may serve another.
    Tile* tile = getActive().getTile(cellId);
    // The tile must already have a bitmap: the labelled picture replaces one, and does not stand
    // in for a tile that is still loading or has failed.
    if (tile && tile->getRequestedUrl() == address && tile->getBitmapData()) tile->setBitmapData(picture);
}

// Looks only in the active grid. A pooled tile that now serves another address counts as showing
// nothing, whatever its status.
LabelledCells::TileShows VectorMapLayer::tileShows(const std::string& cellId, const std::string& address) const {
    using Shows = LabelledCells::TileShows;
    const Tile* tile = getActive().getTile(cellId);
    if (!tile || tile->getRequestedUrl() != address) return Shows::Nothing;
    switch (tile->getStatus()) {
        case Tile::QUEUE:
        case Tile::LOADING:
            return Shows::Loading;
        case Tile::TWEENING:
            return Shows::FadingIn;
        default:
            // Covers every other status, so a tile counts as whole only if it is visible and
            // really holds a bitmap.
            return tile->isVisible() && tile->getBitmapData() ? Shows::Whole : Shows::Nothing;
    }
}

}  // namespace vqmap
