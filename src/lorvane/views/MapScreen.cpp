/*
 * Sets up a map over a tile folder on a stage it is given, and keeps the map's size in step with
 * that stage through a resize listener. The constructor does all the work in order: map, layer,
 * controls, listener, optional notice, then the centre. The destructor takes the listener off
 * again.
 */
#include "lorvane/views/MapScreen.hpp"

#include "lorvane/utils/TileFolder.hpp"
#include "vqmap/controls/MapNavigation.hpp"
#include "vqmap/controls/MapOperation.hpp"
#include "vqmap/core/Coord.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/Stage.hpp"
#include "vqmap/platform/TextField.hpp"
#include "vqmap/referencing/ProjHx.hpp"

namespace lorvane {
namespace {

constexpr uint32_t kNoticeColor = 0x333333;
constexpr uint32_t kNoticeBackground = 0xFFFFFF;

// The web settings with only the level range replaced, so tile numbering keeps its usual extent
// and resolution.
vqmap::Settings citySettings() {
    const vqmap::Settings& web = vqmap::Settings::googleSettings();
    return vqmap::Settings(web.bgcolor, web.tileSize, web.factor, web.srsCode, MapScreen::cityminLevel,
                           MapScreen::citymaxLevel, web.minX, web.minY, web.maxX, web.maxY, web.maxResolution);
}

}  // namespace

MapScreen::MapScreen(vqmap::Stage& stage, const std::filesystem::path& tiles) {
    // Tiles a little below their level's scale, drawn smoothly while zooming.
    vqmap::GlobalParams::zoomOffset = 0.2;
    vqmap::GlobalParams::tileSmoothing = true;

    map_ = std::make_shared<vqmap::Map>(citySettings());
    map_->setScreen(stage.getStageWidth(), stage.getStageHeight());
    tiles_ = map_->addLayer(vqmap::OpenStreetLocalLayer::overFolder("OSML", tiles));
    map_->addControl(std::make_shared<vqmap::MapOperation>());
    map_->addControl(std::make_shared<vqmap::MapNavigation>());

    // The listener hears later resizes only, which is why the size is also set once above.
    stage.addEventListener(vqmap::EventType::Resize, vqmap::ListenerKey(this, 0), [this, &stage](vqmap::Event&) {
        map_->setScreen(stage.getStageWidth(), stage.getStageHeight());
        placeNotice();
    });
    stage.addChild(map_);
    if (!holdsTiles(tiles)) {
        noticeText_ = "No tiles in " + tiles.string();
        notice_ = std::make_shared<vqmap::TextField>();
        notice_->setDefaultTextFormat(vqmap::TextFormat{"DejaVu Sans", 14, kNoticeColor, false, false});
        notice_->setAutoSize(vqmap::TextFieldAutoSize::Left);
        notice_->setBackground(true);
        notice_->setBackgroundColor(kNoticeBackground);
        notice_->setMouseEnabled(false);
        notice_->setText(noticeText_);
        // Added after the map, so the notice is drawn over it.
        stage.addChild(notice_);
        placeNotice();
    }

    // The middle of the box, 121.5405 and 25.0385 degrees. It is converted in place because
    // setCenter is given no reference system here and so takes the map's own units.
    vqmap::Coord centre{(cityminx + citymaxx) / 2, (cityminy + citymaxy) / 2};
    vqmap::ProjHx::transformCoord(vqmap::ProjHx::WGS84, map_->getSrsCode(), centre);
    map_->setCenter(centre.x, centre.y, citymaxLevel);
}

// The listener captured this, so it must not outlive the object; the key has to match the one used
// when adding.
MapScreen::~MapScreen() {
    if (vqmap::Stage* stage = map_->getStage()) {
        stage->removeEventListener(vqmap::EventType::Resize, vqmap::ListenerKey(this, 0));
    }
}

// Does nothing when the folder has tiles. A field 200 wide on a stage 800 wide lands at x = 300;
// the text's size does not change, so only a resize calls for a new position.
void MapScreen::placeNotice() {
    if (!notice_) return;
    const vqmap::Stage* stage = map_->getStage();
    if (stage == nullptr) return;
    notice_->setPosition((stage->getStageWidth() - notice_->getFieldWidth()) / 2,
                         (stage->getStageHeight() - notice_->getFieldHeight()) / 2);
}

// Both are needed: the map can stand still while tiles are still loading.
bool MapScreen::isSettled() const { return map_->isAtRest() && tiles_->isSettled(); }

}  // namespace lorvane
