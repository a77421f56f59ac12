#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "vqmap/utils/Signal.hpp"

namespace lorvane {

// One entry of the layer catalogue: a layer named by its type code and the parameters of its
// source. The plain fields are read and written directly; the five observed ones go through
// their setters, which do nothing for the value already held and otherwise store it, then
// dispatch the event named after the field (no data).
class LayerData {
public:
    static constexpr const char* EVENT_ORDER_CHANGE = "orderChange";
    static constexpr const char* EVENT_SELECTED_CHANGE = "selectedChange";
    static constexpr const char* EVENT_ACTIVE_CHANGE = "activeChange";
    static constexpr const char* EVENT_GROUP_CHANGE = "groupChange";
    static constexpr const char* EVENT_QUERYABLE_CHANGE = "queryableChange";

    std::string id;  // "shp" or "xml" followed by the entry's position when it was listed
    std::string type;
    std::string title;
    std::string key;
    std::string imgurl;
    std::string url;
    std::string layers;
    std::string extension;
    std::string srsCode;
    std::string tableId;
    std::int32_t lineColor = 0;
    std::int32_t fillColor = 0;
    double lineWidth = std::numeric_limits<double>::quiet_NaN();
    double fillAlpha = std::numeric_limits<double>::quiet_NaN();

    std::int32_t getOrder() const { return order_; }  // -1 when not selected
    void setOrder(std::int32_t order);
    bool getSelected() const { return selected_; }
    void setSelected(bool selected);
    bool getActive() const { return active_; }
    void setActive(bool active);
    // The catalogue's shared selection group, compared by identity.
    const std::shared_ptr<void>& getGroup() const { return group_; }
    void setGroup(std::shared_ptr<void> group);
    bool getQueryable() const { return queryable_; }
    void setQueryable(bool queryable);

    void addEventListener(std::string_view event, vqmap::ListenerKey listener, std::function<void()> f);
    bool removeEventListener(std::string_view event, const vqmap::ListenerKey& listener);

private:
    void dispatch(const char* event);

    std::int32_t order_ = 0;
    bool selected_ = false;
    bool active_ = false;
    std::shared_ptr<void> group_;
    bool queryable_ = false;
    std::map<std::string, vqmap::Signal<>, std::less<>> events_;
};

}  // namespace lorvane
