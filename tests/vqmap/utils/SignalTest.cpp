/*
 * Pins down the order, identity and lifetime rules of Signal. Listeners are held under a key, made
 * from an object and a member function, given by the caller, or created by the signal for an
 * anonymous one, and adding or removing works by that key. Most cases write to a shared log or
 * counter, so the expected values show who ran and in what order. The last three change, empty or
 * destroy the signal from inside one of its own listeners.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vqmap/utils/Signal.hpp"

namespace vqmap {
namespace {

struct Recorder {
    // Not owned. Recorders in one test share a log, which makes the order of calls between them
    // visible.
    std::vector<std::string>* log;
    std::string name;
    void onValue(int v) { log->push_back(name + std::to_string(v)); }
    void onOther(int v) { log->push_back(name + "other" + std::to_string(v)); }
};

TEST(SignalTest, PrioritiesRunHigherFirstAndEqualOnesInAddingOrder) {
    std::vector<std::string> log;
    Signal<int> signal;
    signal.add([&](int) { log.push_back("a0"); });
    signal.add([&](int) { log.push_back("b5"); }, 5);
    signal.add([&](int) { log.push_back("c0"); });
    signal.add([&](int) { log.push_back("d-3"); }, -3);  // counts as 0
    signal.add([&](int) { log.push_back("e5"); }, 5);
    signal.dispatch(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b5", "e5", "a0", "c0", "d-3"}));
}

TEST(SignalTest, AddingAHeldListenerAgainMovesItAndKeepsItOnce) {
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"};
    Signal<int> signal;
    signal.add(&a, &Recorder::onValue);
    signal.add(&b, &Recorder::onValue);
    // Adding a again does not make a second entry: a leaves its place and goes behind b, so the
    // count stays 2 and b runs first.
    signal.add(&a, &Recorder::onValue);
    EXPECT_EQ(signal.getNumListeners(), 2u);
    signal.dispatch(7);
    EXPECT_EQ(log, (std::vector<std::string>{"b7", "a7"}));
}

TEST(SignalTest, IdentityIsObjectAndMember) {
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"};
    Signal<int> signal;
    signal.add(&a, &Recorder::onValue);
    signal.add(&a, &Recorder::onOther);
    signal.add(&b, &Recorder::onValue);
    // remove() tells whether the listener was held: true the first time, false once it is gone.
    // The other member of a and the same member of b stay.
    EXPECT_TRUE(signal.remove(&a, &Recorder::onValue));
    EXPECT_FALSE(signal.remove(&a, &Recorder::onValue));
    signal.dispatch(1);
    EXPECT_EQ(log, (std::vector<std::string>{"aother1", "b1"}));
}

TEST(SignalTest, OnceListenersRunOnceAndAnonymousOnesRemoveByReturnedKey) {
    int once = 0, anonymous = 0;
    Signal<> signal;
    signal.addOnce(ListenerKey(&once, 1), [&] { ++once; });
    // The returned key is what remove() needs later, as the lambda has no object or member to be
    // found by.
    ListenerKey key = signal.add([&] { ++anonymous; });
    signal.dispatch();
    signal.dispatch();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(anonymous, 2);
    EXPECT_TRUE(signal.remove(key));
    signal.dispatch();
    EXPECT_EQ(anonymous, 2);
}

TEST(SignalTest, AnonymousKeysNeverMeetAnOwnersOwnKey) {
    // The signal is the owner's first member, so both share one address.
    struct Owner {
        Signal<> changed;
    } owner;
    // The case rests on this shared address. If it did not hold, the counts below would prove
    // nothing.
    ASSERT_EQ(static_cast<const void*>(&owner), static_cast<const void*>(&owner.changed));
    int own = 0, anonymous = 0;
    owner.changed.add(ListenerKey(&owner, 1), [&] { ++own; });
    // An anonymous key built from the signal's address and the number 1 would equal the owner's
    // key. This add would then replace the first listener and leave own at 0.
    owner.changed.add([&] { ++anonymous; });
    owner.changed.dispatch();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(anonymous, 1);
}

TEST(SignalTest, ChangesDuringDispatch) {
    std::vector<std::string> log;
    Signal<> signal;
    // The keys exist before the listeners, so that the first listener can name the other two from
    // inside the dispatch.
    ListenerKey second(&log, 2), added(&log, 3);
    signal.add(ListenerKey(&log, 1), [&] {
        log.push_back("first");
        signal.remove(second);                                                       // not called after its removal
        if (!signal.has(added)) signal.add(added, [&] { log.push_back("added"); });  // runs from the next dispatch
    });
    signal.add(second, [&] { log.push_back("second"); });
    // Only "first" is logged: second is removed before its turn, and added joins too late for this
    // round.
    signal.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    signal.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(SignalTest, RemoveAllStopsADispatchUnderWay) {
    int calls = 0;
    Signal<int, int> signal;
    signal.add([&](int, int) {
        ++calls;
        // This also removes the listener that is running, so none is left afterwards. The second
        // one was still waiting for its turn and is not called.
        signal.removeAll();
    });
    signal.add([&](int, int) { ++calls; });
    signal.dispatch(1, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(signal.getNumListeners(), 0u);
}

TEST(SignalTest, DestroyedByItsOwnListenerCallsNoFurtherListener) {
    int later = 0;
    // Held by a unique_ptr so that a listener can destroy the signal in the middle of its
    // dispatch.
    auto signal = std::make_unique<Signal<>>();
    // The reset destroys the signal while dispatch() is still on the stack, so dispatch() must not
    // touch the signal's members once this listener returns. The pointer is null from then on, and
    // the test reads only the counter.
    signal->add([&] { signal.reset(); });
    signal->add([&] { ++later; });
    signal->dispatch();
    EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace vqmap
