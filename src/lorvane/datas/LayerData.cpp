/*
 * Setters of the observed fields compare first, store second and dispatch last, so a listener that
 * reads the entry sees the new value, and one that writes that same value back starts no further
 * round. Listeners are grouped by event name, and a name gets its signal when its first listener
 * registers. Dispatching or removing under a name without a signal does nothing.
 */
#include "lorvane/datas/LayerData.hpp"

#include <utility>

namespace lorvane {

namespace {

// Stores the value and reports whether it changed.
template <typename T>
bool change(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

}  // namespace

void LayerData::setOrder(std::int32_t order) {
    if (change(order_, order)) dispatch(EVENT_ORDER_CHANGE);
}

void LayerData::setSelected(bool selected) {
    if (change(selected_, selected)) dispatch(EVENT_SELECTED_CHANGE);
}

void LayerData::setActive(bool active) {
    if (change(active_, active)) dispatch(EVENT_ACTIVE_CHANGE);
}

void LayerData::setGroup(std::shared_ptr<void> group) {
    if (change(group_, std::move(group))) dispatch(EVENT_GROUP_CHANGE);
}

void LayerData::setQueryable(bool queryable) {
    if (change(queryable_, queryable)) dispatch(EVENT_QUERYABLE_CHANGE);
}

void LayerData::addEventListener(std::string_view event, vqmap::ListenerKey listener, std::function<void()> f) {
    // The map's transparent comparison finds the name without building a string; one is built only
    // for an event's first listener.
    auto found = events_.find(event);
    if (found == events_.end()) found = events_.emplace(std::string(event), vqmap::Signal<>()).first;
    found->second.add(listener, std::move(f));
}

bool LayerData::removeEventListener(std::string_view event, const vqmap::ListenerKey& listener) {
    const auto found = events_.find(event);
    return found != events_.end() && found->second.remove(listener);
}

void LayerData::dispatch(const char* event) {
    const auto found = events_.find(std::string_view(event));
    if (found != events_.end()) found->second.dispatch();
}

}  // namespace lorvane
