#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "RunProgram.hpp"
#include "XvfbServer.hpp"
#include "lorvane/NmeaLog.hpp"
#include "support/TempFolder.hpp"

namespace vqmap::test {
namespace {

constexpr double kEarthRadius = 6378137;               // the Web Mercator sphere, metres
constexpr double kResolution16 = 156543.0339 / 65536;  // metres per pixel at level 16

struct Pixel {
    double x, y;
};

// Web Mercator metres of a WGS 84 position (the spherical formulas, EPSG:3857).
Pixel mercator(double lon, double lat) {
    const double pi = std::numbers::pi;
    return {kEarthRadius * lon * pi / 180, kEarthRadius * std::log(std::tan(pi / 4 + lat * pi / 360))};
}

// A pin's colour: its disc, 7 pixels either side of its axis, 24 above the point it stands on
// and its stem 8 above that point (density 160: a 24 x 36 image whose disc of radius 10.5 is
// centred 24 above the tip).
bool pinAt(const QImage& shot, Pixel point, bool (*colour)(QColor)) {
    const int x = static_cast<int>(std::lround(point.x));
    const int y = static_cast<int>(std::lround(point.y));
    return colour(shot.pixelColor(x - 7, y - 24)) && colour(shot.pixelColor(x + 7, y - 24)) &&
           colour(shot.pixelColor(x, y - 8));
}
bool red(QColor c) { return c.red() > 180 && c.green() < 110 && c.blue() < 110; }
bool blue(QColor c) { return c.blue() > 180 && c.red() < 110 && c.green() < 180; }

// The app in a real window on an X server: it replays a walk that stands near Taipei's centre,
// searches "Taipei" in the shipped place names once it has located the user, and writes a
// picture of its window. The tiles are the embedded ones without their metadata.json, as a
// street pack that names no centre: the app works at level 16. The result pin stands at the
// map's centre, the position pin where the position falls relative to it at level 16.
TEST(AppWindow, PinsOfThePositionAndTheResultUnderX) {
    const XvfbServer x;
    ASSERT_FALSE(x.display().empty()) << "no X server for the window test: " << x.error();
    const TempFolder io, documents;
    lorvane::test::NmeaLog log(100);
    for (int i = 0; i < 20; ++i) log.fix(121, 31.7400, 25, 3.2700);  // 121.529, 25.0545
    TempFolder::writeText(io / "walk.nmea", log.text());
    const std::string shot = io / "shot.png";
    const TempFolder tiles;
    for (int level = 12; level <= 16; ++level) {
        const std::string name = std::to_string(level);
        std::filesystem::create_directory_symlink(std::filesystem::path(VQMAP_DEFAULT_TILES) / name,
                                                  tiles.path() / name);
    }
    const ProgramRun run = runProgram(LORVANE_EXE,
                                      {"--documents", documents.str(), "--tiles", tiles.str(), "--nmea",
                                       io / "walk.nmea", "--search", "Taipei", "--screenshot", shot},
                                      "", {"DISPLAY=" + x.display(), "QT_QPA_PLATFORM=xcb", "QT_SCALE_FACTOR=1"});
    ASSERT_EQ(run.status, 0) << run.err;
    int mapX = 0, mapY = 0, mapW = 0, mapH = 0;
    const std::size_t at = run.out.find("map at ");
    ASSERT_NE(at, std::string::npos) << run.out;
    ASSERT_EQ(std::sscanf(run.out.c_str() + at, "map at %d,%d size %dx%d", &mapX, &mapY, &mapW, &mapH), 4) << run.out;
    const QImage image(QString::fromStdString(shot));
    ASSERT_EQ(image.size(), QSize(480, 800));
    EXPECT_EQ(run.err.find("not settled"), std::string::npos) << run.err;

    // The search result, Taipei in data/taipei/places.geojson, is the centre of the map.
    const Pixel result = mercator(121.52639, 25.05306);
    const Pixel position = mercator(121.529, 25.0545);
    const Pixel centre{mapX + mapW / 2.0, mapY + mapH / 2.0};
    const Pixel positionPixel{centre.x + (position.x - result.x) / kResolution16,
                              centre.y - (position.y - result.y) / kResolution16};
    EXPECT_TRUE(pinAt(image, centre, red)) << "no result pin at " << centre.x << "," << centre.y;
    EXPECT_TRUE(pinAt(image, positionPixel, blue))
        << "no position pin at " << positionPixel.x << "," << positionPixel.y;
    // Neither pin is where the other should be.
    EXPECT_FALSE(pinAt(image, centre, blue));
    EXPECT_FALSE(pinAt(image, positionPixel, red));
    // The search field and the GPS button are there: the action bar's colour on top, the
    // button's cross-hair blue at the bottom left.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0x3B5B7A));
    bool crossHair = false;
    for (int py = 800 - 22 - 44; py < 800 - 22; ++py)
        for (int px = 22; px < 22 + 44; ++px) crossHair |= blue(image.pixelColor(px, py));
    EXPECT_TRUE(crossHair);
    // The settings went to the run's own documents folder.
    EXPECT_TRUE(std::filesystem::exists(documents.path() / "Pondaro" / "confs" / "cartix.xml"));
}

}  // namespace
}  // namespace vqmap::test
