#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vqmap {
class HxMap;
class Layer;
}  // namespace vqmap

namespace lorvane {

class LayerData;

// The application's layer catalogue: the entries a user switches on and off, in stacking order
// (the first selected entry lies on top). Selecting an entry creates its layer through the facade
// and moves it to its place; deselecting removes it. At most one entry is active, and the active
// one can be queried under a tapped point.
//
// An entry's order counts only the catalogue's selected entries (0 the lowest); its layer's index
// in the facade's raster group is that order plus the layers of the group that are no entry's (the
// base map below them), clamped into the group, so a selected entry never goes under the base
// tiles and an entry without a layer on the map (unknown type) pushes nothing past the end.
//
// The entries are listened to while the catalogue lives; the facade must outlive it.
class LayerCollection {
public:
    using Entries = std::vector<std::shared_ptr<LayerData>>;

    static constexpr const char* LAYER_GLR = "GLR";
    static constexpr const char* LAYER_GLA = "GLA";
    static constexpr const char* LAYER_GLF = "GLF";
    static constexpr const char* LAYER_BGR = "BGR";
    static constexpr const char* LAYER_BGA = "BGA";
    static constexpr const char* LAYER_YHR = "YHR";
    static constexpr const char* LAYER_YHA = "YHA";
    static constexpr const char* LAYER_OSM = "OSM";
    static constexpr const char* LAYER_WMS = "WMS";
    static constexpr const char* LAYER_TMS = "TMS";
    static constexpr const char* LAYER_WFS = "WFS";
    static constexpr const char* LAYER_GWC = "GWC";
    static constexpr const char* LAYER_MTC = "MTC";
    static constexpr const char* LAYER_GIS = "GIS";
    static constexpr const char* LAYER_SHP = "SHP";
    static constexpr const char* LAYER_KML = "KML";

    // A KML file larger than this is not read (the document is parsed in memory).
    static constexpr std::uint64_t kMaxKmlBytes = 64ULL << 20;

    // Numbers the entries, listens to each, creates the layers of the selected ones (placed by
    // their order) and marks the queryable types. Colours are 0xRRGGBB, alpha in [0, 1].
    LayerCollection(vqmap::HxMap& map, Entries entries, std::uint32_t lineColor, double lineWidth,
                    std::uint32_t fillColor, double fillAlpha);
    ~LayerCollection();
    LayerCollection(const LayerCollection&) = delete;
    LayerCollection& operator=(const LayerCollection&) = delete;

    // The list: changes renumber the entries; entries put in after construction are not listened
    // to; one that leaves is no longer listened to. An index past the end is ignored.
    const Entries& entries() const { return entries_; }
    void add(std::shared_ptr<LayerData> entry);
    void removeAt(std::size_t index);
    void replaceAt(std::size_t index, std::shared_ptr<LayerData> entry);

    // Ends the running command, then creates the entry's layer by its type. Known types go on top
    // of the raster group (an id already there adds nothing); an unknown type is said on the
    // message channel and gives a new empty drawing layer that is not put on the map. A "local:///" url names a file
    // below the documents folder.
    std::shared_ptr<vqmap::Layer> addLayer(const LayerData& entry);
    // Ends the running command and removes the layer with the entry's id.
    void removeLayer(const LayerData& entry);

    const LayerData* active() const { return active_; }
    bool isActiveLayerQueryable() const;
    // The query shortcut for the active entry's type; nothing without an active entry on the map.
    void queryActiveLayer(bool repeat = false);

    // The file path or address an entry's url stands for.
    static std::string resolveUrl(const std::string& url);

private:
    void listen(LayerData& entry);
    // Stops listening to an entry that leaves the list (and forgets it as the active one).
    void forget(LayerData& entry);
    void arrangeOrders();
    void orderChange(LayerData& entry);
    void selectedChange(LayerData& entry);
    void activeChange(LayerData& entry);
    // The raster-group index for an order: the group's layers that are no entry's lie below.
    std::int32_t positionOf(std::int32_t order) const;
    std::shared_ptr<vqmap::Layer> addKmlLayer(const LayerData& entry, const std::string& path);

    vqmap::HxMap& hxmap_;
    Entries entries_;
    LayerData* active_ = nullptr;
    std::shared_ptr<void> group_;
    std::uint32_t drawLineColor_;
    double drawLineWidth_;
    std::uint32_t drawFillColor_;
    double drawFillAlpha_;
};

}  // namespace lorvane
