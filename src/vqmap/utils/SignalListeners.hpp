#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "vqmap/utils/Signal.hpp"

namespace vqmap {

// The signal listeners an object holds on others' signals (a map's taps, a layer's features, a
// step's outcome), removed one by one or all together, and at the latest when this book goes
// with its owner. A listener reaches its owner only while this book exists. The holder of a
// signal (the object it is a member of) is tracked weakly when it is held by a std::shared_ptr,
// so removal skips a signal whose holder is gone or being destroyed; a holder outside any
// shared_ptr is assumed to outlive the book.
class SignalListeners {
public:
    SignalListeners() = default;
    ~SignalListeners() { removeAll(); }
    SignalListeners(const SignalListeners&) = delete;
    SignalListeners& operator=(const SignalListeners&) = delete;

    // owner->member on holder's signal; adding it again keeps one (the Signal's rule).
    template <typename H, typename... Args, typename T, typename R, typename... Ps>
    void add(H& holder, Signal<Args...>& signal, T* owner, R (T::*member)(Ps...), int priority = 0) {
        signal.add(ListenerKey::of(owner, member), guard<Args...>(owner, member), priority);
        note(holder, signal, ListenerKey::of(owner, member));
    }
    // The same, dropped by the signal once it has run.
    template <typename H, typename... Args, typename T, typename R, typename... Ps>
    void addOnce(H& holder, Signal<Args...>& signal, T* owner, R (T::*member)(Ps...), int priority = 0) {
        signal.addOnce(ListenerKey::of(owner, member), guard<Args...>(owner, member), priority);
        note(holder, signal, ListenerKey::of(owner, member));
    }
    template <typename... Args, typename T, typename R, typename... Ps>
    void remove(Signal<Args...>& signal, T* owner, R (T::*member)(Ps...)) {
        removeEntry(&signal, ListenerKey::of(owner, member));
    }
    void removeAll();

private:
    struct Entry {
        const void* signal;
        ListenerKey key;
        std::weak_ptr<const void> holder;
        bool shared;                   // the holder was held by a shared_ptr when the listener was added
        std::function<void()> detach;  // takes the listener off the signal
    };

    template <typename... Args, typename T, typename R, typename... Ps>
    typename Signal<Args...>::Function guard(T* owner, R (T::*member)(Ps...)) {
        std::weak_ptr<const bool> alive = alive_;
        return [alive, owner, member](Args... args) {
            if (alive.lock()) (owner->*member)(args...);
        };
    }

    template <typename H, typename... Args>
    void note(H& holder, Signal<Args...>& signal, const ListenerKey& key) {
        std::weak_ptr<const void> weak;
        if constexpr (requires { holder.weak_from_this(); }) weak = holder.weak_from_this();
        for (const Entry& entry : entries_) {
            if (entry.signal == &signal && entry.key == key) return;
        }
        const bool shared = !weak.expired();
        entries_.push_back(Entry{&signal, key, std::move(weak), shared, [&signal, key] { signal.remove(key); }});
    }

    void removeEntry(const void* signal, const ListenerKey& key);
    static void detach(const Entry& entry);

    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    std::vector<Entry> entries_;
};

}  // namespace vqmap
