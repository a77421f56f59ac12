#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NmeaLog.hpp"
#include "ScreenFixture.hpp"
#include "support/PumpEvents.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/platform/device/LocationSource.hpp"

namespace lorvane::test {
namespace {

using vqmap::test::TempFolder;

struct Heard {
    std::vector<std::pair<double, double>> fixes;
};

// Replays the log through Qt's NMEA source, reporting every fix, until the last fix heard has
// that longitude.
Heard replay(const std::string& log, double lastLongitude) {
    const TempFolder folder;
    const std::string file = folder / "log.nmea";
    TempFolder::writeText(file, log);
    std::string error;
    auto source = vqmap::LocationSource::createNmeaReplay(file, error);
    EXPECT_NE(source, nullptr) << error;
    Heard heard;
    if (!source) return heard;
    source->onUpdate.add(vqmap::ListenerKey(&heard, 0),
                         [&heard](double lon, double lat) { heard.fixes.emplace_back(lon, lat); });
    source->setRequestedUpdateInterval(0);
    source->start();
    EXPECT_TRUE(vqmap::test::pumpEventsUntil(
        [&] { return !heard.fixes.empty() && std::abs(heard.fixes.back().first - lastLongitude) < 1e-9; }));
    return heard;
}

TEST(LocationSource, ReplaysALogThatLeavesTheCity) {
    NmeaLog log;
    log.fix(121, 31.2000, 25, 3.0000);  // Taipei
    log.fix(121, 33.6000, 25, 2.4000);
    log.fix(121, 44.4000, 25, 7.8000);  // Keelung, outside the city box
    log.fix(121, 45.0000, 25, 8.4000);
    const Heard heard = replay(log.text(), NmeaLog::degrees(121, 45));
    const std::vector<std::pair<double, double>> expected = {
        {NmeaLog::degrees(121, 31.2), NmeaLog::degrees(25, 3.0)},
        {NmeaLog::degrees(121, 33.6), NmeaLog::degrees(25, 2.4)},
        {NmeaLog::degrees(121, 44.4), NmeaLog::degrees(25, 7.8)},
        {NmeaLog::degrees(121, 45.0), NmeaLog::degrees(25, 8.4)},
    };
    ASSERT_EQ(heard.fixes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(heard.fixes[i].first, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(heard.fixes[i].second, expected[i].second, 1e-9) << i;
    }
}

// Sentences that fail their checksum, lose their end, carry no fix or no position, or are not
// NMEA at all never give a position, and the replay goes on past them. (Qt's source may drop the
// good fix just before a sentence without a fix: it is a fix of the same moment.)
TEST(LocationSource, BrokenSentencesAreSkipped) {
    NmeaLog log;
    log.fix(121, 31.0000, 25, 3.0000);
    log.raw("$GPRMC,120000.01,A,2503.5000,N,12131.5000,E,0.5,90.0,010124,,,A*00");  // bad checksum
    log.raw("$GPRMC,120000.01,A,2503.5000,N,121");                                  // cut off
    log.raw("garbage \x01\xff\xfe not a sentence");
    log.raw("$" + std::string(3000, 'X'));
    log.raw("");
    log.fix(121, 32.0000, 25, 4.0000);
    log.raw(NmeaLog::sentence("GPRMC,120000.03,A,,N,,E,0.5,90.0,010124,,,A"));  // no position
    log.fix(121, 33.0000, 25, 5.0000);
    log.raw(NmeaLog::sentence("GPRMC,120000.05,V,,,,,,,010124,,,N"));  // no fix
    log.fix(121, 34.0000, 25, 6.0000);
    const std::vector<double> goodLongitudes = {NmeaLog::degrees(121, 31), NmeaLog::degrees(121, 32),
                                                NmeaLog::degrees(121, 33), NmeaLog::degrees(121, 34)};
    const Heard heard = replay(log.text(), goodLongitudes.back());
    std::vector<double> longitudes;
    for (const auto& [lon, lat] : heard.fixes) {
        if (std::isnan(lon)) continue;
        longitudes.push_back(lon);
        EXPECT_NEAR(lat, 25 + (lon - 121) - (31.0 - 3.0) / 60, 1e-9);  // a good fix's latitude
    }
    std::vector<double> expected;
    for (const double good : goodLongitudes) {
        for (const double heardLon : longitudes)
            if (std::abs(heardLon - good) < 1e-9) expected.push_back(heardLon);
    }
    EXPECT_EQ(longitudes, expected);   // nothing but good fixes, in their order
    ASSERT_GE(longitudes.size(), 3u);  // at most the first is lost
}

TEST(LocationSource, OnlyRegularFilesAreReplayed) {
    const TempFolder folder;
    std::string error;
    EXPECT_EQ(vqmap::LocationSource::createNmeaReplay(folder / "absent.nmea", error), nullptr);
    EXPECT_EQ(error, "no such file");
    EXPECT_EQ(vqmap::LocationSource::createNmeaReplay(folder.path(), error), nullptr);
    EXPECT_EQ(error, "not a regular file");
}

// The screen over a replayed log, at its own 500 ms interval: a walk that leaves the city box
// leaves the position at the city's centre.
class ReplayedScreenTest : public ScreenFixture {};

TEST_F(ReplayedScreenTest, LeavingTheCityMovesThePositionToItsCentre) {
    NmeaLog log(200);
    log.fix(121, 31.2000, 25, 3.0000);
    log.fix(121, 31.2000, 25, 3.0000);
    log.fix(121, 31.2000, 25, 3.0000);
    log.fix(121, 44.4000, 25, 7.8000);  // Keelung
    log.fix(121, 44.4000, 25, 7.8000);
    log.fix(121, 44.4000, 25, 7.8000);
    const TempFolder folder;
    TempFolder::writeText(folder / "walk.nmea", log.text());
    std::string error;
    std::unique_ptr<vqmap::LocationSource> source =
        vqmap::LocationSource::createNmeaReplay(folder / "walk.nmea", error);
    ASSERT_NE(source, nullptr) << error;
    vqmap::LocationSource& replayed = *source;
    open({.geo = std::move(source)});
    // Added after the screen's own listener, so it sees the position the screen kept.
    std::vector<std::pair<double, double>> accepted;
    replayed.onUpdate.add(vqmap::ListenerKey(&accepted, 0),
                          [&](double, double) { accepted.emplace_back(view_->GPS_X, view_->GPS_Y); });
    ASSERT_TRUE(vqmap::test::pumpEventsUntil(
        [&] { return !accepted.empty() && accepted.back().first == MapView::cityCenterX; }, 5000));
    EXPECT_NEAR(accepted.front().first, NmeaLog::degrees(121, 31.2), 1e-9);
    EXPECT_NEAR(accepted.front().second, NmeaLog::degrees(25, 3.0), 1e-9);
    EXPECT_EQ(view_->GPS_Y, MapView::cityCenterY);
    EXPECT_EQ(app_->userGPS_X, MapView::cityCenterX);
}

}  // namespace
}  // namespace lorvane::test
