/*
 * Runs the map screen: it builds the widgets, makes the map on a stage, picks the base tiles, and
 * moves the map to the user's position or to a found place. The constructor does the whole start
 * in a fixed order, and onMapReady, called back by the map, adds the tiles, the timers and the
 * controls. Positions flow from the location service through updateHandler into GPS_X and GPS_Y,
 * which the timers and the GPS button read. Searches flow from the field through PlaceSearch, or
 * straight from a suggestion, into showPlace, which checks the city box before moving the map.
 * Start-up locating holds a requested search back until it is over.
 */
#include "lorvane/views/MapView.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "lorvane/Lorvane.hpp"
#include "lorvane/MapEvents.hpp"
#include "lorvane/customs/Backdrop.hpp"
#include "lorvane/customs/PopUp.hpp"
#include "lorvane/customs/SuggestionList.hpp"
#include "lorvane/datas/LayerCollection.hpp"
#include "lorvane/datas/PlaceSuggestions.hpp"
#include "lorvane/utils/AppUtils.hpp"
#include "lorvane/utils/AssetPaths.hpp"
#include "lorvane/utils/Geocoder.hpp"
#include "lorvane/utils/PlaceSearch.hpp"
#include "lorvane/utils/SettingsUtils.hpp"
#include "lorvane/utils/TileFolder.hpp"
#include "lorvane/utils/ValueText.hpp"
#include "lorvane/utils/VectorBaseMap.hpp"
#include "vqmap/controls/ControlTheme.hpp"
#include "vqmap/controls/ScaleBar.hpp"
#include "vqmap/display/AttributionLabel.hpp"
#include "vqmap/layers/common/MbTilesLayer.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/layers/common/TileCenter.hpp"
#include "vqmap/layers/vector/VectorLabels.hpp"
#include "vqmap/layers/vector/VectorMapLayer.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/device/AdExtension.hpp"
#include "vqmap/platform/device/LocationSource.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/host/StageWidget.hpp"
#include "vqmap/platform/time/Scheduler.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/wrapper/FxMap.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace lorvane {

namespace {

constexpr const char* kWgs84 = "EPSG:4326";
constexpr const char* kOfflineSource = "離線地名 Offline place names: ";
constexpr int kControlGap = 10;    // pixels between the map's controls and what is beside them
constexpr int kCreditHeight = 16;  // the data credit line in the bottom-right corner

QString utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The widgets come first: creationComplete puts the map on the stage made in buildControls and
// lays out the controls made there.
MapView::MapView(Lorvane& app, Devices devices, Diagnostics diagnostics, QWidget* parent)
    : ContentView(parent), app_(app), devices_(std::move(devices)), diagnostics_(std::move(diagnostics)) {
    buildControls();
    creationComplete();
}

MapView::~MapView() {
    // The stage outlives this object by a moment (its widget goes with the Qt children).
    stage_->removeEventListener(vqmap::EventType::Resize, vqmap::ListenerKey(this, 0));
    if (devices_.geo) devices_.geo->stop();
    if (startLocating_) startLocating_->stop();
    // The timer belongs to the application and outlives this screen, so its callback into this
    // object has to go. The numbers in the listener keys must match those used when adding: 0 for
    // resize, 1 for this timer, 2 for map messages.
    app_.GPS_timer->onTimer.remove(vqmap::ListenerKey(this, 1));
    if (fxmap_ && fxmap_->hxmap()) fxmap_->hxmap()->removeMessageListener(vqmap::ListenerKey(this, 2));
    // The catalogue works on this screen's map, which goes with it.
    if (madeLayers_) app_.layers.reset();
}

const std::shared_ptr<vqmap::HxMap>& MapView::hxmap() const { return fxmap_->hxmap(); }

vqmap::Stage& MapView::stage() const { return *stage_; }

// Pixel sizes in the order map bottom margin, GPS button margin, GPS button side. Any density
// other than 160 gets the doubled set.
MapView::DensitySizes MapView::densitySizes(int density) {
    if (density == 160) return {50, 22, 44};
    return {100, 44, 88};
}

// At density 160 this gives "/assets/MyLocationPin160.png", or "/assets/MyLocationPin2_160.png"
// when muted.
std::string MapView::myLocationPinPath(int density, bool muted) {
    return (muted ? "/assets/MyLocationPin2_" : "/assets/MyLocationPin") + std::to_string(density) + ".png";
}

void MapView::buildControls() {
    const int density = app_.density();
    map_sc = new QWidget(this);
    auto* mapLayout = new QVBoxLayout(map_sc);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    // The stage starts at 1 by 1 pixel; initMap passes its later sizes on to the map component.
    stage_ = std::make_shared<vqmap::Stage>(1, 1);
    stageWidget_ = new vqmap::StageWidget(stage_, map_sc);
    // The map takes the keys once clicked; the search field keeps them first, and Tab.
    stageWidget_->setFocusPolicy(Qt::ClickFocus);
    mapLayout->addWidget(stageWidget_);

    // Made without a parent, because the row is shown in the action bar and not in this view; the
    // window takes it over there.
    wrap = new QWidget();
    auto* row = new QHBoxLayout(wrap);
    row->setContentsMargins(0, 0, 0, 0);
    searchBar = new QLineEdit(wrap);
    searchBar->setPlaceholderText(QString::fromUtf8("搜尋地點 Search a place"));
    searchBar->setFont(QFont(PopUp::kCjkFont, -1));
    cancelBtn = new QToolButton(wrap);
    cancelBtn->setText(QString::fromUtf8("✕"));
    row->addWidget(searchBar, 1);
    row->addWidget(cancelBtn);
    QObject::connect(searchBar, &QLineEdit::returnPressed, this, [this] { onSearchEnter(); });
    // textEdited fires for typing but not for setText, so filling the field from goToPlace or
    // searchWhenStarted does not open the suggestions again.
    QObject::connect(searchBar, &QLineEdit::textEdited, this,
                     [this](const QString& text) { showSuggestions(text.toStdString()); });
    // Clearing the field in code does not emit textEdited either, so the list has to be hidden by
    // hand.
    QObject::connect(cancelBtn, &QToolButton::clicked, this, [this] {
        searchBar->clear();
        suggestionList->hide();
    });
    suggestionList = new SuggestionList(this);
    suggestionList->onPick = [this](const PlaceNames::Place& place) { goToPlace(place); };

    bannerSpace_ = new QWidget(this);
    bannerSpace_->setAttribute(Qt::WA_StyledBackground);
    bannerSpace_->setStyleSheet("background: #E4E1DA;");

    gpsBtn = new QPushButton(this);
    gpsBtn->setObjectName("gpsBtn");
    gpsBtn->setIcon(
        QIcon(QString::fromStdString(AssetPaths::resolve("/assets/gps_" + std::to_string(density) + ".png").string())));
    gpsBtn->setToolTip("GPS");
    // Passing false keeps the button silent when the position is outside the city: no pop-up
    // opens.
    QObject::connect(gpsBtn, &QPushButton::clicked, this, [this] {
        closeSubBar();
        getUserLocation(false);
    });

    sourceLabel = new QLabel(map_sc);
    sourceLabel->setFont(QFont(PopUp::kCjkFont, -1));
    sourceLabel->setStyleSheet("background: rgba(255, 255, 255, 220); color: #333333; padding: 2px 4px;");
    sourceLabel->hide();

    background_g = new Backdrop(0.5, this);
    background_g->onTap = [this] { closeSubBar(); };
    background_g->hide();
}

// Places the children by hand, since this view has no layout of its own. At density 160 in a 400
// by 600 view the map gets 400 by 550, the banner strip the 50 pixels below it, and the 44 pixel
// GPS button sits at x 22, y 600 - 22 - 44 = 534, across the edge between the two. Its icon is
// three quarters of its side, 33 pixels.
void MapView::layoutView() {
    const DensitySizes sizes = densitySizes(app_.density());
    const int w = width();
    const int h = height();
    map_sc->setGeometry(0, 0, w, std::max(h - sizes.mapBottom, 0));
    bannerSpace_->setGeometry(0, h - sizes.mapBottom, w, sizes.mapBottom);
    // Bottom left: the data credit has the bottom right of the map.
    gpsBtn->setGeometry(sizes.gpsBottom, h - sizes.gpsBottom - sizes.gpsHeight, sizes.gpsHeight, sizes.gpsHeight);
    gpsBtn->setIconSize(QSize(sizes.gpsHeight * 3 / 4, sizes.gpsHeight * 3 / 4));
    gpsBtn->raise();
    background_g->setGeometry(rect());
    // Right of the zoom buttons (the controls' default theme: margin 10, side 30).
    const vqmap::ControlTheme controls;
    // With the default theme this is 10 * 2 + 30 = 50 pixels from the left edge.
    sourceLabel->move(static_cast<int>(controls.margin * 2 + controls.buttonSize), kControlGap);
    suggestionList->place(kControlGap, 0, std::max(w - 2 * kControlGap, 1));
    // The label exists only after showNotice. It is centred in the map area, not in the whole
    // view, so it must follow map_sc's new geometry above.
    if (noticeLabel_ != nullptr) {
        noticeLabel_->adjustSize();
        noticeLabel_->move((map_sc->width() - noticeLabel_->width()) / 2,
                           (map_sc->height() - noticeLabel_->height()) / 2);
    }
}

QRect MapView::mapArea() const { return QRect(stageWidget_->mapTo(window(), QPoint(0, 0)), stageWidget_->size()); }

// The start sequence.
void MapView::creationComplete() {
    // The map can be ready, and the first-start set-up done, before initMap returns.
    const bool firstScreen = !app_.firstLoad;
    // The order matters: initMap reads the configuration and city box after MapInit has run, and
    // showTileNotes judges the layer that onMapReady has chosen. The layout comes last so that a
    // notice made on the way is centred too.
    initMapSetting();
    initMap();
    startLocationService(firstScreen);
    showTileNotes();
    layoutView();  // the density's sizes
}

// Shows the data credit of the base map in use and, when it has nothing to draw, a notice in the
// middle of the map. A vector pack is handled first and returns early, so the raster path in
// devices_.tiles is not reported on while a pack is in use.
void MapView::showTileNotes() {
    if (!vectorTiles_.empty()) {
        const auto* vector = dynamic_cast<const vqmap::VectorMapLayer*>(tiles_.get());
        const std::string credit = vector ? vector->getAttribution() : std::string();
        if (!credit.empty()) std::make_shared<vqmap::AttributionLabel>(credit)->attach(*stage_);
        if (vectorProblem_.empty()) return;
        if (diagnostics_) diagnostics_(vectorProblem_);
        showNotice("No tiles in " + vectorTiles_.string());
        return;
    }
    const auto* file = dynamic_cast<const vqmap::MbTilesLayer*>(tiles_.get());
    const std::string credit = file ? file->getAttribution() : vqmap::AttributionLabel::readFromFolder(devices_.tiles);
    if (!credit.empty()) std::make_shared<vqmap::AttributionLabel>(credit)->attach(*stage_);
    if (file && diagnostics_) {
        for (const std::string& note : file->getNotes()) diagnostics_(devices_.tiles.string() + ": " + note);
    }
    // An .mbtiles file reports its own problem; a folder is looked through for tiles instead.
    if (file ? file->getProblem().empty() : holdsTiles(devices_.tiles)) return;
    showNotice("No tiles in " + devices_.tiles.string());
}

// The label belongs to map_sc and gets its place from the next layoutView. It is made before the
// screen is shown, so it appears together with its parent and needs no show() here.
void MapView::showNotice(std::string notice) {
    notice_ = std::move(notice);
    noticeLabel_ = new QLabel(utf8(notice_), map_sc);
    noticeLabel_->setStyleSheet("background: white; color: #333333; padding: 4px;");
}

void MapView::initMapSetting() {
    showBanner();
    if (!app_.firstLoad) app_.MapInit();
    for (const std::string& problem : app_.config->problems()) {
        if (diagnostics_) diagnostics_(problem);
    }
    auto geocoder = std::make_unique<Geocoder>(app_.config->geocoder, app_.config->geocoderKey);
    // A setting that cannot be used is reported but does not stop the start. An empty one is a
    // normal choice of offline search and gives no message.
    if (!app_.config->geocoder.empty() && !Geocoder::baseAddress(app_.config->geocoder) && diagnostics_) {
        diagnostics_(
            "geocoder setting is neither a host nor an https address (http only to 127.0.0.1): "
            "search uses the place names");
    }
    // Loaded before the suggestions and the search, which are both built from these names.
    places_ = PlaceNames::load(devices_.placeNames);
    suggestions_ = std::make_unique<PlaceSuggestions>(places_);
    search_ = std::make_unique<PlaceSearch>(std::move(geocoder), places_, devices_.cityname);
    search_->setDiagnostics(diagnostics_);
}

// Does nothing without an advertising extension, on a platform that does not support it, or when
// no banner is made. The banner's top is put 150 units above the bottom of the extension's screen
// height.
void MapView::showBanner() {
    if (devices_.ads == nullptr || !devices_.ads->isSupported()) return;
    banner_ = devices_.ads->createBanner(devices_.adstring);
    if (!banner_) return;
    banner_->setPosition(0, devices_.ads->getScreenHeight() - 150);
    banner_->load(false);
}

void MapView::initMap() {
    const SettingsUtils& config = *app_.config;
    const vqmap::Extent& box = *app_.bbox;
    fxmap_ = std::make_shared<vqmap::FxMap>();
    stage_->addEventListener(vqmap::EventType::Resize, vqmap::ListenerKey(this, 0), [this](vqmap::Event&) {
        fxmap_->setLayoutSize(stage_->getStageWidth(), stage_->getStageHeight());
    });
    // The listener above hears later resizes only, so the present size is handed over once here,
    // before the map is made.
    fxmap_->setLayoutSize(stage_->getStageWidth(), stage_->getStageHeight());
    stage_->addChild(fxmap_);
    // On stage first, so the map is ready as soon as it is made.
    fxmap_->initMap(vqmap::Settings(static_cast<std::int32_t>(config.bgcolor), config.tilesize, config.factor,
                                    config.srsCode, cityminLevel, citymaxLevel, box.minX, box.minY, box.maxX, box.maxY,
                                    config.maxResolution));
    // Published before the ready listener is added, because onMapReady may run during that call.
    MapEvents::_hxmap = fxmap_->hxmap();
    fxmap_->hxmap()->addMapReadyListener([this] { onMapReady(); });
}

// With a location service, positions arrive through updateHandler. Without one, the first screen
// takes the city centre, (121.436 + 121.645) / 2 = 121.5405 and (24.973 + 25.104) / 2 = 25.0385,
// so that the timers have a pin to place; a later screen keeps NaN and gets no pin.
void MapView::startLocationService(bool firstScreen) {
    if (devices_.geo) {
        devices_.geo->setRequestedUpdateInterval(kLocationIntervalMs);
        devices_.geo->onUpdate.add(vqmap::ListenerKey(this, 3),
                                   [this](double lon, double lat) { updateHandler(lon, lat); });
        devices_.geo->start();
    } else if (firstScreen) {
        setPosition(cityCenterX, cityCenterY);
    }
}

// Completes the screen once the map exists. The base layer goes in first, because the start level
// is read from it and both the centring and the locating below use that level.
void MapView::onMapReady() {
    vqmap::HxMap& map = *hxmap();
    vqmap::HxMap::setGlobalParams(0.2, true);
    map.setScrawlStyle(0xFF0000, 1, 0xFF0000, 0.2);
    map.setSelectionStyle(0x0000FF, 1, 0x0000FF, 0.2);
    // Tapping a pin does nothing, and this screen starts no query that would select a feature.
    map.addRemarkClickListener(vqmap::ListenerKey(this, 4), [](const std::string&, const auto&) {});
    map.addFeatureSelectedListener(vqmap::ListenerKey(this, 5), [](const std::string&, const auto&) {});
    map.addMapOperation();
    map.addMapNavigation();
    std::error_code ignored;
    // The base map is the first that applies: a vector pack, a single tile file, or the tile
    // folder. Without a pack vectorTiles_ stays empty, which is how showTileNotes tells the cases
    // apart.
    if (const auto vector =
            VectorBaseMap::choose(devices_.vectorTiles, devices_.style, *app_.config, AppUtils::installPath())) {
        tiles_ = vector->addTo(map, vectorProblem_);
        vectorTiles_ = vector->tiles;
    } else if (std::filesystem::is_regular_file(devices_.tiles, ignored)) {
        // An .mbtiles file of the city in place of the tile folder.
        tiles_ = map.addLayer(vqmap::MbTilesLayer::overPath("OSML", devices_.tiles));
    } else {
        // The layer wants the parent folder and the folder's name apart. A trailing slash leaves
        // an empty file name, so "/data/city/" is first cut to "/data/city" and then gives "/data"
        // and "city".
        std::filesystem::path folder = std::filesystem::absolute(devices_.tiles).lexically_normal();
        if (!folder.has_filename()) folder = folder.parent_path();
        tiles_ = map.addOpenStreetLocalLayer("OSML", folder.parent_path().string(), folder.filename().string(), "png");
    }
    startLevel_ = startLevelOf(packCenter());
    // Despite its name, the flag is false until the first screen has been set up and true from
    // then on. That screen alone builds the layer catalogue, centres the map and runs the start-up
    // locating.
    if (!app_.firstLoad) {
        app_.LayersUpdate(map, *app_.config);
        madeLayers_ = true;
        map.setCenter(cityCenterX, cityCenterY, startLevel_, kWgs84);
        app_.firstLoad = true;
        startLocating_ = vqmap::Scheduler::current().createTimer(1000, 2);
        startLocating_->onTimer.add(vqmap::ListenerKey(this, 6), [this] { gotoUserLocation(false); });
        startLocating_->onComplete.add(vqmap::ListenerKey(this, 7), [this] {
            startLocatingDone_ = true;
            // pendingSearch_ only marks that a search is due; the text searched is what the field
            // holds now. It is cleared afterwards in any case, since isSettled waits for it to be
            // empty.
            if (!pendingSearch_.empty()) gotoSearchLocation();
            pendingSearch_.clear();
        });
        startLocating_->start();
    } else {
        // No start-up locating runs on a later screen, so searchWhenStarted may search at once.
        startLocatingDone_ = true;
    }
    // This timer renews the pin alone and does not centre, so the user's panning is left as it is.
    app_.GPS_timer->onTimer.add(vqmap::ListenerKey(this, 1), [this] { gotoUserLocation(true); });
    app_.GPS_timer->start();
    map.addMessageListener(vqmap::ListenerKey(this, 2),
                           [this](const std::string&, const std::string&) { app_.setMapData(*hxmap()); });
    addMapControls();
    mapReady_ = true;
}

void MapView::addMapControls() {
    vqmap::HxMap& map = *hxmap();
    map.addZoomButtons();
    // Beside the GPS button, which covers the map's bottom-left corner, and above the data credit.
    const DensitySizes sizes = densitySizes(app_.density());
    // At density 160 the insets are 22 + 44 + 10 = 76 pixels from the side and 16 + 10 = 26 from
    // the bottom.
    map.addScaleBar()->setInsets(sizes.gpsBottom + sizes.gpsHeight + kControlGap, kCreditHeight + kControlGap);
    map.addDoubleClickZoom();
    map.addKeyboardHandler();  // Home: the view the screen starts with
}

std::optional<vqmap::TileCenter> MapView::packCenter() const {
    if (const auto* file = dynamic_cast<const vqmap::MbTilesLayer*>(tiles_.get())) return file->getCenter();
    return vqmap::TileCenter::readFromFolder(devices_.tiles);
}

// Rounds the tiles' centre level and keeps it between 12 and 16: 14.4 gives 14, 9 gives 12, and 18
// gives 16. The negated comparison also sends a NaN level to 16.
double MapView::startLevelOf(const std::optional<vqmap::TileCenter>& centre) {
    if (!centre || !(centre->level < citymaxLevel)) return citymaxLevel;
    return std::max(std::round(centre->level), cityminLevel);
}

// Strict on all four sides; a NaN coordinate fails every comparison and counts as outside.
bool MapView::insideCity(double x, double y) { return cityminx < x && x < citymaxx && cityminy < y && y < citymaxy; }

// The screen and the application object each hold the position; setting both here keeps them
// equal.
void MapView::setPosition(double longitude, double latitude) {
    GPS_X = longitude;
    GPS_Y = latitude;
    app_.userGPS_X = longitude;
    app_.userGPS_Y = latitude;
}

// A position outside the box is replaced, not ignored: longitude 120.2 and latitude 23.0 become
// the city centre, 121.5405 and 25.0385. After the first update the stored position is therefore
// always inside the city.
void MapView::updateHandler(double longitude, double latitude) {
    if (!std::isnan(longitude) && insideCity(longitude, latitude)) {
        setPosition(longitude, latitude);
    } else {
        setPosition(cityCenterX, cityCenterY);
    }
}

void MapView::centreOnPosition() {
    // GPS_X and GPS_Y are public and start as NaN, so the box is tested again here instead of
    // relying on updateHandler.
    if (insideCity(GPS_X, GPS_Y)) {
        hxmap()->setCenter(GPS_X, GPS_Y, startLevel_, kWgs84);
    } else {
        hxmap()->setCenter(cityCenterX, cityCenterY, startLevel_, kWgs84);
    }
}

void MapView::placeMyLocationPin() {
    vqmap::HxMap& map = *hxmap();
    const bool muted = devices_.geo && devices_.geo->isMuted();
    // Keeps the path for the application's density, for myLocationIcon; the icon drawn is chosen
    // below with the stage's pixel ratio as well.
    myLocationIcon_ = myLocationPinPath(app_.density(), muted);
    // The old pin goes first, so that repeated calls leave one pin under this name.
    map.removeRemark("MyLocate");
    // The screen's ratio as it is now: the pin is made again every few seconds.
    const auto pathOf = [muted](int density) { return myLocationPinPath(density, muted); };
    map.addRemark("MyLocate", GPS_X, GPS_Y,
                  AssetPaths::densityIcon(pathOf, app_.density(), stage_->getDevicePixelRatio()), kWgs84);
}

void MapView::gotoUserLocation(bool markerOnly) {
    // NaN means no position yet, and 0 is treated the same way.
    if (GPS_X == 0 || std::isnan(GPS_X)) return;
    if (!markerOnly) centreOnPosition();
    placeMyLocationPin();
}

void MapView::getUserLocation(bool showMessage) {
    // With no position the map still goes to the city centre; the check below then fails on NaN,
    // so no pin is placed.
    if (std::isnan(GPS_X)) hxmap()->setCenter(cityCenterX, cityCenterY, startLevel_, kWgs84);
    if (!checkMapArea(GPS_X, GPS_Y, showMessage)) return;
    centreOnPosition();
    placeMyLocationPin();
}

// Edges count as within here, unlike in insideCity: a longitude of exactly 121.645 passes. NaN
// fails. A given name goes on a second line of the pop-up.
bool MapView::checkMapArea(double x, double y, bool showMessage, const std::string& name) {
    if (cityminx <= x && x <= citymaxx && cityminy <= y && y <= citymaxy) return true;
    if (showMessage)
        PopUp::open(this, name.empty() ? kOutOfArea : std::string(kOutOfArea) + "\n" + name, app_.density());
    return false;
}

void MapView::gotoSearchLocation() {
    app_.SearchBar_txt = searchBar->text().toStdString();
    getKeyWordLocateData([this](const std::string& found) {
        if (found.empty()) return;
        // "121.5,25.0" splits into "121.5" and "25.0". Without a comma the latitude is empty,
        // reads as NaN, and showPlace drops the result.
        const std::size_t comma = found.find(',');
        showPlace(found.substr(0, comma), comma == std::string::npos ? "" : found.substr(comma + 1), lastFound_);
    });
}

// The numbers serve the checks here; the application object is handed the original texts.
// Suggestions and search answers both end in this method, so they follow the same box rules.
void MapView::showPlace(const std::string& lngText, const std::string& latText, const std::string& name) {
    const double lng = ValueText::readReal(lngText);
    const double lat = ValueText::readReal(latText);
    // A result without a readable position is no place to refuse or to go to.
    if (!std::isfinite(lng) || !std::isfinite(lat)) return;
    if (!checkMapArea(lng, lat, true, name)) return;
    if (insideCity(lng, lat)) app_.locateToMap({lngText, latText, kWgs84, startLevel_});
}

// pickCurrent reports whether there was a suggestion to take; when there was none, the typed text
// is searched after all.
void MapView::onSearchEnter() {
    // Offline, Enter takes the suggestion at the top (or the one chosen); the geocoder, when
    // configured, answers the text itself.
    if (!search_->geocoder().isConfigured() && suggestionList->pickCurrent()) return;
    gotoSearchLocation();
}

void MapView::showSuggestions(const std::string& text) {
    if (QString::fromStdString(text).trimmed().isEmpty()) {
        suggestionList->hide();
        return;
    }
    suggestionList->showPlaces(suggestions_->suggest(text));
}

// Needs no search, since a suggestion brings its own position. The numbers are turned into text
// because showPlace takes them in the form a search answer has.
void MapView::goToPlace(const PlaceNames::Place& place) {
    const std::string label = PlaceNames::label(place);
    searchBar->setText(utf8(label));
    app_.SearchBar_txt = label;
    showSource(std::string(kOfflineSource) + label);
    showPlace(vqmap::formatNumber(place.longitude), vqmap::formatNumber(place.latitude), label);
}

// Blank text returns without calling func, so a caller cannot count on being called back.
void MapView::getKeyWordLocateData(std::function<void(const std::string&)> func) {
    const std::string text = app_.SearchBar_txt;
    if (QString::fromStdString(text).trimmed().isEmpty()) return;
    search_->search(text, [this, func = std::move(func)](const PlaceSearch::Answer& answer) {
        const bool offline = answer.source == PlaceSearch::Source::PlaceNames;
        // What the user reads is the no-match line for an empty answer, the bare coordinates when
        // the answer has no label, and the label otherwise.
        const std::string found = answer.text.empty()    ? SuggestionList::kNoMatch
                                  : answer.label.empty() ? answer.text
                                                         : answer.label;
        std::string line = (offline ? kOfflineSource : "線上地理編碼 Geocoder: ") + found;
        if (!answer.note.empty()) line += " (" + answer.note + ")";
        showSource(line);
        // The geocoder's answer takes the suggestions' place.
        if (offline) {
            suggestionList->hide();
        } else {
            suggestionList->showLine(found);
        }
        // Set before func runs, because gotoSearchLocation's callback reads it to name a refused
        // place.
        lastFound_ = answer.label;
        func(answer.text);
    });
}

// The label is in no layout, so it is sized to each new text here and raised above the map widget.
void MapView::showSource(const std::string& text) {
    sourceLabel->setText(utf8(text));
    sourceLabel->adjustSize();
    sourceLabel->show();
    sourceLabel->raise();
}

void MapView::closeSubBar() {
    background_g->hide();
    app_.rightMenuOpen = false;
}

void MapView::searchWhenStarted(std::string text) {
    searchBar->setText(utf8(text));
    if (startLocatingDone_) {
        gotoSearchLocation();
    } else {
        // Centring during start-up locating would move the map off the found place again, so the
        // search waits for that timer to complete. An empty text queues nothing.
        pendingSearch_ = std::move(text);
    }
}

// Raster layers have no labels of their own to wait for, so they count as settled.
bool MapView::labelsSettled() const {
    const auto* vector = dynamic_cast<const vqmap::VectorMapLayer*>(tiles_.get());
    return vector == nullptr || vector->getLabels().isSettled();
}

// The order of the tests matters: mapReady_ comes before the calls that need the map, and tiles_
// is tested before it is used.
bool MapView::isSettled() const {
    return mapReady_ && startLocatingDone_ && pendingSearch_.empty() && !search_->isSearching() && tiles_ &&
           !fxmap_->isExtentDirty() && hxmap()->getMap().isAtRest() && tiles_->isSettled() && labelsSettled();
}

}  // namespace lorvane
