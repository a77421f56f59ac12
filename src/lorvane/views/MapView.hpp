#pragma once

#include <QRect>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "lorvane/datas/PlaceNames.hpp"
#include "lorvane/views/ContentView.hpp"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vqmap {
class AdBannerView;
class AdExtension;
class FxMap;
class HxMap;
class LocationSource;
class TileLayer;
class Stage;
class StageWidget;
class Timer;
struct TileCenter;
}  // namespace vqmap

namespace lorvane {

class Backdrop;
class Lorvane;
class PlaceSearch;
class PlaceSuggestions;
class SuggestionList;

// The map screen: the city's map with a search field, a GPS button, the user's position pin
// ("MyLocate", following the location service) and the last search result's pin ("Locate").
// It drives the map only through the facade of its map view component, and keeps the
// application object's state up to date. Made once; it starts itself (city constants, settings,
// the map, locating) when constructed, and runs on the engine scheduler's timers.
//
// Positions are WGS 84 degrees. Inside the city box is strict; within it includes the edges.
class MapView : public ContentView {
public:
    static constexpr double cityminx = 121.436;
    static constexpr double cityminy = 24.973;
    static constexpr double citymaxx = 121.645;
    static constexpr double citymaxy = 25.104;
    static constexpr double cityminLevel = 12;
    static constexpr double citymaxLevel = 16;  // the start level, unless the tiles name a lower one
    static constexpr double cityCenterX = (cityminx + citymaxx) / 2;
    static constexpr double cityCenterY = (cityminy + citymaxy) / 2;
    static constexpr const char* kOutOfArea = "你所在的位置不在地圖範圍內";
    static constexpr int kLocationIntervalMs = 500;
    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // What the screen is given from outside.
    struct Devices {
        std::filesystem::path tiles;  // {level}/{m}/{n}.png; read only
        // A vector pack as the base map, over the settings file's; empty: the settings decide.
        std::filesystem::path vectorTiles;
        std::filesystem::path style;                 // its style; empty: the settings' or the installed one
        std::unique_ptr<vqmap::LocationSource> geo;  // null: the platform has no location service
        vqmap::AdExtension* ads = nullptr;           // null: no advertising extension
        std::string adstring;                        // the ad unit of the build
        std::string cityname = "台北市";             // put before every text sent to the geocoder
        std::filesystem::path placeNames;            // the place names file for offline search
    };
    // A line for the developer (standard error in the application).
    using Diagnostics = std::function<void(const std::string&)>;

    MapView(Lorvane& app, Devices devices, Diagnostics diagnostics = {}, QWidget* parent = nullptr);
    ~MapView() override;

    // The last accepted position; NaN until there is one.
    double GPS_X = kNaN;
    double GPS_Y = kNaN;

    QWidget* map_sc = nullptr;
    QWidget* wrap = nullptr;  // the search row, for the action bar
    QLineEdit* searchBar = nullptr;
    QToolButton* cancelBtn = nullptr;
    QPushButton* gpsBtn = nullptr;
    Backdrop* background_g = nullptr;
    QLabel* sourceLabel = nullptr;             // which source answered the last search, and what it found
    SuggestionList* suggestionList = nullptr;  // places for the text being typed, under the field

    const std::shared_ptr<vqmap::HxMap>& hxmap() const;
    const std::shared_ptr<vqmap::FxMap>& fxmap() const { return fxmap_; }
    vqmap::Stage& stage() const;
    PlaceSearch& placeSearch() const { return *search_; }

    // Each location update: kept when inside the city box, else the city centre.
    void updateHandler(double longitude, double latitude);
    // Timed locating: unless markerOnly, centres on the position (or the city centre) at level 16;
    // then puts the position pin there. Nothing while no position is known (NaN or 0).
    void gotoUserLocation(bool markerOnly);
    // The GPS button's locating.
    void getUserLocation(bool showMessage);
    // Within the city box (edges included); otherwise, if showMessage, opens the out-of-area
    // pop-up, with the refused place's name under the message when one is given.
    bool checkMapArea(double x, double y, bool showMessage, const std::string& name = {});
    // Searches the search field's text and shows what it found.
    void gotoSearchLocation();
    // Searches the search field's text; func gets "<lng>,<lat>", or the empty text for nothing.
    void getKeyWordLocateData(std::function<void(const std::string&)> func);
    void closeSubBar();

    // Puts the text in the search field and searches it once start-up locating is over.
    void searchWhenStarted(std::string text);
    // Started, located, searched, and the map at rest with its tiles in: ready for a picture.
    bool isSettled() const;
    // The map's rectangle in the window's pixels.
    QRect mapArea() const;
    // The asset path of the position pin's icon, empty while there is no pin.
    const std::string& myLocationIcon() const { return myLocationIcon_; }
    static std::string myLocationPinPath(int density, bool muted);
    // The level the screen starts at and centres the position and search results at: the base
    // tiles' centre level ("center" of an .mbtiles file or of a folder's metadata.json) when it is
    // below citymaxLevel (not below cityminLevel), else citymaxLevel.
    double startLevel() const { return startLevel_; }
    static double startLevelOf(const std::optional<vqmap::TileCenter>& centre);
    // The notice shown over the map, empty when the tile folder holds tiles.
    const std::string& notice() const { return notice_; }

protected:
    void layoutView() override;

private:
    struct DensitySizes {
        int mapBottom;
        int gpsBottom;
        int gpsHeight;
    };
    static DensitySizes densitySizes(int density);

    void buildControls();
    void creationComplete();
    void initMapSetting();
    void initMap();
    void onMapReady();
    // Zoom buttons, the scale bar, double-click zoom and the keys.
    void addMapControls();
    void showBanner();
    void showTileNotes();
    void showNotice(std::string notice);
    // No labels of a vector base map still due or fading.
    bool labelsSettled() const;
    void startLocationService(bool firstScreen);
    void setPosition(double longitude, double latitude);
    void centreOnPosition();
    void placeMyLocationPin();
    void showSource(const std::string& text);
    // Enter in the search field: the suggestion at hand offline, else a search of the text.
    void onSearchEnter();
    void showSuggestions(const std::string& text);
    void goToPlace(const PlaceNames::Place& place);
    // Centres on a found place inside the city, or refuses one outside it (naming it).
    void showPlace(const std::string& lngText, const std::string& latText, const std::string& name);
    static bool insideCity(double x, double y);
    std::optional<vqmap::TileCenter> packCenter() const;

    Lorvane& app_;
    Devices devices_;
    Diagnostics diagnostics_;
    std::shared_ptr<vqmap::Stage> stage_;
    vqmap::StageWidget* stageWidget_ = nullptr;
    std::shared_ptr<vqmap::FxMap> fxmap_;
    std::shared_ptr<vqmap::TileLayer> tiles_;  // over the tile folder, an .mbtiles file or a vector pack
    std::filesystem::path vectorTiles_;        // the vector pack under the map; empty: raster tiles
    std::string vectorProblem_;                // why the vector pack draws nothing
    PlaceNames places_;                        // the offline names, for the suggestions
    std::unique_ptr<PlaceSuggestions> suggestions_;
    std::unique_ptr<PlaceSearch> search_;
    std::unique_ptr<vqmap::AdBannerView> banner_;
    std::shared_ptr<vqmap::Timer> startLocating_;
    QLabel* noticeLabel_ = nullptr;
    QWidget* bannerSpace_ = nullptr;
    std::string notice_;
    std::string myLocationIcon_;
    std::string pendingSearch_;
    std::string lastFound_;  // the label of the last search's answer
    double startLevel_ = citymaxLevel;
    bool mapReady_ = false;
    bool madeLayers_ = false;  // this screen made the application's layer catalogue
    bool startLocatingDone_ = false;
};

}  // namespace lorvane
