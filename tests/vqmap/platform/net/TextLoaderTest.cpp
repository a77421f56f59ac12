#include <gtest/gtest.h>

#include <optional>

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

}  // namespace
}  // namespace vqmap
