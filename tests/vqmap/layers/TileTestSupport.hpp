#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "support/LoopbackServer.hpp"
#include "support/PumpEvents.hpp"
#include "support/SolidPng.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/tiles/Tile.hpp"
#include "vqmap/layers/tiles/TileGrid.hpp"
#include "vqmap/layers/tiles/TileLayer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap::test {

// A 5000 x 5000 PNG: 100 MB decoded from a few kilobytes. Made once.
inline const std::string& hugePng() {
    static const std::string png = [] {
        QImage image(5000, 5000, QImage::Format_Mono);
        image.fill(0);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    }();
    return png;
}

// A loopback tile server: /tile/{anything} serves a red PNG, /sized/{w}x{h} a red PNG of that
// size, and the faults of real servers: /missing (404), /broken (500), /garbage (text sent as
// image/png), /stalled (a reply that never comes until the server goes), /huge (a 5000 x 5000
// PNG), /loop (a redirect to itself) and /endless (a chunked reply without end), each also with
// any "/..." after it. Counts the requests per path.
class TileServer {
public:
    static constexpr unsigned kTileColour = 0xCC2200;

    TileServer() : png_(solidPng(kTileColour)) {
        auto& svr = server_.server();
        svr.Get(R"(/sized/(\d+)x(\d+)(/.*)?)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_content(solidPng(kTileColour, std::stoi(req.matches[1]), std::stoi(req.matches[2])), "image/png");
        });
        svr.Get(R"(/huge(/.*)?)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_content(hugePng(), "image/png");
        });
        svr.Get(R"(/loop(/.*)?)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_redirect(req.path);
        });
        svr.Get(R"(/endless(/.*)?)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_chunked_content_provider("image/png", [this](std::size_t, httplib::DataSink& sink) {
                // A PNG's start, then zeros in 64 KiB blocks until the client goes or the server stops.
                static const std::string block(65536, '\0');
                if (!sink.write(png_.data(), 16)) return false;
                while (sink.write(block.data(), block.size())) {
                    if (!server_.server().is_running()) return false;
                }
                return false;
            });
        });
        svr.Get(R"(/tile/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_content(png_, "image/png");
        });
        svr.Get(R"(/missing(/.*)?)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.status = 404;
        });
        svr.Get(R"(/broken(/.*)?)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.status = 500;
            res.set_content("internal error", "text/plain");
        });
        svr.Get(R"(/garbage(/.*)?)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_content("<html>no tile here</html>", "image/png");
        });
        svr.Get(R"(/stalled(/.*)?)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            server_.waitAtGate();
            res.set_content(png_, "image/png");
        });
    }

    std::string url(const std::string& path) const { return server_.url(path); }
    int requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }
    int parked() { return server_.parkedCount(); }
    void openGate() { server_.openGate(); }

private:
    void count(const std::string& path) {
        std::lock_guard lock(mutex_);
        ++counts_[path];
    }

    std::string png_;  // before the server: a parked handler still sends it while the server stops
    std::mutex mutex_;
    std::map<std::string, int> counts_;
    LoopbackServer server_;
};

// Web Mercator tiling with every level from 0 to 20 allowed.
inline const Settings& mercatorSettings() {
    static const Settings settings(0xFFFFFF, 256, 2, "EPSG:900913", 0, 20, -20037508.3392, -20037508.3392,
                                   20037508.3392, 20037508.3392, 156543.0339);
    return settings;
}

// A Web Mercator space centred on the bounds at the given level, with no screen.
inline std::shared_ptr<Space> mercatorSpaceAt(double level) {
    auto space = std::make_shared<Space>(mercatorSettings());
    space->setCenter(space->getCenter(), level);
    return space;
}

inline Cell cellAt(const Space& space, std::int32_t m, std::int32_t n) {
    Cell cell;
    cell.setValue(&space, m, n, space.getTileLevel(), 0, 0);
    return cell;
}

// A colour per cell, so that a tile in the wrong place (a row not turned from TMS) shows.
inline unsigned cellColour(int m, int n) {
    return 0x102030u + static_cast<unsigned>(m) * 0x200000u + static_cast<unsigned>(n) * 0x2000u;
}

// Puts the layer on a 512 x 512 stage over the Mercator map at level 3, centred on (0, 0) (the
// corner of cells 3 and 4), lets its nine tiles load and fade in, and checks that each quarter of
// the picture, and a pixel in its corner, shows the cellColour of the cell there.
inline void expectCellsInPlace(VirtualScheduler& scheduler, const std::shared_ptr<TileLayer>& tileLayer) {
    Stage stage(512, 512);
    auto root = stage.addChild(std::make_shared<LayerManager>(std::make_shared<Space>(mercatorSettings())));
    root->setPosition(256, 256);  // the root's origin is the view's centre
    auto layer = root->add(tileLayer);
    root->setScreen(512, 512);
    root->setCenter(Coord{0, 0}, 3);
    TileGrid& grid = layer->getActive();
    ASSERT_EQ(grid.numTiles(), 9u);

    scheduler.advance(100);
    scheduler.advance(100);
    ASSERT_TRUE(pumpEventsUntil([&] {
        for (std::size_t i = 0; i < grid.numTiles(); ++i) {
            if (grid.getTileAt(i)->getStatus() != Tile::TWEENING) return false;
        }
        return true;
    }));
    scheduler.advance(400);

    const auto picture = stage.renderToBitmap();
    struct Probe {
        int x, y, m, n;
    } probes[] = {{128, 128, 3, 3}, {384, 128, 4, 3}, {128, 384, 3, 4}, {384, 384, 4, 4}, {2, 509, 3, 4}};
    for (const Probe& p : probes) {
        EXPECT_EQ(picture->getPixel32(p.x, p.y) & 0xFFFFFF, cellColour(p.m, p.n)) << "at " << p.x << "," << p.y;
    }
}

}  // namespace vqmap::test
