#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

#include "support/LoopbackServer.hpp"
#include "support/PumpEvents.hpp"
#include "vqmap/platform/net/TextLoader.hpp"

namespace vqmap {
namespace {

struct Outcome {
    std::optional<std::string> text;
    std::optional<LoadError> error;
    bool done() const { return text || error; }
};

void watch(TextLoader& loader, Outcome& outcome) {
    loader.onComplete.add([&](const std::string& t) { outcome.text = t; });
    loader.onError.add([&](const LoadError& e) { outcome.error = e; });
}

class TextLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& svr = server_.server();
        svr.Get("/geocode/xml", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                "\xEF\xBB\xBF<result><address>台北市 " + req.get_param_value("address") + "</address></result>",
                "text/xml; charset=UTF-8");
        });
        svr.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("caf\xE9", "text/plain; charset=ISO-8859-1");
        });
        svr.Get("/broken",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("ok\xFF", "text/plain"); });
        svr.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<ServiceException/>", "text/xml");
        });
        svr.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server_.waitAtGate();
            res.set_content("late", "text/plain");
        });
    }

    Outcome loadAndWait(TextLoader& loader, const std::string& address) {
        Outcome outcome;
        watch(loader, outcome);
        loader.load(address);
        EXPECT_FALSE(outcome.done()) << "nothing runs inside load()";
        EXPECT_TRUE(test::pumpEventsUntil([&] { return outcome.done(); })) << address;
        loader.onComplete.removeAll();
        loader.onError.removeAll();
        return outcome;
    }

    test::LoopbackServer server_;
};

TEST_F(TextLoaderTest, GetsUtf8Text) {
    struct Row {
        const char* name;
        std::string path;
        std::string text;
    };
    const Row rows[] = {
        {"UTF-8 with a byte-order mark, query decoded by the server", "/geocode/xml?address=%E4%BF%A1%E7%BE%A9",
         "<result><address>台北市 信義</address></result>"},
        {"charset named by the reply", "/latin1", "café"},
        {"invalid byte", "/broken", "ok\xEF\xBF\xBD"},
    };
    for (const Row& row : rows) {
        TextLoader loader;
        const Outcome outcome = loadAndWait(loader, server_.url(row.path));
        ASSERT_TRUE(outcome.text) << row.name << ": " << (outcome.error ? outcome.error->message : "");
        EXPECT_EQ(*outcome.text, row.text) << row.name;
        EXPECT_EQ(loader.getData(), row.text) << row.name;
        EXPECT_EQ(loader.getHttpStatus(), 200) << row.name;
    }
}

TEST_F(TextLoaderTest, StatusOutsideTwoHundredsIsAnErrorWithTheStatus) {
    TextLoader loader;
    const Outcome outcome = loadAndWait(loader, server_.url("/error"));
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.text);
    EXPECT_EQ(outcome.error->message, "HTTP 500");
    EXPECT_EQ(outcome.error->httpStatus, 500);
    EXPECT_EQ(loader.getHttpStatus(), 500);
}

TEST_F(TextLoaderTest, CloseBeforeCompletionAndLoadingAgainAbandonTheEarlierRequest) {
    TextLoader loader;
    Outcome first;
    watch(loader, first);
    loader.load(server_.url("/slow"));
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parkedCount() == 1; }));
    loader.close();
    loader.load(server_.url("/slow"));  // a second parked request, replaced by a third below
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parkedCount() == 2; }));
    loader.onComplete.removeAll();
    loader.onError.removeAll();
    server_.openGate();
    const Outcome last = loadAndWait(loader, server_.url("/latin1"));
    EXPECT_EQ(last.text, "café");
    EXPECT_FALSE(first.done());
    // Both parked replies are sent by now or soon; give the loop a chance to (wrongly) deliver them.
    TextLoader sentinel;
    EXPECT_EQ(loadAndWait(sentinel, server_.url("/slow")).text, "late");
    EXPECT_FALSE(first.done());
    EXPECT_EQ(loader.getData(), "café");
}

// The cap is checked as bytes arrive, not now and then: a reply that passes it is cut off at once,
// though the server goes on sending or stalls, and no more than the cap and a read buffer is held.
TEST_F(TextLoaderTest, AReplyIsCutOffTheMomentItPassesTheCap) {
    constexpr std::size_t kCap = 1u << 20;
    constexpr std::size_t kChunk = 64u << 10;
    std::atomic<std::size_t> sent{0};
    std::atomic<bool> ended{false};  // the handler is through: the client hung up, or the body is done
    const auto serve = [&](std::size_t total, bool stall) {
        return [&, total, stall](const httplib::Request&, httplib::Response& res) {
            // Not text: the server would compress it (Qt asks for gzip) and hold back what it compressed.
            res.set_chunked_content_provider("application/octet-stream",
                                             [&, total, stall](std::size_t, httplib::DataSink& sink) {
                                                 const std::string chunk(kChunk, 'x');
                                                 while (sent < total) {
                                                     if (!sink.write(chunk.data(), chunk.size())) {
                                                         ended = true;
                                                         return false;
                                                     }
                                                     sent += chunk.size();
                                                 }
                                                 if (stall) server_.waitAtGate();
                                                 sink.done();
                                                 ended = true;
                                                 return true;
                                             });
        };
    };
    server_.server().Get("/flood", serve(std::size_t{256} << 20, false));
    // A first chunk under the cap, the rest right after it: what periodic progress reports missed.
    server_.server().Get("/stalls", serve(kCap + 4 * kChunk, true));
    struct Row {
        const char* name;
        const char* path;
        std::size_t maxSent;  // what the server could write: the cap, a read buffer and the sockets' own
    };
    const Row rows[] = {
        {"256 MiB as fast as loopback goes", "/flood", std::size_t{48} << 20},
        {"passes the cap, then stalls", "/stalls", kCap + 4 * kChunk},
    };
    for (const Row& row : rows) {
        sent = 0;
        ended = false;
        Outcome outcome;
        {
            TextLoader loader;
            loader.setMaxBytes(kCap);
            watch(loader, outcome);
            loader.load(server_.url(row.path));
            // Well before the stalled server's gate (10 s) or the loader's time-out (30 s) would end it.
            ASSERT_TRUE(test::pumpEventsUntil([&] { return outcome.done(); }, 8000)) << row.name;
        }
        ASSERT_TRUE(outcome.error) << row.name;
        EXPECT_EQ(outcome.error->message, "reply larger than 1048576 bytes") << row.name;
        EXPECT_TRUE(outcome.error->refused) << row.name;
        EXPECT_LE(sent.load(), row.maxSent) << row.name;
        if (row.path == std::string("/stalls")) server_.openGate();
        // The connection is dropped: a flood's next write fails.
        EXPECT_TRUE(test::pumpEventsUntil([&] { return ended.load(); })) << row.name;
    }
}

}  // namespace
}  // namespace vqmap
