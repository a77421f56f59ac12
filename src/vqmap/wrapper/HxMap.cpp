/*
 * Turns an application's calls into work on one Map and on a small fixed stack of layers built in
 * the constructor. Positions given with a reference-system code are converted to the map's own
 * code before they reach the Map or a pin; the plain view and animation calls are handed on as
 * they come. Raster layers are built from an option record, offered to the raster group and
 * destroyed if the group refuses them, while pins, selections and sketches live in feature layers
 * of the vector group. Listeners sit on the signals of the map or of those layers, except message
 * listeners, whose keys are remembered here because their channel is process-wide.
 */
#include "vqmap/wrapper/HxMap.hpp"

#include <algorithm>
#include <utility>

#include "vqmap/controls/CoordTracker.hpp"
#include "vqmap/controls/FeatureTip.hpp"
#include "vqmap/controls/MapNavigation.hpp"
#include "vqmap/controls/MapOperation.hpp"
#include "vqmap/controls/ViewHistory.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/layers/FeaturePoints.hpp"
#include "vqmap/layers/GridLayer.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/bing/BingAerialLayer.hpp"
#include "vqmap/layers/bing/BingHybridLayer.hpp"
#include "vqmap/layers/bing/BingRoadLayer.hpp"
#include "vqmap/layers/common/GeoWebCacheLayer.hpp"
#include "vqmap/layers/common/GeoforceLayer.hpp"
#include "vqmap/layers/common/OpenStreetLayer.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/layers/common/TileCacheLayer.hpp"
#include "vqmap/layers/common/TmsLayer.hpp"
#include "vqmap/layers/google/GoogleAerialLayer.hpp"
#include "vqmap/layers/google/GoogleFusionLayer.hpp"
#include "vqmap/layers/google/GoogleRoadLayer.hpp"
#include "vqmap/layers/opengis/BlueMarbleLayer.hpp"
#include "vqmap/layers/opengis/Wms2Layer.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/layers/yahoo/YahooAerialLayer.hpp"
#include "vqmap/layers/yahoo/YahooRoadLayer.hpp"
#include "vqmap/maps/Control.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/InitObject.hpp"
#include "vqmap/utils/NumberCast.hpp"
#include "vqmap/wrapper/Wgs84Route.hpp"

namespace vqmap {

// The members are initialised in the order the class declares them, not in the order written here.
// The layers are made independently of one another, so nothing depends on that order until the
// body joins them together.
HxMap::HxMap(const Settings& settings)
    : mMap(std::make_shared<Map>(settings)),
      mRasterLayers(std::make_shared<GroupLayer>(RASTER_ID)),
      mVectorLayers(std::make_shared<GroupLayer>(VECTOR_ID)),
      mRemarkLayer(std::make_shared<FeatureLayer>(REMARK_ID)),
      mSelectLayer(std::make_shared<FeatureLayer>(SELECT_ID)),
      mScrawlLayer(std::make_shared<FeatureLayer>(SCRAWL_ID)) {
    // The order of these calls is the stacking order, bottom first. Swapping the two groups would
    // put the application's layers over the pins and sketches.
    mMap->addLayer(mRasterLayers);
    mMap->addLayer(mVectorLayers);
    // The same rule holds inside the vector group: pins lowest, then query results, then sketches.
    // A grid added later lands above all three.
    mVectorLayers->add(mRemarkLayer);
    mVectorLayers->add(mSelectLayer);
    mVectorLayers->add(mScrawlLayer);
    // Pins are drawn in batches, so thousands of them pan as one picture.
    mRemarkLayer->setPointBatching(true);
    // The facade listens on the same signal that addRemarkClusterListener offers to applications,
    // so zooming into a cluster works without any listener of theirs, and theirs are called as
    // well.
    mRemarkLayer->onClusterClick.add(this, &HxMap::onRemarkClusterClick);
    // The map becomes a child last, when its layer stack is complete.
    addChild(mMap);
}

// The channel outlives every map: what was added through this facade goes with it.
HxMap::~HxMap() {
    // Listeners on the map's or the layers' own signals need no such step, since those signals
    // belong to objects this facade holds.
    for (const ListenerKey& key : mMessageKeys) DebugSignal::removeListener(key);
}

void HxMap::setScreen(double w, double h) { mMap->setScreen(w, h); }

void HxMap::setScale(double s) { mMap->setScale(s); }

// The conversion is called directly and not through convert, so there is no shortcut for equal
// codes: a point already in the map's code still makes the trip through WGS 84. The level is not a
// coordinate and passes through unchanged.
void HxMap::setCenter(double x, double y, double level, std::string_view srsCode) {
    const Coord c = Wgs84Route::transformCoord(srsCode, getSrsCode(), Coord{x, y});
    mMap->setCenter(c.x, c.y, level);
}

// Like setCenter, this takes the route even between equal codes, so an empty code is read as
// "EPSG:4326" here and not as the map's own code.
void HxMap::setExtent(double minX, double minY, double maxX, double maxY, std::string_view srsCode) {
    mMap->setExtent(Wgs84Route::transformExtent(srsCode, getSrsCode(), Extent{minX, minY, maxX, maxY}));
}

void HxMap::zoomTo(Point point, double level) { mMap->zoomTo(point, level); }
void HxMap::zoomBy(Point point, double delta) { mMap->zoomBy(point, delta); }
void HxMap::moveTo(double x, double y) { mMap->moveTo(x, y); }
void HxMap::moveBy(double dx, double dy) { mMap->moveBy(dx, dy); }
void HxMap::animateZoom(Point point, double delta, bool first, bool last) {
    mMap->animateZoom(point, delta, first, last);
}
void HxMap::animateMove(double dx, double dy, bool first, bool last) { mMap->animateMove(dx, dy, first, last); }
// Unlike setExtent, this takes no code and converts nothing. A caller holding a box in another
// system must convert it first, for instance with transformExtent or fromWGS84Extent.
void HxMap::animateToExtent(const Extent& extent) { mMap->animateToExtent(extent); }
void HxMap::animateToCenter(double x, double y, double level) { mMap->animateToCenter(x, y, level); }

// Both values are written to static state and nothing here asks any map to redraw.
void HxMap::setGlobalParams(double zoomOffset, bool tileSmoothing) {
    GlobalParams::zoomOffset = zoomOffset;
    GlobalParams::tileSmoothing = tileSmoothing;
}

double HxMap::getCenterX() const { return mMap->getCenterX(); }
double HxMap::getCenterY() const { return mMap->getCenterY(); }
double HxMap::getCurrentLevel() const { return mMap->getCurrentLevel(); }
double HxMap::getMinLevel() const { return mMap->getMinLevel(); }
double HxMap::getMaxLevel() const { return mMap->getMaxLevel(); }
// The four scale and resolution readings come from the map's Space, while the other readings come
// from the Map itself.
double HxMap::getCurrentPixelScale() const { return mMap->getSpace().getCurrentPixelScale(); }
double HxMap::getCurrentPixelResolution() const { return mMap->getSpace().getCurrentPixelResolution(); }
double HxMap::getCurrentPaperScale() const { return mMap->getSpace().getCurrentPaperScale(); }
double HxMap::getCurrentPaperResolution() const { return mMap->getSpace().getCurrentPaperResolution(); }
double HxMap::getSpanX() const { return mMap->getSpanX(); }
double HxMap::getSpanY() const { return mMap->getSpanY(); }
Point HxMap::getScreenCenter() const { return mMap->getScreenCenter(); }
const std::string& HxMap::getSrsCode() const { return mMap->getSrsCode(); }
const std::optional<std::string>& HxMap::getSrsUnit() const { return mMap->getSrsUnit(); }
Coord HxMap::inverse(double sx, double sy) const { return mMap->inverse(sx, sy); }
Point HxMap::forward(double x, double y) const { return mMap->forward(x, y); }

// The span is cut to whole pixels and then raised to at least 1, so a map without a size yet still
// gives a valid bitmap: a span of 0 x 0 gives 1 x 1, and 800 x 0 gives 800 x 1.
std::shared_ptr<BitmapData> HxMap::getBitmapData() {
    auto bitmap = std::make_shared<BitmapData>(std::max(toInt32(getSpanX()), 1), std::max(toInt32(getSpanY()), 1));
    // draw ignores this node's own transform, and the map's top node stays visible.
    bitmap->draw(*this, nullptr, nullptr, true);
    return bitmap;
}

// The codes are compared as text. Equal ones return the input exactly, without the rounding of a
// trip through WGS 84 and back. An empty code and "EPSG:4326" mean the same system but differ as
// text, so that pair still goes through the route.
Coord HxMap::convert(std::string_view from, std::string_view to, double x, double y) const {
    if (from == to) return Coord{x, y};
    return Wgs84Route::transformCoord(from, to, Coord{x, y});
}

Extent HxMap::convert(std::string_view from, std::string_view to, const Extent& extent) const {
    if (from == to) return extent;
    return Wgs84Route::transformExtent(from, to, extent);
}

Coord HxMap::transformCoord(std::string_view from, std::string_view to, double x, double y) const {
    return convert(from, to, x, y);
}
Extent HxMap::transformExtent(std::string_view from, std::string_view to, double minX, double minY, double maxX,
                              double maxY) const {
    return convert(from, to, Extent{minX, minY, maxX, maxY});
}
// The conversions from here down to fromTWD67Extent differ only in which fixed code stands on
// which side: the "to" ones start from the map's code, the "from" ones end in it. When the map
// already uses the fixed code, convert gives the numbers back untouched.
Coord HxMap::toWGS84Coord(double x, double y) const { return convert(getSrsCode(), ProjHx::WGS84, x, y); }
Extent HxMap::toWGS84Extent(double minX, double minY, double maxX, double maxY) const {
    return convert(getSrsCode(), ProjHx::WGS84, Extent{minX, minY, maxX, maxY});
}
Coord HxMap::toTWD97Coord(double x, double y) const { return convert(getSrsCode(), ProjHx::TWD97_121, x, y); }
Extent HxMap::toTWD97Extent(double minX, double minY, double maxX, double maxY) const {
    return convert(getSrsCode(), ProjHx::TWD97_121, Extent{minX, minY, maxX, maxY});
}
Coord HxMap::toTWD67Coord(double x, double y) const { return convert(getSrsCode(), ProjHx::TWD67_121, x, y); }
Extent HxMap::toTWD67Extent(double minX, double minY, double maxX, double maxY) const {
    return convert(getSrsCode(), ProjHx::TWD67_121, Extent{minX, minY, maxX, maxY});
}
Coord HxMap::fromWGS84Coord(double x, double y) const { return convert(ProjHx::WGS84, getSrsCode(), x, y); }
Extent HxMap::fromWGS84Extent(double minX, double minY, double maxX, double maxY) const {
    return convert(ProjHx::WGS84, getSrsCode(), Extent{minX, minY, maxX, maxY});
}
Coord HxMap::fromTWD97Coord(double x, double y) const { return convert(ProjHx::TWD97_121, getSrsCode(), x, y); }
Extent HxMap::fromTWD97Extent(double minX, double minY, double maxX, double maxY) const {
    return convert(ProjHx::TWD97_121, getSrsCode(), Extent{minX, minY, maxX, maxY});
}
Coord HxMap::fromTWD67Coord(double x, double y) const { return convert(ProjHx::TWD67_121, getSrsCode(), x, y); }
Extent HxMap::fromTWD67Extent(double minX, double minY, double maxX, double maxY) const {
    return convert(ProjHx::TWD67_121, getSrsCode(), Extent{minX, minY, maxX, maxY});
}

// Converts the point into the map's code, builds a feature around it and adds it to the pin layer.
// The feature stores map coordinates, so the caller's code is not kept.
void HxMap::addRemark(const std::string& id, double x, double y, const SymbolIcon& icon, std::string_view srsCode) {
    // Checked first so that a refused pin starts no icon load.
    if (mRemarkLayer->getFeatureById(id)) return;
    const Coord point = Wgs84Route::transformCoord(srsCode, getSrsCode(), Coord{x, y});
    auto remark = std::make_shared<Feature>(std::make_shared<GeoPoint>(point), std::make_shared<Attributes>());
    // Id and style are set before the feature joins the layer, so the layer and its create
    // listeners receive a finished pin that can be found by its id.
    remark->setId(id);
    // The style comes from the facade's shared store, so many pins with one icon do not each get
    // their own style and image. Changing a style obtained this way would change every pin that
    // shares it.
    remark->setStyle(mRemarkStyles.styleFor(icon));
    mRemarkLayer->addFeature(remark);
}

// Changes the pin in place, so the Feature object and its id stay the same and no remove and add
// take place. An unknown id returns before any conversion or icon lookup.
void HxMap::updateRemart(const std::string& id, double x, double y, const SymbolIcon& icon, std::string_view srsCode) {
    const std::shared_ptr<Feature> remark = mRemarkLayer->getFeatureById(id);
    if (!remark) return;
    const Coord point = Wgs84Route::transformCoord(srsCode, getSrsCode(), Coord{x, y});
    // The style is swapped before updateFeature, so the layer already finds the new icon when it
    // handles the new position.
    remark->setStyle(mRemarkStyles.styleFor(icon));
    // The attributes are replaced by an empty set, not merged: anything the application stored in
    // them, such as a title, is gone after the update and must be set again.
    mRemarkLayer->updateFeature(*remark, std::make_shared<GeoPoint>(point), std::make_shared<Attributes>());
}

void HxMap::removeRemark(const std::string& id) { mRemarkLayer->removeFeatureById(id); }

// May be called again to change the radius or the style of clusters already shown; the pins
// themselves are not touched.
void HxMap::addRemarkCluster(double radiusPixels, ClusterStyle style) {
    mRemarkLayer->setClusterRadius(radiusPixels);
    mRemarkLayer->setClusterStyle(std::move(style));
}

// A radius of 0 is how clustering is switched off. The cluster style stays set on the layer, but
// the next addRemarkCluster replaces it, with the default style if none is given.
void HxMap::removeRemarkCluster() { mRemarkLayer->setClusterRadius(0); }

void HxMap::onRemarkClusterClick(const ClusterTap& tap) {
    // A negative split level marks a cluster whose pins do not part at any level, so the view
    // stays where it is. Level 0 is a real level, hence the test for >= 0: a tap with split level
    // 0 zooms to 0, one with -1 does nothing.
    if (tap.splitLevel >= 0) mMap->animateToCenter(tap.center.x, tap.center.y, tap.splitLevel);
}

// A new Style is made on each call instead of changing the old default, which features may still
// hold. The null first argument is the absent symbol.
void HxMap::setSelectionStyle(std::int32_t lineColor, double lineWidth, std::int32_t fillColor, double fillAlpha) {
    mSelectLayer->setDefaultStyle(std::make_shared<Style>(nullptr, lineColor, lineWidth, fillColor, fillAlpha));
}

void HxMap::setScrawlStyle(std::int32_t lineColor, double lineWidth, std::int32_t fillColor, double fillAlpha) {
    mScrawlLayer->setDefaultStyle(std::make_shared<Style>(nullptr, lineColor, lineWidth, fillColor, fillAlpha));
}

// Empties the layer but leaves it in the stack, so its default style and its listeners stay in
// force for the next selection.
void HxMap::clearSelectionLayer() { mSelectLayer->removeFeatures(); }

void HxMap::clearScrawlLayer() { mScrawlLayer->removeFeatures(); }

// The key is the listener's identity and the only handle for taking it off again, so the caller
// must keep an equal one. The other add and remove pairs below follow this pattern, each on its
// own signal, and the remove methods return what the signal's remove returned.
void HxMap::addMapZoomListener(ListenerKey key, ZoomListener f, int priority) {
    mMap->onZoom.add(key, std::move(f), priority);
}
bool HxMap::removeMapZoomListener(const ListenerKey& key) { return mMap->onZoom.remove(key); }

void HxMap::addMapMoveListener(ListenerKey key, MoveListener f, int priority) {
    mMap->onMove.add(key, std::move(f), priority);
}
bool HxMap::removeMapMoveListener(const ListenerKey& key) { return mMap->onMove.remove(key); }

void HxMap::addMapTapListener(ListenerKey key, TapListener f, int priority) {
    mMap->onTap.add(key, std::move(f), priority);
}
bool HxMap::removeMapTapListener(const ListenerKey& key) { return mMap->onTap.remove(key); }

void HxMap::addMapDoubleTapListener(ListenerKey key, TapListener f, int priority) {
    mMap->onDoubleTap.add(key, std::move(f), priority);
}
bool HxMap::removeMapDoubleTapListener(const ListenerKey& key) { return mMap->onDoubleTap.remove(key); }

void HxMap::addMapLongTapListener(ListenerKey key, TapListener f, int priority) {
    mMap->onLongTap.add(key, std::move(f), priority);
}
bool HxMap::removeMapLongTapListener(const ListenerKey& key) { return mMap->onLongTap.remove(key); }

void HxMap::addMapResizeListener(ListenerKey key, ViewListener f, int priority) {
    mMap->onResize.add(key, std::move(f), priority);
}
bool HxMap::removeMapResizeListener(const ListenerKey& key) { return mMap->onResize.remove(key); }

void HxMap::addMapRedrawListener(ListenerKey key, ViewListener f, int priority) {
    mMap->onRedraw.add(key, std::move(f), priority);
}
bool HxMap::removeMapRedrawListener(const ListenerKey& key) { return mMap->onRedraw.remove(key); }

void HxMap::addRemarkClickListener(ListenerKey key, FeatureListener f, int priority) {
    mRemarkLayer->onFeatureClick.add(key, std::move(f), priority);
}
bool HxMap::removeRemarkClickListener(const ListenerKey& key) { return mRemarkLayer->onFeatureClick.remove(key); }

// This is the signal the facade's own zoom handler sits on. Removing an application's listener by
// its key leaves that handler, and so the zooming, in place.
void HxMap::addRemarkClusterListener(ListenerKey key, ClusterListener f, int priority) {
    mRemarkLayer->onClusterClick.add(key, std::move(f), priority);
}
bool HxMap::removeRemarkClusterListener(const ListenerKey& key) { return mRemarkLayer->onClusterClick.remove(key); }

void HxMap::addRemarkCreateListener(ListenerKey key, FeatureListener f, int priority) {
    mRemarkLayer->onFeatureCreate.add(key, std::move(f), priority);
}
bool HxMap::removeRemarkCreateListener(const ListenerKey& key) { return mRemarkLayer->onFeatureCreate.remove(key); }

void HxMap::addRemarkRemoveListener(ListenerKey key, FeatureListener f, int priority) {
    mRemarkLayer->onFeatureRemove.add(key, std::move(f), priority);
}
bool HxMap::removeRemarkRemoveListener(const ListenerKey& key) { return mRemarkLayer->onFeatureRemove.remove(key); }

// Selection has no signal of its own: being added to the selection layer is what counts as
// selected. A feature the application itself puts there through getSelectLayer is therefore
// reported just like one found by a query.
void HxMap::addFeatureSelectedListener(ListenerKey key, FeatureListener f, int priority) {
    mSelectLayer->onFeatureCreate.add(key, std::move(f), priority);
}
bool HxMap::removeFeatureSelectedListener(const ListenerKey& key) { return mSelectLayer->onFeatureCreate.remove(key); }

// No key is taken, so there is no matching remove method. What the function captures must stay
// valid until it has been called.
void HxMap::addMapReadyListener(ViewListener f) { mMap->addMapReadyListener(std::move(f)); }

void HxMap::addMessageListener(ListenerKey key, MessageListener f) {
    // The key is copied here and not moved, because the next line still needs it.
    DebugSignal::addListener(key, std::move(f));
    // A key is listed once however often it is added, matching the channel, which holds a listener
    // once per key.
    if (std::find(mMessageKeys.begin(), mMessageKeys.end(), key) == mMessageKeys.end()) mMessageKeys.push_back(key);
}

// The key leaves the facade's list first, so the destructor will not take off a listener that
// someone later adds under the same key. The channel is asked even when the key was not in the
// list, so a listener added elsewhere under this key is removed too.
bool HxMap::removeMessageListener(const ListenerKey& key) {
    std::erase(mMessageKeys, key);
    return DebugSignal::removeListener(key);
}

// The group's answer is read from the layer's parent: a layer made here has none to begin with, so
// finding the raster group there means it was accepted. With "osm" already in the group, a second
// "osm" keeps no parent, is destroyed and gives false.
bool HxMap::placeRaster(const std::shared_ptr<Layer>& layer) {
    if (mRasterLayers->add(layer)->getParent() == mRasterLayers.get()) return true;
    // A refused layer must not go on loading (a Bing layer asks for its metadata when made).
    layer->destroy();
    return false;
}

// Common path of the raster shortcuts. The record is a local whose address goes to the
// constructor, so a layer must take what it needs from it before this returns. The layer is
// returned even when it was refused: the caller then holds a destroyed layer, not null, and can
// tell by its parent. The body stands in this source file, so code elsewhere cannot instantiate
// it.
template <typename L>
std::shared_ptr<L> HxMap::addRaster(std::string id, OptionRecord options) {
    auto layer = std::make_shared<L>(std::move(id), &options);
    placeRaster(layer);
    return layer;
}

namespace {

// The fallback applies only when no extension was passed at all. An extension given as an empty
// string is kept, so absent with fallback "png" gives "png", while "" gives "".
OptionRecord folderOptions(std::string url, std::string layers, std::optional<std::string> extension,
                           const char* fallback) {
    return OptionRecord{{"url", std::move(url)},
                        {"layers", std::move(layers)},
                        {"extension", extension ? std::move(*extension) : std::string(fallback)}};
}

// The folder record with "png" as fallback, plus the code for the requested boxes. An absent code
// and an empty one end up the same, as an empty "srsCode", which stands for the map's own system.
OptionRecord wmsOptions(std::string url, std::string layers, std::optional<std::string> extension,
                        std::optional<std::string> srsCode) {
    OptionRecord options = folderOptions(std::move(url), std::move(layers), std::move(extension), "png");
    options.set("srsCode", srsCode ? std::move(*srsCode) : std::string());
    return options;
}

OptionRecord basisOptions() { return OptionRecord{{"basis", true}}; }

// The record of basisOptions with the caller's key added; the key is handed on without being
// checked here.
OptionRecord bingOptions(std::string key) { return OptionRecord{{"basis", true}, {"key", std::move(key)}}; }

}  // namespace

// The default extension is chosen by each shortcut, not by folderOptions: "jpg" here and for
// Geoforce, "png" for TMS, TileCache, GeoWebCache and the two WMS kinds.
std::shared_ptr<OpenStreetLocalLayer> HxMap::addOpenStreetLocalLayer(std::string id, std::string url,
                                                                     std::string layers,
                                                                     std::optional<std::string> extension) {
    return addRaster<OpenStreetLocalLayer>(
        std::move(id), folderOptions(std::move(url), std::move(layers), std::move(extension), "jpg"));
}
// This layer needs nothing but its id, yet it still gets an empty record, since addRaster passes
// the address of one in every case.
std::shared_ptr<OpenStreetLayer> HxMap::addOpenStreetLayer(std::string id) {
    return addRaster<OpenStreetLayer>(std::move(id), OptionRecord{});
}
std::shared_ptr<GoogleRoadLayer> HxMap::addGoogleRoadLayer(std::string id) {
    return addRaster<GoogleRoadLayer>(std::move(id), basisOptions());
}
std::shared_ptr<GoogleAerialLayer> HxMap::addGoogleAerialLayer(std::string id) {
    return addRaster<GoogleAerialLayer>(std::move(id), basisOptions());
}
std::shared_ptr<BingRoadLayer> HxMap::addBingRoadLayer(std::string id, std::string key) {
    return addRaster<BingRoadLayer>(std::move(id), bingOptions(std::move(key)));
}
std::shared_ptr<BingAerialLayer> HxMap::addBingAerialLayer(std::string id, std::string key) {
    return addRaster<BingAerialLayer>(std::move(id), bingOptions(std::move(key)));
}
std::shared_ptr<BingHybridLayer> HxMap::addBingHybridLayer(std::string id, std::string key) {
    return addRaster<BingHybridLayer>(std::move(id), bingOptions(std::move(key)));
}
std::shared_ptr<YahooRoadLayer> HxMap::addYahooRoadLayer(std::string id) {
    return addRaster<YahooRoadLayer>(std::move(id), basisOptions());
}
std::shared_ptr<YahooAerialLayer> HxMap::addYahooAerialLayer(std::string id) {
    return addRaster<YahooAerialLayer>(std::move(id), basisOptions());
}
std::shared_ptr<TmsLayer> HxMap::addTmsLayer(std::string id, std::string url, std::string layers,
                                             std::optional<std::string> extension) {
    return addRaster<TmsLayer>(std::move(id),
                               folderOptions(std::move(url), std::move(layers), std::move(extension), "png"));
}
std::shared_ptr<TileCacheLayer> HxMap::addTileCacheLayer(std::string id, std::string url, std::string layers,
                                                         std::optional<std::string> extension) {
    return addRaster<TileCacheLayer>(std::move(id),
                                     folderOptions(std::move(url), std::move(layers), std::move(extension), "png"));
}
std::shared_ptr<GeoWebCacheLayer> HxMap::addGeoWebCacheLayer(std::string id, std::string url, std::string layers,
                                                             std::optional<std::string> extension) {
    return addRaster<GeoWebCacheLayer>(std::move(id),
                                       folderOptions(std::move(url), std::move(layers), std::move(extension), "png"));
}
std::shared_ptr<GeoforceLayer> HxMap::addGeoforceLayer(std::string id, std::string url, std::string layers,
                                                       std::optional<std::string> extension) {
    return addRaster<GeoforceLayer>(std::move(id),
                                    folderOptions(std::move(url), std::move(layers), std::move(extension), "jpg"));
}

// Made without addRaster because its constructor is given just an id and no options. It still goes
// through placeRaster, so a duplicate id is handled as for the other layers.
std::shared_ptr<BlueMarbleLayer> HxMap::addBlueMarbleLayer(std::string id) {
    auto layer = std::make_shared<BlueMarbleLayer>(std::move(id));
    placeRaster(layer);
    return layer;
}
// Constructing the layer already starts a request for the table, so a refused one has work under
// way that the destroy in placeRaster must stop.
std::shared_ptr<GoogleFusionLayer> HxMap::addGoogleFusionLayer(std::string id, std::string tableId) {
    return addRaster<GoogleFusionLayer>(std::move(id), OptionRecord{{"tableId", std::move(tableId)}});
}
std::shared_ptr<WmsLayer> HxMap::addWmsLayer(std::string id, std::string url, std::string layers,
                                             std::optional<std::string> extension, std::optional<std::string> srsCode) {
    return addRaster<WmsLayer>(std::move(id),
                               wmsOptions(std::move(url), std::move(layers), std::move(extension), std::move(srsCode)));
}
std::shared_ptr<Wms2Layer> HxMap::addWms2Layer(std::string id, std::string url, std::string layers,
                                               std::optional<std::string> extension,
                                               std::optional<std::string> srsCode) {
    return addRaster<Wms2Layer>(
        std::move(id), wmsOptions(std::move(url), std::move(layers), std::move(extension), std::move(srsCode)));
}

// The id is fixed and the grid goes into the vector group, so a second call does not stack a
// second grid. It also means removeLayerById and removeLayer, which work on the raster group,
// cannot take the grid off.
std::shared_ptr<GridLayer> HxMap::addGridLayer() {
    auto grid = std::make_shared<GridLayer>(GRID_ID, nullptr);
    return mVectorLayers->add(grid);
}

// The search covers the raster group alone, so the built-in layers, such as "__remark__", cannot
// be reached or removed by id from here.
std::shared_ptr<Layer> HxMap::getLayerById(std::string_view id) const { return mRasterLayers->getLayerById(id); }

void HxMap::removeLayerById(std::string_view id) { mRasterLayers->removeLayerById(id); }

// The group would destroy a layer it does not hold (a pin or sketch layer, say) and leave it
// where it is: only members are passed on.
void HxMap::removeLayer(const std::shared_ptr<Layer>& layer) {
    // The null test must come first, as the parent is read through the pointer.
    if (layer && layer->getParent() == mRasterLayers.get()) mRasterLayers->remove(layer);
}

// The order counts within the raster group, so even the highest value keeps a layer below the pins
// and sketches.
void HxMap::setLayerOrderById(std::string_view id, std::int32_t order) { mRasterLayers->setLayerOrderById(id, order); }

// Each call makes and adds a new control, without looking for an earlier one. The returned pointer
// is what removeControl needs later, so a caller who wants to take the control off should keep it.
// The other control shortcuts work the same way.
std::shared_ptr<MapNavigation> HxMap::addMapNavigation() {
    auto navigation = std::make_shared<MapNavigation>();
    mMap->addControl(navigation);
    return navigation;
}

std::shared_ptr<MapOperation> HxMap::addMapOperation() {
    auto operation = std::make_shared<MapOperation>();
    mMap->addControl(operation);
    return operation;
}

std::shared_ptr<CoordTracker> HxMap::addCoordTracker() {
    auto tracker = std::make_shared<CoordTracker>();
    mMap->addControl(tracker);
    return tracker;
}

std::shared_ptr<ViewHistory> HxMap::addViewHistory() {
    auto history = std::make_shared<ViewHistory>();
    mMap->addControl(history);
    return history;
}

std::shared_ptr<FeatureTip> HxMap::addRemarkTip() {
    // The tip is tied to the pin layer when it is made, which is why selections and sketches show
    // none.
    auto tip = std::make_shared<FeatureTip>(mRemarkLayer);
    mMap->addControl(tip);
    return tip;
}

// For controls the application builds itself. The pointer is handed to the map without being
// moved, because it is also the return value.
std::shared_ptr<Control> HxMap::addControl(std::shared_ptr<Control> control) {
    mMap->addControl(control);
    return control;
}

void HxMap::removeControl(const std::shared_ptr<Control>& control) { mMap->removeControl(control); }

}  // namespace vqmap
