// vqmap-consumer TILES OUT.png: one map over a local tile folder, rendered without a screen once
// its tiles are in. Exit 0 when the PNG is written, 1 otherwise.
#include <QApplication>
#include <QImage>
#include <iostream>
#include <memory>

#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/host/HeadlessRenderer.hpp"
#include "vqmap/space/Settings.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vqmap-consumer TILES OUT.png\n";
        return 2;
    }
    QApplication app(argc, argv);
    auto stage = std::make_shared<vqmap::Stage>(256, 256);
    auto map = std::make_shared<vqmap::Map>(vqmap::Settings::googleSettings());
    map->setScreen(256, 256);
    auto layer = map->addLayer(vqmap::OpenStreetLocalLayer::overFolder("OSML", argv[1]));
    stage->addChild(map);
    map->setCenter(13523000, 2880000, 13);  // Taipei in Web Mercator metres

    const bool settled =
        vqmap::HeadlessRenderer::runFramesUntil([&] { return map->isAtRest() && layer->isSettled(); }, 20000);
    if (!settled || !vqmap::HeadlessRenderer::saveStagePng(*stage, argv[2])) {
        std::cerr << "vqmap-consumer: no picture of " << argv[1] << '\n';
        return 1;
    }
    // Tiles drawn, not only the background: the picture holds more than one colour.
    const QImage picture(argv[2]);
    if (picture.pixel(0, 0) == picture.pixel(128, 128) && picture.pixel(0, 0) == picture.pixel(255, 255)) {
        std::cerr << "vqmap-consumer: the picture shows no tiles\n";
        return 1;
    }
    std::cout << "wrote " << argv[2] << '\n';
    return 0;
}
