#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/DebugSignal2.hpp"

namespace vqmap {
namespace {

struct Log {
    std::vector<std::string> lines;
    void onMessage(const std::string& kind, const std::string& text) { lines.push_back(kind + " " + text); }
};

TEST(DebugSignal, ListenersReceiveKindAndTextInOrderUntilRemoved) {
    Log first, second;
    DebugSignal::addListener(&first, &Log::onMessage);
    DebugSignal::addListener(&second, &Log::onMessage);
    DebugSignal::dispatchMessage("TileLayer", "file:///tiles/16/1/2.png");
    EXPECT_TRUE(DebugSignal::removeListener(&first, &Log::onMessage));
    DebugSignal::dispatchMessage("Protocol", "https://host/wms");
    DebugSignal::removeListener(&second, &Log::onMessage);

    EXPECT_EQ(first.lines, std::vector<std::string>{"TileLayer file:///tiles/16/1/2.png"});
    EXPECT_EQ(second.lines,
              (std::vector<std::string>{"TileLayer file:///tiles/16/1/2.png", "Protocol https://host/wms"}));
}

TEST(DebugSignal, TheTwoChannelsHaveSeparateListenerLists) {
    Log one, two;
    DebugSignal::addListener(&one, &Log::onMessage);
    const ListenerKey key =
        DebugSignal2::addListener([&two](const std::string& k, const std::string& t) { two.onMessage(k, t); });
    DebugSignal2::dispatchMessage("Protocol2", "https://host/wfs");
    DebugSignal::dispatchMessage("Protocol", "https://host/wms");
    DebugSignal::removeListener(&one, &Log::onMessage);
    DebugSignal2::removeListener(key);

    EXPECT_EQ(one.lines, std::vector<std::string>{"Protocol https://host/wms"});
    EXPECT_EQ(two.lines, std::vector<std::string>{"Protocol2 https://host/wfs"});
}

// Whoever sends, no key or password of an address reaches a listener of either channel.
TEST(DebugSignal, BothChannelsHideTheSecretsOfAddresses) {
    Log one, two;
    DebugSignal::addListener(&one, &Log::onMessage);
    DebugSignal2::addListener(&two, &Log::onMessage);
    DebugSignal::dispatchMessage("WfsLayer", "WFS layer WFS https://ann:pw@h/wfs?apikey=k1 admin: HTTP 404");
    DebugSignal2::dispatchMessage("Protocol2", "https://h/wms?LAYERS=a&token=k2");
    DebugSignal::removeListener(&one, &Log::onMessage);
    DebugSignal2::removeListener(&two, &Log::onMessage);

    EXPECT_EQ(one.lines,
              std::vector<std::string>{"WfsLayer WFS layer WFS https://***@h/wfs?apikey=*** admin: HTTP 404"});
    EXPECT_EQ(two.lines, std::vector<std::string>{"Protocol2 https://h/wms?LAYERS=a&token=***"});
}

}  // namespace
}  // namespace vqmap
