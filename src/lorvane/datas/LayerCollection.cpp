/*
 * Turns changes of catalogue entries into changes of the map's layers. Events of an entry's order,
 * selected and active state reach a handler here, which adds, moves or removes its layer through
 * the facade. The position in the list decides the stacking: arrangeOrders derives the order
 * numbers from it, and positionOf turns a number into an index in the raster group. Entry and
 * layer are tied only by their id. The listeners hold raw pointers, so forget must run on an entry
 * before it leaves the list or the catalogue is destroyed.
 */
#include "lorvane/datas/LayerCollection.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "lorvane/datas/LayerData.hpp"
#include "lorvane/utils/AppUtils.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/bing/BingAerialLayer.hpp"
#include "vqmap/layers/bing/BingRoadLayer.hpp"
#include "vqmap/layers/common/GeoWebCacheLayer.hpp"
#include "vqmap/layers/common/GeoforceLayer.hpp"
#include "vqmap/layers/common/OpenStreetLayer.hpp"
#include "vqmap/layers/common/TileCacheLayer.hpp"
#include "vqmap/layers/common/TmsLayer.hpp"
#include "vqmap/layers/google/GoogleAerialLayer.hpp"
#include "vqmap/layers/google/GoogleFusionLayer.hpp"
#include "vqmap/layers/google/GoogleRoadLayer.hpp"
#include "vqmap/layers/opengis/WfsLayer.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/layers/yahoo/YahooAerialLayer.hpp"
#include "vqmap/layers/yahoo/YahooRoadLayer.hpp"
#include "vqmap/platform/io/Files.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/Text.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace lorvane {

namespace {

constexpr std::string_view kLocalPrefix = "local:///";
constexpr std::string_view kLocalScheme = "local://";

// Listener tags on each entry.
enum Tag : std::size_t { kOrderTag = 1, kSelectedTag, kActiveTag };

bool isOneOf(const std::string& type, std::initializer_list<const char*> types) {
    return std::any_of(types.begin(), types.end(), [&type](const char* t) { return type == t; });
}

bool isQueryableType(const std::string& type) {
    return isOneOf(type, {LayerCollection::LAYER_GLF, LayerCollection::LAYER_WMS, LayerCollection::LAYER_WFS,
                          LayerCollection::LAYER_SHP, LayerCollection::LAYER_KML});
}

}  // namespace

LayerCollection::LayerCollection(vqmap::HxMap& map, Entries entries, std::uint32_t lineColor, double lineWidth,
                                 std::uint32_t fillColor, double fillAlpha)
    : hxmap_(map),
      entries_(std::move(entries)),
      group_(std::make_shared<int>(0)),
      drawLineColor_(lineColor),
      drawLineWidth_(lineWidth),
      drawFillColor_(fillColor),
      drawFillAlpha_(fillAlpha) {
    // The loops below dereference entries without a check; add and replaceAt refuse null for the
    // same reason.
    std::erase(entries_, nullptr);
    // Runs before listen(), so this first numbering cannot reach orderChange.
    arrangeOrders();
    for (const auto& entry : entries_) {
        // The group is an opaque token: the entries share one pointer, and its value is not read
        // here.
        entry->setGroup(group_);
        entry->setQueryable(false);
        listen(*entry);
        if (entry->getSelected()) addLayer(*entry);
        if (isQueryableType(entry->type)) entry->setQueryable(true);
    }
    // Layers were put on top in list order (the lowest last); place them bottom first.
    Entries placed = entries_;
    std::erase_if(placed, [](const auto& entry) { return entry->getOrder() < 0; });
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a->getOrder() < b->getOrder(); });
    // With A, B and C selected over one base layer, the group is now base, A, B, C and the orders
    // are 2, 1, 0. Moving C to index 1, B to 2 and A to 3 gives base, C, B, A, so the first entry
    // ends on top.
    for (const auto& entry : placed) orderChange(*entry);
}

LayerCollection::~LayerCollection() {
    // Entries are shared and may outlive the catalogue; a listener left behind would call into a
    // destroyed object.
    for (const auto& entry : entries_) forget(*entry);
}

void LayerCollection::forget(LayerData& entry) {
    entry.removeEventListener(LayerData::EVENT_ORDER_CHANGE, vqmap::ListenerKey(this, kOrderTag));
    entry.removeEventListener(LayerData::EVENT_SELECTED_CHANGE, vqmap::ListenerKey(this, kSelectedTag));
    entry.removeEventListener(LayerData::EVENT_ACTIVE_CHANGE, vqmap::ListenerKey(this, kActiveTag));
    // active_ does not own its entry, so it must not keep pointing at one that leaves.
    if (active_ == &entry) active_ = nullptr;
}

// The key pairs this catalogue with a tag, which lets forget remove exactly these three listeners
// and leave those of others alone.
void LayerCollection::listen(LayerData& entry) {
    LayerData* e = &entry;
    entry.addEventListener(LayerData::EVENT_ORDER_CHANGE, vqmap::ListenerKey(this, kOrderTag),
                           [this, e] { orderChange(*e); });
    entry.addEventListener(LayerData::EVENT_SELECTED_CHANGE, vqmap::ListenerKey(this, kSelectedTag),
                           [this, e] { selectedChange(*e); });
    entry.addEventListener(LayerData::EVENT_ACTIVE_CHANGE, vqmap::ListenerKey(this, kActiveTag),
                           [this, e] { activeChange(*e); });
}

void LayerCollection::add(std::shared_ptr<LayerData> entry) {
    if (!entry) return;
    entries_.push_back(std::move(entry));
    arrangeOrders();
}

void LayerCollection::removeAt(std::size_t index) {
    if (index >= entries_.size()) return;
    // Must come before the erase, which may release the last reference to the entry.
    forget(*entries_[index]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    arrangeOrders();
}

void LayerCollection::replaceAt(std::size_t index, std::shared_ptr<LayerData> entry) {
    if (index >= entries_.size() || !entry) return;
    forget(*entries_[index]);
    // Assigning may destroy the old entry, so it was forgotten first.
    entries_[index] = std::move(entry);
    arrangeOrders();
}

// Counts from the back of the list, since the last selected entry lies lowest. Selected,
// unselected, selected gives 1, -1, 0 from first to last; -1 means the entry has no place in the
// stack.
void LayerCollection::arrangeOrders() {
    std::int32_t next = 0;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        LayerData& entry = **it;
        entry.setOrder(entry.getSelected() ? next++ : -1);
    }
}

std::int32_t LayerCollection::positionOf(std::int32_t order) const {
    const auto layers = hxmap_.getRasterLayers().getLayers();
    const auto isEntryLayer = [this](const std::shared_ptr<vqmap::Layer>& layer) {
        return std::any_of(entries_.begin(), entries_.end(),
                           [&layer](const auto& entry) { return entry->id == layer->getId(); });
    };
    const auto fixed = std::count_if(layers.begin(), layers.end(), [&](const auto& l) { return !isEntryLayer(l); });
    // Signed, so that an empty group gives -1 instead of wrapping round; the maximum below then
    // keeps the clamp's upper bound at 0.
    const auto last = static_cast<std::int64_t>(layers.size()) - 1;
    // With one base layer and two entry layers, order 1 gives index 2. If a third selected entry
    // has no layer, order 2 would give 3 and is clamped to 2.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(fixed + order, 0, std::max<std::int64_t>(last, 0)));
}

void LayerCollection::orderChange(LayerData& entry) {
    if (entry.getOrder() < 0 || !hxmap_.getLayerById(entry.id)) return;
    hxmap_.setLayerOrderById(entry.id, positionOf(entry.getOrder()));
}

void LayerCollection::selectedChange(LayerData& entry) {
    // Renumbering comes first, so that the entry has its final order when its layer is placed. A
    // newly selected entry has no layer yet, so an order event for it does nothing in orderChange;
    // the explicit call after addLayer does the move.
    arrangeOrders();
    if (entry.getSelected()) {
        addLayer(entry);
        orderChange(entry);
    } else {
        removeLayer(entry);
        entry.setOrder(-1);
    }
}

void LayerCollection::activeChange(LayerData& entry) {
    if (active_ == &entry || !entry.getActive()) return;
    LayerData* previous = active_;
    // Set before the previous entry is switched off: the event from that entry then finds it
    // inactive and returns, and active_ already names the new one.
    active_ = &entry;
    if (previous) previous->setActive(false);
}

std::string LayerCollection::resolveUrl(const std::string& url) {
    // The test asks for three slashes; an address with only two after "local:" is returned
    // unchanged, like a web address.
    if (!url.starts_with(kLocalPrefix)) return url;
    // "local:///datas/a.shp": the scheme and its two slashes give way to the documents folder,
    // the third slash stays as the separator.
    return AppUtils::docPath().string() + url.substr(kLocalScheme.size());
}

std::shared_ptr<vqmap::Layer> LayerCollection::addLayer(const LayerData& entry) {
    hxmap_.cancelCommand();
    const std::string url = resolveUrl(entry.url);
    const std::string& type = entry.type;
    // The codes are compared exactly, case included. Types served from a fixed source need only
    // the id, some with a tableId or key; the others also take the resolved url.
    if (type == LAYER_GLR) return hxmap_.addGoogleRoadLayer(entry.id);
    if (type == LAYER_GLA) return hxmap_.addGoogleAerialLayer(entry.id);
    if (type == LAYER_GLF) return hxmap_.addGoogleFusionLayer(entry.id, entry.tableId);
    if (type == LAYER_BGR) return hxmap_.addBingRoadLayer(entry.id, entry.key);
    if (type == LAYER_BGA) return hxmap_.addBingAerialLayer(entry.id, entry.key);
    if (type == LAYER_YHR) return hxmap_.addYahooRoadLayer(entry.id);
    if (type == LAYER_YHA) return hxmap_.addYahooAerialLayer(entry.id);
    if (type == LAYER_OSM) return hxmap_.addOpenStreetLayer(entry.id);
    if (type == LAYER_WMS) return hxmap_.addWmsLayer(entry.id, url, entry.layers, entry.extension, entry.srsCode);
    if (type == LAYER_TMS) return hxmap_.addTmsLayer(entry.id, url, entry.layers, entry.extension);
    // WFS, SHP and KML layers are drawn as shapes, so they get the catalogue's line and fill
    // settings.
    if (type == LAYER_WFS)
        return hxmap_.addWfsLayer(entry.id, url, entry.layers, entry.srsCode, drawLineColor_, drawLineWidth_,
                                  drawFillColor_, drawFillAlpha_);
    if (type == LAYER_GWC) return hxmap_.addGeoWebCacheLayer(entry.id, url, entry.layers, entry.extension);
    if (type == LAYER_MTC) return hxmap_.addTileCacheLayer(entry.id, url, entry.layers, entry.extension);
    if (type == LAYER_GIS) return hxmap_.addGeoforceLayer(entry.id, url, entry.layers, entry.extension);
    if (type == LAYER_SHP)
        return hxmap_.addShpLayer(entry.id, url, drawLineColor_, drawLineWidth_, drawFillColor_, drawFillAlpha_);
    if (type == LAYER_KML) return addKmlLayer(entry, url);
    vqmap::DebugSignal::dispatchMessage("Layer", "Layer " + entry.id + ": the type " + vqmap::quoteForMessage(type) +
                                                     " is not known; nothing is shown");
    // Not null, so a caller can use the result, but getLayerById will not find it through this
    // call.
    return std::make_shared<vqmap::DrawingLayer>(entry.id);
}

std::shared_ptr<vqmap::Layer> LayerCollection::addKmlLayer(const LayerData& entry, const std::string& path) {
    // The facade takes the document's text; the catalogue's entries name files.
    std::vector<std::uint8_t> bytes;
    std::error_code reason;
    // The limit is 64 << 20, which is 67,108,864 bytes.
    const auto status = vqmap::Files::tryReadBytes(path, kMaxKmlBytes, bytes, &reason);
    // A failed read is reported but does not end the method; the facade is still called with the
    // text built from bytes.
    if (status != vqmap::Files::ReadStatus::Ok) {
        const std::string why = vqmap::Files::describe(status, kMaxKmlBytes, reason);
        vqmap::DebugSignal::dispatchMessage("Layer",
                                            "KML layer " + entry.id + ": " + path + " cannot be read (" + why + ")");
    }
    std::string text(bytes.begin(), bytes.end());
    return hxmap_.addKmlLayer(entry.id, std::move(text), drawLineColor_, drawLineWidth_, drawFillColor_,
                              drawFillAlpha_);
}

void LayerCollection::removeLayer(const LayerData& entry) {
    // As in addLayer, the running command ends before the set of layers changes.
    hxmap_.cancelCommand();
    hxmap_.removeLayerById(entry.id);
}

bool LayerCollection::isActiveLayerQueryable() const {
    // An active entry may be deselected and so have no layer, hence the lookup on the map besides
    // the entry's own flag.
    return active_ && hxmap_.getLayerById(active_->id) && active_->getQueryable();
}

void LayerCollection::queryActiveLayer(bool repeat) {
    if (!active_) return;
    const auto layer = hxmap_.getLayerById(active_->id);
    if (!layer) return;
    const std::string& type = active_->type;
    // The type picks the query and the cast confirms the layer's class, because the lookup goes by
    // id alone. On a mismatch, or for a type not named here, nothing runs.
    if (type == LAYER_GLF) {
        if (auto fusion = std::dynamic_pointer_cast<vqmap::GoogleFusionLayer>(layer))
            hxmap_.runQueryGoogleFusionLayer(fusion, repeat);
    } else if (type == LAYER_WMS) {
        if (auto wms = std::dynamic_pointer_cast<vqmap::WmsLayer>(layer)) hxmap_.runQueryWmsLayer(wms, repeat);
    } else if (isOneOf(type, {LAYER_WFS, LAYER_SHP, LAYER_KML})) {
        if (auto drawing = std::dynamic_pointer_cast<vqmap::DrawingLayer>(layer))
            hxmap_.runQueryDrawingLayer(drawing, repeat);
    }
}

}  // namespace lorvane
