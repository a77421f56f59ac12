#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "AppFolders.hpp"
#include "BaseMap.hpp"
#include "lorvane/Lorvane.hpp"
#include "lorvane/utils/AssetPaths.hpp"
#include "lorvane/views/AppWindow.hpp"
#include "lorvane/views/MapView.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/platform/device/LocationSource.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace lorvane::test {

// A location service the test drives by hand.
class FakeLocation : public vqmap::LocationSource {
public:
    void setRequestedUpdateInterval(int ms) override { interval = ms; }
    void start() override { started = true; }
    void stop() override { started = false; }
    bool isMuted() const override { return muted; }

    void report(double longitude, double latitude) { onUpdate.dispatch(longitude, latitude); }
    void refuse() {
        muted = true;
        onMutedChange.dispatch();
    }

    int interval = 0;
    bool started = false;
    bool muted = false;
};

// The map screen in its window on virtual time (frames every 20 ms), with a documents folder
// of its own, an empty tile folder and, unless told otherwise, a location service of the test.
inline bool sameImage(const std::shared_ptr<vqmap::BitmapData>& shown, const vqmap::SymbolIcon& icon) {
    const auto* image = std::get_if<std::shared_ptr<vqmap::BitmapData>>(&icon);
    if (!shown || image == nullptr || shown->getWidth() != (*image)->getWidth() ||
        shown->getHeight() != (*image)->getHeight())
        return false;
    for (int y = 0; y < shown->getHeight(); ++y)
        for (int x = 0; x < shown->getWidth(); ++x)
            if (shown->getPixel32(x, y) != (*image)->getPixel32(x, y)) return false;
    return true;
}

class ScreenFixture : public vqmap::test::VirtualTimeFixture {
protected:
    // The base map open() puts under the screen; a fixture over both returns its parameter.
    virtual BaseMap baseMap() const { return BaseMap::Raster; }

    void SetUp() override {
        VirtualTimeFixture::SetUp();
        scheduler_.setFrameRate(50);
    }
    void TearDown() override {
        window_.reset();
        app_.reset();
        VirtualTimeFixture::TearDown();
    }

    struct Options {
        int density = 160;
        bool location = true;  // a FakeLocation, unless geo is given
        vqmap::AdExtension* ads = nullptr;
        std::unique_ptr<vqmap::LocationSource> geo = nullptr;
        std::filesystem::path tiles = {};  // empty: the fixture's empty tile folder
    };
    void open(Options options) {
        app_ = std::make_unique<Lorvane>(options.density);
        MapView::Devices devices;
        devices.tiles = options.tiles.empty() ? tiles_.path() : options.tiles;
        if (baseMap() == BaseMap::Vector) {
            devices.vectorTiles = LORVANE_VECTOR_PACK;
            EXPECT_TRUE(std::filesystem::is_regular_file(devices.vectorTiles))
                << "no vector pack at '" << LORVANE_VECTOR_PACK << "' (it needs GDAL's ogr2ogr at configure time)";
        }
        if (options.geo) {
            devices.geo = std::move(options.geo);
        } else if (options.location) {
            auto geo = std::make_unique<FakeLocation>();
            geo_ = geo.get();
            devices.geo = std::move(geo);
        }
        devices.ads = options.ads;
        devices.adstring = "abcdefghij12345";
        devices.placeNames = LORVANE_PLACES;
        window_ = std::make_unique<AppWindow>(options.density);
        view_ =
            new MapView(*app_, std::move(devices), [this](const std::string& line) { diagnostics_.push_back(line); });
        window_->setTitleContent(view_->wrap);
        window_->setView(view_);
        window_->resize(480, 800);
        window_->show();
        scheduler_.advance(20);  // the first layout pass gives the map its size
    }
    void open() { open(Options{}); }

    vqmap::HxMap& map() const { return *view_->hxmap(); }
    // The map's centre in WGS 84 degrees.
    vqmap::Coord centre() const { return map().toWGS84Coord(map().getCenterX(), map().getCenterY()); }
    std::shared_ptr<vqmap::Feature> remark(const std::string& id) const {
        return map().getRemarkLayer().getFeatureById(id);
    }
    // Where a remark stands, in WGS 84 degrees.
    vqmap::Coord remarkAt(const std::string& id) const {
        const vqmap::Extent at = remark(id)->getGeometry()->getExtent();
        return map().toWGS84Coord(at.minX, at.minY);
    }
    // Whether the remark shows the image of that asset (its symbol holds a copy).
    bool showsIcon(const std::string& id, const std::string& asset) const {
        return sameImage(remark(id)->getStyle()->symbol->getBmd(), AssetPaths::icon(asset));
    }
    int openPopUps() const {
        int open = 0;
        for (QWidget* w : window_->findChildren<QWidget*>("PopUp")) open += w->isVisible();
        return open;
    }

    const AppFolders folders_;
    const vqmap::test::TempFolder tiles_;
    std::unique_ptr<Lorvane> app_;
    std::unique_ptr<AppWindow> window_;
    MapView* view_ = nullptr;
    FakeLocation* geo_ = nullptr;
    std::vector<std::string> diagnostics_;
};

}  // namespace lorvane::test
