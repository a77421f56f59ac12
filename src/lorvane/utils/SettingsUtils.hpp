#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

class LayerData;

// The application's settings, read once from confs/cartix.xml in the documents folder (copied
// there from the install folder when missing, never over a file that is there). The file:
//   <cartix><settings><bgcolor>0xFFFFFF</bgcolor>...</settings><layers><layer .../></layers></cartix>
// A value missing or empty takes its default. Values the map cannot work with take the default
// too: an epsg the reference-system registry does not know, a tile size outside 64..1024, a
// factor outside 1.1..16, bounds not finite or too thin for a pixel, a level-0 resolution that
// gives the bounds no sensible size in pixels. So does everything when the file is not
// well-formed XML or declares entities (a DOCTYPE with <!ENTITY). Each of those
// is one message in problems() naming the file and the line; the file itself is never changed.
class SettingsUtils {
public:
    static constexpr const char* kFileName = "cartix.xml";
    static constexpr const char* kWorldBox = "-20037508.3392, -20037508.3392, 20037508.3392, 20037508.3392";
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // Reads the file of the documents folder (AppUtils), then lists the data folder's shapefiles.
    SettingsUtils();
    // Reads the given file (no copying), then lists the shapefiles of dataFolder.
    SettingsUtils(const std::filesystem::path& file, const std::filesystem::path& dataFolder);
    ~SettingsUtils();
    SettingsUtils(const SettingsUtils&) = delete;
    SettingsUtils& operator=(const SettingsUtils&) = delete;

    std::uint32_t bgcolor = 0;
    std::int32_t tilesize = 256;
    double factor = 2;
    std::string srsCode = "EPSG:900913";
    std::int32_t minLevel = 12;  // kept; the map uses the city's own levels
    std::int32_t maxLevel = 16;
    std::string bbox = kWorldBox;
    double maxResolution = 156543.0339;
    std::string extent = kWorldBox;
    std::uint32_t drawLineColor = 0;
    double drawLineWidth = 1;
    std::uint32_t drawFillColor = 0;
    double drawFillAlpha = 0.8;
    // The geocoding service: a host (reached over HTTPS) or a base address; and its access key.
    // Searching online needs both; without them (the default) search uses the place names.
    std::string geocoder;
    std::string geocoderKey;
    // The base map as a vector pack (<vectortiles>: an .mbtiles file or a {z}/{x}/{y} folder) drawn
    // with a style (<vectorstyle>: a style JSON file); relative paths from the install folder.
    // Without <vectortiles> (the default) the base map is the raster tile folder.
    std::string vectorTiles;
    std::string vectorStyle;
    std::vector<std::shared_ptr<LayerData>> layers;

    const std::vector<std::string>& problems() const { return problems_; }
    const std::filesystem::path& file() const { return file_; }

    // The values of the settings element, in the order of the fields above.
    void parseConfig(pugi::xml_node settings);
    // The layer elements of a layers element, appended to `layers` as entries "xml<n>".
    void parseLayers(pugi::xml_node element);
    // Appends one entry per *.shp file (any case) directly in the folder, made if missing.
    static void listShapefile(std::vector<std::shared_ptr<LayerData>>& list, const std::filesystem::path& folder);

    // The text of the first child element `name` when present and not empty, else the default's.
    static std::string getString(pugi::xml_node element, std::string_view name, std::string_view fallback);
    static std::int32_t getInt(pugi::xml_node element, std::string_view name, std::int32_t fallback);
    static std::uint32_t getUInt(pugi::xml_node element, std::string_view name, std::uint32_t fallback);
    static double getNumber(pugi::xml_node element, std::string_view name, double fallback);

    // Copies the install folder's confs/cartix.xml to `target` unless something is there.
    static void copyShippedFile(const std::filesystem::path& target);

private:
    void read(const std::filesystem::path& file);
    // Replaces values the map cannot use by their defaults, with a message each.
    void checkMapValues(pugi::xml_node settings);
    void complain(pugi::xml_node at, const std::string& what);

    std::filesystem::path file_;
    std::string text_;  // the file's text, for line numbers
    std::vector<std::string> problems_;
};

}  // namespace lorvane
