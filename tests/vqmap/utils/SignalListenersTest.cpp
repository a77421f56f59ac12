#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "vqmap/utils/Signal.hpp"
#include "vqmap/utils/SignalListeners.hpp"

namespace vqmap {
namespace {

// An object with a signal, held by a shared_ptr or not.
struct Holder : std::enable_shared_from_this<Holder> {
    Signal<int> onValue;
    Signal<int> onOther;
};

struct Listener {
    void take(int value) { got.push_back(value); }
    void other(int value) { got.push_back(-value); }
    std::vector<int> got;
    SignalListeners book;
};

TEST(SignalListenersTest, TheBookTakesItsListenersOffWhenItGoes) {
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "holder in a shared_ptr" : "holder on the stack");
        std::optional<Holder> local;
        std::shared_ptr<Holder> owned;
        Holder& holder = shared ? *(owned = std::make_shared<Holder>()) : local.emplace();
        {
            Listener listener;
            listener.book.add(holder, holder.onValue, &listener, &Listener::take);
            listener.book.add(holder, holder.onValue, &listener, &Listener::take);
            holder.onValue.dispatch(1);
            EXPECT_EQ(listener.got, std::vector<int>{1}) << "added twice, held once";
        }
        EXPECT_EQ(holder.onValue.getNumListeners(), 0u);
        holder.onValue.dispatch(2);
    }
}

TEST(SignalListenersTest, RemovesOneOrAllAndSkipsAHolderThatIsGone) {
    Listener listener;
    auto holder = std::make_shared<Holder>();
    listener.book.add(*holder, holder->onValue, &listener, &Listener::take);
    listener.book.add(*holder, holder->onOther, &listener, &Listener::other);
    listener.book.remove(holder->onValue, &listener, &Listener::take);
    holder->onValue.dispatch(1);
    holder->onOther.dispatch(2);
    EXPECT_EQ(listener.got, std::vector<int>{-2});
    listener.book.removeAll();
    EXPECT_EQ(holder->onOther.getNumListeners(), 0u);

    listener.book.add(*holder, holder->onValue, &listener, &Listener::take);
    holder.reset();
    listener.book.removeAll();  // the signal went with its holder: nothing to reach (the sanitizer run checks)
}

TEST(SignalListenersTest, OnceListenerRunsOnceAndLeavesNothingBehind) {
    Listener listener;
    Holder holder;
    listener.book.addOnce(holder, holder.onValue, &listener, &Listener::take);
    holder.onValue.dispatch(1);
    holder.onValue.dispatch(2);
    EXPECT_EQ(listener.got, std::vector<int>{1});
    listener.book.addOnce(holder, holder.onValue, &listener, &Listener::take);
    listener.book.removeAll();
    holder.onValue.dispatch(3);
    EXPECT_EQ(listener.got, std::vector<int>{1});
}

}  // namespace
}  // namespace vqmap
