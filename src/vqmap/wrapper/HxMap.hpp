#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/layers/GroupLayer.hpp"
#include "vqmap/maps/CommandManager.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/utils/Signal.hpp"
#include "vqmap/wrapper/RemarkStyles.hpp"

namespace vqmap {

class BingAerialLayer;
class BingHybridLayer;
class BingRoadLayer;
class BitmapData;
class BlueMarbleLayer;
class Command;
class CommandGroup;
class Control;
class CoordTracker;
class DoubleClickZoom;
class DrawingLayer;
class FeatureTip;
class GeoWebCacheLayer;
class GeoforceLayer;
class GoogleAerialLayer;
class GoogleFusionLayer;
class GoogleRoadLayer;
class GridLayer;
class KeyboardHandler;
class MapNavigation;
class MapOperation;
class OpenStreetLayer;
class OpenStreetLocalLayer;
class OptionRecord;
class ScaleBar;
class Settings;
class Style;
class TileCacheLayer;
class TmsLayer;
class VectorMapLayer;
class ViewHistory;
class WfsLayer;
class Wms2Layer;
class WmsLayer;
class YahooAerialLayer;
class YahooRoadLayer;
class ZoomButtons;
struct ControlTheme;

// The one object through which an application drives the engine: a display node whose only
// child is its Map, with a fixed layer stack on the map's root, bottom to top:
//   "__raster__"  every layer the application adds (tile, service and data layers alike)
//   "__vector__"  "__remark__" (pins), "__select__" (query results), "__scrawl__" (sketches),
//                 then the grid of addGridLayer
// so every application layer lies below every pin, selection and sketch.
//
// Coordinates given with a reference-system code are converted through WGS 84 (Wgs84Route); an
// empty code means "EPSG:4326". Reading the view is in map coordinates or pixels. Nothing is
// thrown: unknown identifiers are ignored, an unknown code leaves the numbers as given.
//
// Listeners are held by identity (a ListenerKey, or an object and member function): adding one
// again keeps it once, removing takes it off. Message listeners added here sit on the
// process-wide channel and are taken off it when the facade is destroyed.
class HxMap : public DisplayNode {
public:
    using ZoomListener = Signal<Point, double, bool, bool>::Function;   // stage point, levels, first, last
    using MoveListener = Signal<double, double, bool, bool>::Function;  // pixels, first, last
    using TapListener = Signal<Point, Coord>::Function;                 // stage point, map units
    using ViewListener = Signal<>::Function;
    using FeatureListener = FeatureSignal::Function;                                   // id, feature
    using ClusterListener = ClusterSignal::Function;                                   // the tapped cluster
    using MessageListener = Signal<const std::string&, const std::string&>::Function;  // kind, text
    using CommandListener = Signal<Command&>::Function;
    using MeasureMethod = std::function<void(double)>;  // metres, or square metres for areas

    static constexpr const char* RASTER_ID = "__raster__";
    static constexpr const char* VECTOR_ID = "__vector__";
    static constexpr const char* REMARK_ID = "__remark__";
    static constexpr const char* SELECT_ID = "__select__";
    static constexpr const char* SCRAWL_ID = "__scrawl__";
    static constexpr const char* GRID_ID = "GRID";
    // Line and fill colour of the Shapefile and KML layers when none is given.
    static constexpr std::int32_t DATA_COLOR = 0xF0A911;
    // Line and fill colour of the WFS layers when none is given.
    static constexpr std::int32_t WFS_COLOR = 0x8030C2;

    explicit HxMap(const Settings& settings);
    ~HxMap() override;

    // View. setCenter and setExtent convert from srsCode to WGS 84 and on to the map's code
    // (both steps, even for the map's own code); the level is clamped by the map.
    void setScreen(double w, double h);
    void setScale(double s);
    void setCenter(double x, double y, double level, std::string_view srsCode = {});
    void setExtent(double minX, double minY, double maxX, double maxY, std::string_view srsCode = {});
    // Animated, in map coordinates; points in stage coordinates.
    void zoomTo(Point point, double level);
    void zoomBy(Point point, double delta);
    void moveTo(double x, double y);
    void moveBy(double dx, double dy);
    void animateZoom(Point point, double delta, bool first, bool last);
    void animateMove(double dx, double dy, bool first, bool last);
    void animateToExtent(const Extent& extent);
    void animateToCenter(double x, double y, double level);
    // Process-wide: affects every map.
    static void setGlobalParams(double zoomOffset, bool tileSmoothing);

    // Reading the view.
    double getCenterX() const;
    double getCenterY() const;
    double getCurrentLevel() const;
    double getMinLevel() const;
    double getMaxLevel() const;
    double getCurrentPixelScale() const;
    double getCurrentPixelResolution() const;
    double getCurrentPaperScale() const;
    double getCurrentPaperResolution() const;
    double getSpanX() const;
    double getSpanY() const;
    Point getScreenCenter() const;
    const std::string& getSrsCode() const;
    const std::optional<std::string>& getSrsUnit() const;
    Coord inverse(double sx, double sy) const;
    Point forward(double x, double y) const;
    // A new bitmap of int(spanX) x int(spanY) (at least 1 x 1) with the facade drawn untransformed
    // and smoothed, controls and sketches included.
    std::shared_ptr<BitmapData> getBitmapData();

    // Conversions: new values, through WGS 84; equal codes give the input unchanged.
    Coord transformCoord(std::string_view from, std::string_view to, double x, double y) const;
    Extent transformExtent(std::string_view from, std::string_view to, double minX, double minY, double maxX,
                           double maxY) const;
    Coord toWGS84Coord(double x, double y) const;
    Extent toWGS84Extent(double minX, double minY, double maxX, double maxY) const;
    Coord toTWD97Coord(double x, double y) const;
    Extent toTWD97Extent(double minX, double minY, double maxX, double maxY) const;
    Coord toTWD67Coord(double x, double y) const;
    Extent toTWD67Extent(double minX, double minY, double maxX, double maxY) const;
    Coord fromWGS84Coord(double x, double y) const;
    Extent fromWGS84Extent(double minX, double minY, double maxX, double maxY) const;
    Coord fromTWD97Coord(double x, double y) const;
    Extent fromTWD97Extent(double minX, double minY, double maxX, double maxY) const;
    Coord fromTWD67Coord(double x, double y) const;
    Extent fromTWD67Extent(double minX, double minY, double maxX, double maxY) const;

    // Remarks: point features on "__remark__" with empty attributes and a style holding only the
    // icon. An id already in use keeps its old pin (move a pin by removing it first).
    void addRemark(const std::string& id, double x, double y, const SymbolIcon& icon, std::string_view srsCode = {});
    // For an existing id only: the pin moves to the point (converted as addRemark converts, so
    // the same point gives the same place), takes a new style with the icon and new empty
    // attributes.
    void updateRemart(const std::string& id, double x, double y, const SymbolIcon& icon, std::string_view srsCode = {});
    void removeRemark(const std::string& id);
    // Pins closer than radiusPixels at a whole level show as one circle with their count, in the
    // style given. A tap on one zooms (animated) to the level where its pins part; the cluster
    // listeners hear of every tap, with the pins of one that never parts. Remove shows every pin again.
    void addRemarkCluster(double radiusPixels, ClusterStyle style = ClusterStyle{});
    void removeRemarkCluster();

    // The default style of the layer becomes a new style with these settings (no symbol);
    // features already there keep theirs.
    void setSelectionStyle(std::int32_t lineColor, double lineWidth, std::int32_t fillColor, double fillAlpha);
    void setScrawlStyle(std::int32_t lineColor, double lineWidth, std::int32_t fillColor, double fillAlpha);
    void clearSelectionLayer();
    void clearScrawlLayer();

    // Listeners.
    void addMapZoomListener(ListenerKey key, ZoomListener f, int priority = 0);
    bool removeMapZoomListener(const ListenerKey& key);
    void addMapMoveListener(ListenerKey key, MoveListener f, int priority = 0);
    bool removeMapMoveListener(const ListenerKey& key);
    void addMapTapListener(ListenerKey key, TapListener f, int priority = 0);
    bool removeMapTapListener(const ListenerKey& key);
    void addMapDoubleTapListener(ListenerKey key, TapListener f, int priority = 0);
    bool removeMapDoubleTapListener(const ListenerKey& key);
    void addMapLongTapListener(ListenerKey key, TapListener f, int priority = 0);
    bool removeMapLongTapListener(const ListenerKey& key);
    void addMapResizeListener(ListenerKey key, ViewListener f, int priority = 0);
    bool removeMapResizeListener(const ListenerKey& key);
    void addMapRedrawListener(ListenerKey key, ViewListener f, int priority = 0);
    bool removeMapRedrawListener(const ListenerKey& key);
    // Called at once when the map is already on screen, else once when it first is.
    void addMapReadyListener(ViewListener f);
    void addRemarkClickListener(ListenerKey key, FeatureListener f, int priority = 0);
    bool removeRemarkClickListener(const ListenerKey& key);
    void addRemarkCreateListener(ListenerKey key, FeatureListener f, int priority = 0);
    bool removeRemarkCreateListener(const ListenerKey& key);
    void addRemarkRemoveListener(ListenerKey key, FeatureListener f, int priority = 0);
    bool removeRemarkRemoveListener(const ListenerKey& key);
    void addRemarkClusterListener(ListenerKey key, ClusterListener f, int priority = 0);
    bool removeRemarkClusterListener(const ListenerKey& key);
    // A feature added to the selection layer (how the query commands report what they found).
    void addFeatureSelectedListener(ListenerKey key, FeatureListener f, int priority = 0);
    bool removeFeatureSelectedListener(const ListenerKey& key);
    void addMessageListener(ListenerKey key, MessageListener f);
    bool removeMessageListener(const ListenerKey& key);

    // The same with object->member as the identity.
    template <typename T, typename M>
    void addMapZoomListener(T* o, M m);
    template <typename T, typename M>
    bool removeMapZoomListener(T* o, M m);
    template <typename T, typename M>
    void addMapMoveListener(T* o, M m);
    template <typename T, typename M>
    bool removeMapMoveListener(T* o, M m);
    template <typename T, typename M>
    void addMapTapListener(T* o, M m);
    template <typename T, typename M>
    bool removeMapTapListener(T* o, M m);
    template <typename T, typename M>
    void addMapDoubleTapListener(T* o, M m);
    template <typename T, typename M>
    bool removeMapDoubleTapListener(T* o, M m);
    template <typename T, typename M>
    void addMapLongTapListener(T* o, M m);
    template <typename T, typename M>
    bool removeMapLongTapListener(T* o, M m);
    template <typename T, typename M>
    void addMapResizeListener(T* o, M m);
    template <typename T, typename M>
    bool removeMapResizeListener(T* o, M m);
    template <typename T, typename M>
    void addMapRedrawListener(T* o, M m);
    template <typename T, typename M>
    bool removeMapRedrawListener(T* o, M m);
    template <typename T, typename M>
    void addRemarkClickListener(T* o, M m);
    template <typename T, typename M>
    bool removeRemarkClickListener(T* o, M m);
    template <typename T, typename M>
    void addRemarkClusterListener(T* o, M m);
    template <typename T, typename M>
    bool removeRemarkClusterListener(T* o, M m);
    template <typename T, typename M>
    void addRemarkCreateListener(T* o, M m);
    template <typename T, typename M>
    bool removeRemarkCreateListener(T* o, M m);
    template <typename T, typename M>
    void addRemarkRemoveListener(T* o, M m);
    template <typename T, typename M>
    bool removeRemarkRemoveListener(T* o, M m);
    template <typename T, typename M>
    void addFeatureSelectedListener(T* o, M m);
    template <typename T, typename M>
    bool removeFeatureSelectedListener(T* o, M m);
    template <typename T, typename M>
    void addMessageListener(T* o, M m);
    template <typename T, typename M>
    bool removeMessageListener(T* o, M m);

    // Tile-layer shortcuts: the layer goes on top of "__raster__". An id the group already holds
    // adds nothing: the new layer comes back off the map, destroyed before it could load. An
    // extension left out takes the default named; an empty one stays empty.
    std::shared_ptr<OpenStreetLocalLayer> addOpenStreetLocalLayer(std::string id, std::string url, std::string layers,
                                                                  std::optional<std::string> extension = {});  // "jpg"
    std::shared_ptr<OpenStreetLayer> addOpenStreetLayer(std::string id);
    std::shared_ptr<GoogleRoadLayer> addGoogleRoadLayer(std::string id);
    std::shared_ptr<GoogleAerialLayer> addGoogleAerialLayer(std::string id);
    std::shared_ptr<BingRoadLayer> addBingRoadLayer(std::string id, std::string key);
    std::shared_ptr<BingAerialLayer> addBingAerialLayer(std::string id, std::string key);
    std::shared_ptr<BingHybridLayer> addBingHybridLayer(std::string id, std::string key);
    std::shared_ptr<YahooRoadLayer> addYahooRoadLayer(std::string id);
    std::shared_ptr<YahooAerialLayer> addYahooAerialLayer(std::string id);
    std::shared_ptr<TmsLayer> addTmsLayer(std::string id, std::string url, std::string layers,
                                          std::optional<std::string> extension = {});  // "png"
    std::shared_ptr<TileCacheLayer> addTileCacheLayer(std::string id, std::string url, std::string layers,
                                                      std::optional<std::string> extension = {});  // "png"
    std::shared_ptr<GeoWebCacheLayer> addGeoWebCacheLayer(std::string id, std::string url, std::string layers,
                                                          std::optional<std::string> extension = {});  // "png"
    std::shared_ptr<GeoforceLayer> addGeoforceLayer(std::string id, std::string url, std::string layers,
                                                    std::optional<std::string> extension = {});  // "jpg"
    // Vector tiles drawn with a style (VectorMapLayer), a base map, by the same rules. source: an
    // .mbtiles file, a {z}/{x}/{y} folder or an address template; styleJson: the style document's
    // text. A style that cannot be read is reported as ("VectorMapLayer", "style: <why>") and the
    // layer draws nothing.
    std::shared_ptr<VectorMapLayer> addVectorTileLayer(std::string id, std::string source, std::string_view styleJson);
    // Service layers, by the same rules. BlueMarbleLayer takes no options of the caller; a
    // Fusion layer starts its table's description when made (a refused one abandons it).
    std::shared_ptr<BlueMarbleLayer> addBlueMarbleLayer(std::string id);
    std::shared_ptr<GoogleFusionLayer> addGoogleFusionLayer(std::string id, std::string tableId);
    // srsCode: the code of the requested boxes; empty means the map's own.
    std::shared_ptr<WmsLayer> addWmsLayer(std::string id, std::string url, std::string layers,
                                          std::optional<std::string> extension = {},  // "png"
                                          std::optional<std::string> srsCode = {});   // ""
    std::shared_ptr<Wms2Layer> addWms2Layer(std::string id, std::string url, std::string layers,
                                            std::optional<std::string> extension = {},  // "png"
                                            std::optional<std::string> srsCode = {});   // ""

    // Data layers: a DrawingLayer on top of "__raster__" drawn in one style, line and fill
    // colours DATA_COLOR, line width 1 pixel and fill opacity 0.6 unless given. An id the group
    // already holds adds nothing and reads nothing: the new layer comes back off the map, empty.
    // A source that cannot be read leaves the layer on the map, empty, and is reported on the
    // message channel as ("DrawingLayer", "<kind> layer <id>: <why>"); nothing is thrown.
    //
    // The Shapefile data set at path (the .shx and .dbf beside it), opened in the map's reference
    // system from the one its .prj names; without a .prj, or with one naming no built-in code
    // (reported), the files are taken to be in the map's own system. The readers' warnings
    // (records skipped, a missing table) are reported each on its own.
    std::shared_ptr<DrawingLayer> addShpLayer(std::string id, const std::filesystem::path& path,
                                              std::optional<std::int32_t> lineColor = {},
                                              std::optional<double> lineWidth = {},
                                              std::optional<std::int32_t> fillColor = {},
                                              std::optional<double> fillAlpha = {});
    // The text of a KML document (not its address): one provider each for its polygons, lines
    // and points, those it has, in WGS 84, opened in the map's system. Each placemark is drawn in
    // the style its document gives it (KmlRenderer), the others in the layer's. A text that is no
    // KML document gives the empty layer.
    std::shared_ptr<DrawingLayer> addKmlLayer(std::string id, std::string_view kmlText,
                                              std::optional<std::int32_t> lineColor = {},
                                              std::optional<double> lineWidth = {},
                                              std::optional<std::int32_t> fillColor = {},
                                              std::optional<double> fillAlpha = {});
    // A GeoJSON file (RFC 7946, read as it streams in): one provider each for its polygons, lines
    // and points, those it has, in WGS 84 or the system its crs names, opened in the map's
    // system. A file that cannot be read gives the empty layer ("byte N: why" reported); features
    // it skipped are reported one line each.
    std::shared_ptr<DrawingLayer> addGeoJsonLayer(std::string id, const std::filesystem::path& path,
                                                  std::optional<std::int32_t> lineColor = {},
                                                  std::optional<double> lineWidth = {},
                                                  std::optional<std::int32_t> fillColor = {},
                                                  std::optional<double> fillAlpha = {});
    // The features of one type of a WFS server (WfsLayer: fetched once when the layer joins the
    // map, in srsCode, "" meaning the map's own), drawn in WFS_COLOR unless given, width 1, fill
    // opacity 0.6. A failed load leaves the layer empty and is reported by the layer.
    std::shared_ptr<WfsLayer> addWfsLayer(std::string id, std::string url, std::string layers,
                                          std::optional<std::string> srsCode = {},
                                          std::optional<std::int32_t> lineColor = {},
                                          std::optional<double> lineWidth = {},
                                          std::optional<std::int32_t> fillColor = {},
                                          std::optional<double> fillAlpha = {});
    // Shows the whole of a drawing layer's data: the map's setExtent with the box of its open
    // providers' geometries in map coordinates. A layer with no data (no providers yet, none
    // readable, or only empty ones), one with a coordinate that is not finite, and any layer that
    // is not a drawing layer leave the view as it is.
    void zoomToLayer(const std::shared_ptr<Layer>& layer);

    // A GridLayer "GRID" on top of "__vector__", above the sketches.
    std::shared_ptr<GridLayer> addGridLayer();
    // A layer the caller made, on top of "__raster__"; refused (not attached, left as it is) when
    // the group already holds its id.
    template <typename T>
    std::shared_ptr<T> addLayer(std::shared_ptr<T> layer) {
        return mRasterLayers->add(std::move(layer));
    }

    // Layer access: direct members of "__raster__" only.
    std::shared_ptr<Layer> getLayerById(std::string_view id) const;
    // Removing destroys the layer. A layer that is not a member is left alone.
    void removeLayerById(std::string_view id);
    void removeLayer(const std::shared_ptr<Layer>& layer);
    // To position order (0 the bottom; clamped into the group), the others shifting.
    void setLayerOrderById(std::string_view id, std::int32_t order);

    // Control shortcuts: made, added to the map's control manager and returned.
    std::shared_ptr<MapNavigation> addMapNavigation();
    std::shared_ptr<MapOperation> addMapOperation();
    // The auxiliary controls. The one feature tip of the facade is the pins' (their titles);
    // sketches and query results show none.
    std::shared_ptr<CoordTracker> addCoordTracker();
    std::shared_ptr<ViewHistory> addViewHistory();
    std::shared_ptr<FeatureTip> addRemarkTip();
    // The on-screen controls a desktop or touch user expects (HxMapControls.cpp): "+"/"-" in the
    // top-left corner, a metric scale bar in the bottom-left one, the arrow/+/-/Home keys, and a
    // one-level zoom on a double click or tap (which needs addMapOperation as well).
    std::shared_ptr<ZoomButtons> addZoomButtons(const ControlTheme& theme);
    std::shared_ptr<ZoomButtons> addZoomButtons();
    std::shared_ptr<ScaleBar> addScaleBar(const ControlTheme& theme);
    std::shared_ptr<ScaleBar> addScaleBar();
    std::shared_ptr<KeyboardHandler> addKeyboardHandler();
    std::shared_ptr<DoubleClickZoom> addDoubleClickZoom();
    std::shared_ptr<Control> addControl(std::shared_ptr<Control> control);
    // The map's removeControl: the control leaves the control manager's canvas.
    void removeControl(const std::shared_ptr<Control>& control);

    // Commands: one runs at a time. executeCommand ends the running one (its destroy listeners
    // hear of it) and starts the given one with a fresh context; a null command is ignored.
    // cancelCommand ends the running one, if any.
    void executeCommand(std::shared_ptr<Command> command);
    void cancelCommand();
    // The command manager's signals: a command about to start, and one that ended (success,
    // error or cancellation).
    void addCommandExecuteListener(ListenerKey key, CommandListener f, int priority = 0);
    bool removeCommandExecuteListener(const ListenerKey& key);
    void addCommandDestroyListener(ListenerKey key, CommandListener f, int priority = 0);
    bool removeCommandDestroyListener(const ListenerKey& key);
    template <typename T, typename M>
    void addCommandExecuteListener(T* o, M m);
    template <typename T, typename M>
    bool removeCommandExecuteListener(T* o, M m);
    template <typename T, typename M>
    void addCommandDestroyListener(T* o, M m);
    template <typename T, typename M>
    bool removeCommandDestroyListener(T* o, M m);

    // Command sequences, built as a group and executed; the group is returned (the argument of
    // the command listeners). With repeat the group starts over after each run and ends only
    // when cancelled or replaced; without, it ends after one run.
    // Drag a box on "__scrawl__", then the map animates to it; the box is removed again.
    std::shared_ptr<CommandGroup> runZoomEnvelope(bool repeat = false);
    // Sketch a line (a polygon) on "__scrawl__" by taps, ended by a double tap; its length in
    // metres (area in square metres) goes into the sketch's title and to method, once per run.
    // A run cancelled while sketching calls nothing; an empty method is not called.
    std::shared_ptr<CommandGroup> runMeasureDistance(MeasureMethod method, bool repeat = false);
    // exact: the area on the ellipsoid with geodesic edges (MeasureArea), on every map.
    std::shared_ptr<CommandGroup> runMeasureArea(MeasureMethod method, bool repeat = false, bool exact = false);
    // Tap a point; the first feature of the layer under it replaces the selection on
    // "__select__" (feature-selected listeners hear it), or the selection is emptied when there
    // is none. The WMS and Fusion queries wait for the server; a failed one leaves the
    // selection as it was and ends the group.
    std::shared_ptr<CommandGroup> runQueryDrawingLayer(std::shared_ptr<DrawingLayer> layer, bool repeat = false);
    std::shared_ptr<CommandGroup> runQueryWmsLayer(std::shared_ptr<WmsLayer> layer, bool repeat = false);
    std::shared_ptr<CommandGroup> runQueryGoogleFusionLayer(std::shared_ptr<GoogleFusionLayer> layer,
                                                            bool repeat = false);
    // The query for the layer's kind, tried in this order: a drawing layer (WFS included), a
    // Fusion layer, a WMS layer (Blue Marble included); any other layer (a Wms2Layer too) starts
    // nothing and gives null.
    std::shared_ptr<CommandGroup> runQueryLayer(const std::shared_ptr<Layer>& layer, bool repeat = false);

    // The engine objects, for the parts that take them (controls and commands take the Map).
    Map& getMap() const { return *mMap; }
    const std::shared_ptr<Map>& getMapPtr() const { return mMap; }
    GroupLayer& getRasterLayers() const { return *mRasterLayers; }
    GroupLayer& getVectorLayers() const { return *mVectorLayers; }
    FeatureLayer& getRemarkLayer() const { return *mRemarkLayer; }
    FeatureLayer& getSelectLayer() const { return *mSelectLayer; }
    FeatureLayer& getScrawlLayer() const { return *mScrawlLayer; }
    const std::shared_ptr<FeatureLayer>& getScrawlLayerPtr() const { return mScrawlLayer; }

private:
    // Through WGS 84, or the input unchanged between equal codes.
    Coord convert(std::string_view from, std::string_view to, double x, double y) const;
    Extent convert(std::string_view from, std::string_view to, const Extent& extent) const;
    // Puts a layer this facade made on top of "__raster__"; a refused one is destroyed, and
    // false tells that it is not on the map.
    bool placeRaster(const std::shared_ptr<Layer>& layer);
    template <typename L>
    std::shared_ptr<L> addRaster(std::string id, OptionRecord options);
    // Zooms to where a tapped pin cluster parts.
    void onRemarkClusterClick(const ClusterTap& tap);
    // A group of these steps in order, with repeat, executed.
    std::shared_ptr<CommandGroup> runGroup(std::vector<std::shared_ptr<Command>> steps, bool repeat);
    // The measuring sequence, then method with its value.
    std::shared_ptr<CommandGroup> runMeasure(std::shared_ptr<Command> measure, MeasureMethod method, bool repeat);
    std::shared_ptr<CommandGroup> runQuery(std::shared_ptr<Command> query, bool repeat);

    std::shared_ptr<Map> mMap;
    std::shared_ptr<GroupLayer> mRasterLayers;
    std::shared_ptr<GroupLayer> mVectorLayers;
    std::shared_ptr<FeatureLayer> mRemarkLayer;
    RemarkStyles mRemarkStyles;  // pins with the same icon share one style and image
    std::shared_ptr<FeatureLayer> mSelectLayer;
    std::shared_ptr<FeatureLayer> mScrawlLayer;
    // Keys of the message listeners added through this facade, taken off the channel at the end.
    std::vector<ListenerKey> mMessageKeys;
};

}  // namespace vqmap

#include "vqmap/wrapper/HxMapListeners.hpp"
