#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vqmap {

// Identity of a listener: the object it belongs to plus a tag that tells its functions apart
// (the bytes of a member-function pointer, or a number the owner chooses).
class ListenerKey {
public:
    ListenerKey() = default;
    ListenerKey(const void* object, std::size_t tag) : object_(object) { std::memcpy(tag_.data(), &tag, sizeof tag); }

    template <typename T, typename M>
    requires std::is_member_function_pointer_v<M>
    static ListenerKey of(const T* object, M member) {
        static_assert(sizeof(M) <= sizeof(Tag), "member-function pointer wider than a key tag");
        ListenerKey key;
        key.object_ = object;
        std::memcpy(key.tag_.data(), &member, sizeof(M));
        return key;
    }

    // A key that no (object, tag) or (object, member) key equals, for listeners without an
    // identity of their own: the second half of its tag is all ones, where a std::size_t tag has
    // zeros and a member-function pointer its this-adjustment. Keys of the plain form (owner,
    // serial) could meet an owner's own key when the owner's first member is the signal.
    static ListenerKey unique(const void* owner, std::size_t serial) {
        ListenerKey key(owner, serial);
        std::memset(key.tag_.data() + sizeof serial, 0xFF, key.tag_.size() - sizeof serial);
        return key;
    }

    const void* object() const { return object_; }
    friend bool operator==(const ListenerKey&, const ListenerKey&) = default;

private:
    using Tag = std::array<unsigned char, 2 * sizeof(void*)>;
    const void* object_ = nullptr;
    Tag tag_{};
};

// An ordered list of listeners called with the same arguments. Each key is held once (adding it
// again first removes the old entry); higher priority runs first, equal priorities in the order
// of adding, and a negative priority counts as 0. Once-listeners are dropped before they run.
//
// Dispatch walks a snapshot of the list, so listeners may add or remove listeners (or drop the
// whole list) while it runs: a listener removed during a dispatch is not called after its
// removal, one added during a dispatch is first called by the next dispatch. Dispatch does not
// allocate.
template <typename... Args>
class Signal {
public:
    using Function = std::function<void(Args...)>;

    Signal() = default;
    // A signal is an event source with identity: copies would share entries, so there are none.
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    Signal(Signal&& other) noexcept : slots_(std::move(other.slots_)), anonymousCounter_(other.anonymousCounter_) {}
    Signal& operator=(Signal&& other) noexcept {
        if (this != &other) {
            removeAll();
            slots_ = std::move(other.slots_);
            anonymousCounter_ = other.anonymousCounter_;
        }
        return *this;
    }
    // A signal destroyed by one of its own listeners calls no further listener.
    ~Signal() { removeAll(); }

    // Adds a listener with an explicit identity.
    void add(ListenerKey key, Function fn, int priority = 0) { insert(key, std::move(fn), priority, false); }
    void addOnce(ListenerKey key, Function fn, int priority = 0) { insert(key, std::move(fn), priority, true); }

    // Adds object->member; the pair is the identity, so remove(object, member) finds it.
    template <typename T, typename R, typename... Ps>
    void add(T* object, R (T::*member)(Ps...), int priority = 0) {
        add(ListenerKey::of(object, member), bind(object, member), priority);
    }
    template <typename T, typename R, typename... Ps>
    void addOnce(T* object, R (T::*member)(Ps...), int priority = 0) {
        addOnce(ListenerKey::of(object, member), bind(object, member), priority);
    }

    // Adds a function without an identity of its own; the returned key removes it.
    ListenerKey add(Function fn, int priority = 0) {
        const ListenerKey key = ListenerKey::unique(this, ++anonymousCounter_);
        add(key, std::move(fn), priority);
        return key;
    }

    // Removes the listener with this identity; false when there was none.
    bool remove(const ListenerKey& key) {
        if (!slots_) return false;
        auto it = std::find_if(slots_->begin(), slots_->end(), [&](const SlotPtr& s) { return s->key == key; });
        if (it == slots_->end()) return false;
        (*it)->active = false;
        auto next = std::make_shared<Slots>(*slots_);
        next->erase(next->begin() + (it - slots_->begin()));
        slots_ = std::move(next);
        return true;
    }
    template <typename T, typename R, typename... Ps>
    bool remove(T* object, R (T::*member)(Ps...)) {
        return remove(ListenerKey::of(object, member));
    }

    // Drops every listener; none of them is called again, even by a dispatch under way.
    void removeAll() {
        if (!slots_) return;
        for (const SlotPtr& s : *slots_) s->active = false;
        slots_.reset();
    }

    bool has(const ListenerKey& key) const {
        return slots_ && std::any_of(slots_->begin(), slots_->end(), [&](const SlotPtr& s) { return s->key == key; });
    }
    std::size_t getNumListeners() const { return slots_ ? slots_->size() : 0; }

    void dispatch(Args... args) {
        std::shared_ptr<const Slots> snapshot = slots_;
        if (!snapshot) return;
        for (const SlotPtr& slot : *snapshot) {
            if (!slot->active) continue;
            // Hold the entry: a once-listener's removal (or the listener itself) may drop it.
            SlotPtr hold = slot;
            if (hold->once) remove(hold->key);
            hold->fn(args...);
        }
    }

private:
    struct Slot {
        ListenerKey key;
        Function fn;
        int priority;
        bool once;
        bool active = true;
    };
    using SlotPtr = std::shared_ptr<Slot>;
    using Slots = std::vector<SlotPtr>;

    template <typename T, typename R, typename... Ps>
    static Function bind(T* object, R (T::*member)(Ps...)) {
        return [object, member](Args... args) { (object->*member)(args...); };
    }

    void insert(ListenerKey key, Function fn, int priority, bool once) {
        remove(key);
        priority = std::max(priority, 0);
        auto next = slots_ ? std::make_shared<Slots>(*slots_) : std::make_shared<Slots>();
        auto pos = std::find_if(next->begin(), next->end(), [&](const SlotPtr& s) { return s->priority < priority; });
        next->insert(pos, std::make_shared<Slot>(Slot{key, std::move(fn), priority, once}));
        slots_ = std::move(next);
    }

    // Copy-on-write: changes build a new list, dispatch keeps the list it started with.
    std::shared_ptr<const Slots> slots_;
    std::size_t anonymousCounter_ = 0;
};

}  // namespace vqmap
