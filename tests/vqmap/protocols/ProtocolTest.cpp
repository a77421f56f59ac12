/*
 * Drives Protocol and Protocol2 requests against a loopback HTTP server under virtual time, and
 * checks what is announced, queued, sent and reported. Starting a query announces its address at
 * once, while the load waits in a queue, so a test has to advance the scheduler before a reply can
 * arrive. Outcomes then come in through the event loop, which is pumped until hooks or listeners
 * have written enough entries to a vector. The fixture holds what the tests share: the server with
 * its routes, a hit counter and one message log per debug channel.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/LoopbackServer.hpp"
#include "support/PumpEvents.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/platform/net/TextLoader.hpp"
#include "vqmap/protocols/Protocol.hpp"
#include "vqmap/protocols/Protocol2.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/DebugSignal2.hpp"
#include "vqmap/workers/Threader2.hpp"
#include "vqmap/workers/Throttler.hpp"

namespace vqmap {
namespace {

using Message = std::pair<std::string, std::string>;

// A request that keeps what its hooks saw, to show they run before the listeners.
class RecordingRequest : public Protocol {
public:
    using Protocol::Protocol;
    // Public so that listeners attached by a test append to the same list as the hooks; the order
    // of entries is then the order of the calls.
    std::vector<std::string> events;

protected:
    // value_or keeps a missing response visible as "?" where dereferencing an empty optional would
    // be undefined.
    void handleOnLoaded() override { events.push_back("hook loaded " + response_.value_or("?")); }
    void handleOnFailed() override { events.push_back("hook failed"); }
};

// Registers itself on both debug channels for the length of one test; the tests reach the routes
// through server_.url().
class ProtocolTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        server_.server().Get("/svc", [this](const httplib::Request& req, httplib::Response& res) {
            // The server runs its handlers away from the test's thread, which is why the counter
            // is atomic.
            ++hits_;
            // Echoes n so that a test can tell which send a reply belongs to; without an n the
            // body is "reply " with its trailing blank.
            res.set_content("reply " + req.get_param_value("n"), "text/plain");
        });
        server_.server().Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // Each request to this route waits at the gate until openGate(), which lets a test hold
        // several loads in flight and count them with parkedCount().
        server_.server().Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            server_.waitAtGate();
            res.set_content("late " + req.get_param_value("n"), "text/plain");
        });
        DebugSignal::addListener(this, &ProtocolTest::onMessage);
        DebugSignal2::addListener(this, &ProtocolTest::onMessage2);
    }
    void TearDown() override {
        // The channels are reached through static calls and were given this object's address, so
        // both registrations end here, before the fixture is destroyed.
        DebugSignal::removeListener(this, &ProtocolTest::onMessage);
        DebugSignal2::removeListener(this, &ProtocolTest::onMessage2);
        VirtualTimeFixture::TearDown();
    }
    void onMessage(const std::string& kind, const std::string& text) { messages_.emplace_back(kind, text); }
    void onMessage2(const std::string& kind, const std::string& text) { messages2_.emplace_back(kind, text); }

    // Runs queue ticks and the event loop until the request has an outcome in `events`.
    bool settle(const std::vector<std::string>& events, std::size_t count) {
        // Time has to move first: the load is started by its queue's tick, and pumping alone would
        // wait for a reply that was never asked for. Returns false if the count is not reached, so
        // callers wrap it in ASSERT_TRUE.
        scheduler_.advance(100);
        return test::pumpEventsUntil([&] { return events.size() >= count; });
    }

    std::atomic<int> hits_{0};
    std::vector<Message> messages_;
    std::vector<Message> messages2_;
    // Declared last and therefore destroyed first: the handlers use hits_ and server_ through the
    // captured fixture, so the counter has to outlive the server.
    test::LoopbackServer server_;
};

TEST(ProtocolTrimTest, TrimUrlDropsOneTrailingSlashOrBackslash) {
    struct Row {
        const char* name;
        // An absent address trims to the empty string, as the first row shows.
        std::optional<std::string> text;
        const char* expected;
    };
    const Row rows[] = {
        {"absent", std::nullopt, ""},
        {"slash", "http://h/wms/", "http://h/wms"},
        {"backslash", "c:\\d\\", "c:\\d"},
        {"only one", "http://h/wms//", "http://h/wms/"},
        {"none", "http://h/wms", "http://h/wms"},
    };
    for (const Row& row : rows) EXPECT_EQ(Protocol::trimUrl(row.text), row.expected) << row.name;
    // The constructor trims too: both spellings of the address lead to the same query URL.
    EXPECT_EQ(Protocol("http://h/wms/").query.getUrl(), Protocol("http://h/wms").query.getUrl());
}

TEST_F(ProtocolTest, EachFamilyQueuesOnItsOwnQueueAndAnnouncesOnItsOwnChannel) {
    Protocol first(server_.url("/svc"));
    first.query.setParameter("n", 1);
    first.startQuery();
    Protocol2 second(server_.url("/svc"));
    second.query.setParameter("n", 2);
    second.startQuery();

    // Compared before time has moved, which shows that the announcement is made inside
    // startQuery() and not when the load starts.
    EXPECT_EQ(messages_, (std::vector<Message>{{"Protocol", server_.url("/svc?n=1")}}));
    EXPECT_EQ(messages2_, (std::vector<Message>{{"Protocol2", server_.url("/svc?n=2")}}));
    // Two requests were sent and each queue holds one, so neither family put its load on the
    // other's queue.
    EXPECT_EQ(Throttler::getInstance().getLength(), 1u);
    EXPECT_EQ(Threader2::getInstance().getLength(), 1u);
    EXPECT_FALSE(first.getLoader()->isLoading()) << "the load waits for its queue's tick";

    std::vector<std::string> outcomes;
    // Adding listeners after startQuery() is early enough here, because no load starts until
    // settle() advances the clock. The two replies may arrive in either order, so just their
    // number is checked.
    first.onLoaded.add([&](Protocol& p) { outcomes.push_back(*p.getResponse()); });
    second.onLoaded.add([&](Protocol& p) { outcomes.push_back(*p.getResponse()); });
    ASSERT_TRUE(settle(outcomes, 2));
    EXPECT_EQ(hits_.load(), 2);
}

TEST_F(ProtocolTest, OutcomeRunsTheHookThenTheListenersOnceAndClearsBothSignals) {
    RecordingRequest request(server_.url("/svc"));
    request.onLoaded.add([&](Protocol&) { request.events.push_back("listener loaded"); });
    request.onFailed.add([&](Protocol&) { request.events.push_back("listener failed"); });
    request.query.setParameter("n", 7);
    request.startQuery();
    // Two entries are expected for one outcome: the hook's and one listener's.
    ASSERT_TRUE(settle(request.events, 2));
    EXPECT_EQ(request.events, (std::vector<std::string>{"hook loaded reply 7", "listener loaded"}));
    EXPECT_EQ(request.onLoaded.getNumListeners(), 0u);
    // The failure listener never ran, yet it is gone as well: one outcome empties both signals.
    EXPECT_EQ(request.onFailed.getNumListeners(), 0u);

    // Sent again without new listeners: only the hook hears of it.
    request.events.clear();
    request.startQuery();
    ASSERT_TRUE(settle(request.events, 1));
    // The reply has no number because the n=7 of the first send was not carried over to the
    // second.
    EXPECT_EQ(request.events, std::vector<std::string>{"hook loaded reply "});

    RecordingRequest failing(server_.url("/gone"));
    failing.onLoaded.add([&](Protocol&) { failing.events.push_back("listener loaded"); });
    failing.onFailed.add([&](Protocol&) { failing.events.push_back("listener failed"); });
    failing.startQuery();
    ASSERT_TRUE(settle(failing.events, 2));
    EXPECT_EQ(failing.events, (std::vector<std::string>{"hook failed", "listener failed"}));
    // A failure leaves no response behind, so listeners on onFailed must not dereference
    // getResponse().
    EXPECT_FALSE(failing.getResponse());
    // The loader's reason is passed on; a load that succeeds has none.
    ASSERT_TRUE(failing.getLoadError());
    EXPECT_EQ(failing.getLoadError()->message, "HTTP 404");
    EXPECT_EQ(failing.getLoadError()->httpStatus, 404);
    EXPECT_FALSE(request.getLoadError());
    // The counts are unsigned, so a sum of zero means that both signals are empty.
    EXPECT_EQ(failing.onLoaded.getNumListeners() + failing.onFailed.getNumListeners(), 0u);
}

TEST_F(ProtocolTest, AListenerThatSendsAgainKeepsTheListenersItAddsForTheNextOutcome) {
    Protocol request(server_.url("/svc"));
    std::vector<std::string> events;
    // Adds a listener and sends again while the first outcome is still being delivered. If the
    // signals were emptied after the listeners had run, the new listener would be lost and "again
    // reply 2" would never appear.
    request.onLoaded.add([&](Protocol& p) {
        events.push_back(*p.getResponse());
        p.onLoaded.add([&](Protocol& again) { events.push_back("again " + *again.getResponse()); });
        p.query.setParameter("n", 2);
        p.enqueue();
    });
    request.query.setParameter("n", 1);
    request.startQuery();
    // The first call ends with "reply 1", when the second load is merely queued; the next call
    // advances the clock again so that this load can start.
    ASSERT_TRUE(settle(events, 1));
    ASSERT_TRUE(settle(events, 2));
    EXPECT_EQ(events, (std::vector<std::string>{"reply 1", "again reply 2"}));
}

TEST_F(ProtocolTest, SecondSendAbandonsTheFirstWhoseOutcomeIsNeverReported) {
    Protocol request(server_.url("/slow"));
    std::vector<std::string> events;
    request.onLoaded.add([&](Protocol& p) { events.push_back("first listener " + *p.getResponse()); });
    request.query.setParameter("n", 1);
    request.startQuery();
    scheduler_.advance(100);
    // Waiting for the parked request makes sure that the first load has really reached the server,
    // so the second send abandons a running load and not a queued one.
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parkedCount() == 1; }));

    // No outcome came yet, so the first listener is still there and hears the second outcome.
    request.onLoaded.add([&](Protocol& p) { events.push_back("second listener " + *p.getResponse()); });
    request.query.setParameter("n", 2);
    request.enqueue();
    scheduler_.advance(100);
    // The abandoned request still stands at the gate, so the count goes to 2 and both replies are
    // released together.
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parkedCount() == 2; }));
    server_.openGate();
    ASSERT_TRUE(test::pumpEventsUntil([&] { return events.size() >= 2; }));
    // Both entries carry "late 2": one outcome was heard by two listeners, and "late 1" was
    // dropped.
    EXPECT_EQ(events, (std::vector<std::string>{"first listener late 2", "second listener late 2"}));
}

TEST_F(ProtocolTest, SecondSendBeforeTheQueueRanWithdrawsTheFirstLoad) {
    Protocol request(server_.url("/svc"));
    std::vector<std::string> events;
    request.onLoaded.add([&](Protocol& p) { events.push_back(*p.getResponse()); });
    request.query.setParameter("n", 1);
    request.startQuery();
    request.query.setParameter("n", 2);
    // The clock has not moved since the first send, so that load is still in the queue when this
    // one replaces it.
    request.startQuery();
    ASSERT_TRUE(settle(events, 1));
    EXPECT_EQ(events, std::vector<std::string>{"reply 2"});
    EXPECT_EQ(hits_.load(), 1) << "the withdrawn load never reached the server";
}

TEST_F(ProtocolTest, DestroyingAQueuedRequestWithdrawsItsLoad) {
    auto request = std::make_unique<Protocol>(server_.url("/svc"));
    request->startQuery();
    // Destroyed while its load is still queued; the ticks that follow must find nothing left to
    // start for it.
    request.reset();
    scheduler_.advance(100);
    scheduler_.advance(100);
    EXPECT_EQ(Throttler::getInstance().getLength(), 0u);
    // A later request reaching the server shows the withdrawn one had its chance.
    Protocol later(server_.url("/svc"));
    std::vector<std::string> events;
    later.onLoaded.add([&](Protocol& p) { events.push_back(*p.getResponse()); });
    later.startQuery();
    ASSERT_TRUE(settle(events, 1));
    // The one hit belongs to the later request; a load that outlived its request would have made
    // it 2.
    EXPECT_EQ(hits_.load(), 1);
}

TEST_F(ProtocolTest, SecretsAreSentButAnnouncedRedacted) {
    Protocol request(server_.url("/svc"));
    // The "+" and "/" matter: they become %2B and %2F in an address, so redaction has to recognise
    // the secret in its escaped form as well as in plain text.
    request.addSecret("Ak+sec/ret");
    request.query.setParameter("key", "Ak+sec/ret");
    request.query.setParameter("n", 3);
    std::vector<std::string> events;
    request.onLoaded.add([&](Protocol& p) { events.push_back(*p.getResponse()); });
    request.startQuery();
    EXPECT_EQ(messages_, (std::vector<Message>{{"Protocol", server_.url("/svc?key=***&n=3")}}));
    EXPECT_EQ(request.getLoader()->getAddress(), "") << "not loaded before the tick";
    ASSERT_TRUE(settle(events, 1));
    // The loader gets the real value; the stars are put into the announced text alone.
    EXPECT_EQ(request.getLoader()->getAddress(), server_.url("/svc?key=Ak%2Bsec%2Fret&n=3"));
    EXPECT_EQ(request.redact("plain Ak+sec/ret"), "plain ***");
}

}  // namespace
}  // namespace vqmap
