#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vqmap {
class HxMap;
class WfsLayer;
}  // namespace vqmap

namespace vqmap_view {

// The data given on the command line, each shown in a layer of its own over the tiles, in this
// order: Shapefiles, KML, GML, GeoJSON (drawing layers), WMS servers (tile layers), then WFS servers
// (drawing layers whose features arrive later).
struct DataFiles {
    std::vector<std::string> shapefiles;
    std::vector<std::string> kml;
    std::vector<std::string> gml;
    std::vector<std::string> wms;      // URL, LAYERS, URL, LAYERS, ...
    std::vector<std::string> wfs;      // URL, TYPE, URL, TYPE, ...
    std::vector<std::string> geojson;  // drawn after the GML documents
    // Above 0: the files' point features become the facade's pins, clustered within this many
    // pixels, instead of being drawn (a source with other geometries is drawn as before).
    double clusterRadius = 0;
};

// Adds a layer for every file and server to the facade's map; false with the first file that
// cannot be read, and why, in error. A Shapefile is read in the system its .prj names (the map's
// own without one), KML in WGS 84, GML in the system it declares (the map's own without one), GeoJSON in WGS 84 or the
// system its crs names.
// WMS and WFS layers are the facade's (a WFS layer in its WFS colours, its request under way on
// return).
bool addDataLayers(vqmap::HxMap& hx, const DataFiles& files, std::string& error);

}  // namespace vqmap_view
