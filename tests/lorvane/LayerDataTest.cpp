/*
 * Checks that a layer entry tells its listeners about a field only when the value really changes.
 * One listener per event writes the event's name into a shared list, which is then compared with
 * the setters called.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lorvane/datas/LayerData.hpp"

namespace lorvane::test {
namespace {

TEST(LayerData, ObservedFieldsAnnounceChangesOnly) {
    LayerData entry;
    std::vector<std::string> heard;
    for (const char* event :
         {LayerData::EVENT_ORDER_CHANGE, LayerData::EVENT_SELECTED_CHANGE, LayerData::EVENT_ACTIVE_CHANGE,
          LayerData::EVENT_GROUP_CHANGE, LayerData::EVENT_QUERYABLE_CHANGE}) {
        // The event name is captured by value because the loop variable changes with each round.
        entry.addEventListener(event, vqmap::ListenerKey(&heard, 0), [&heard, event] { heard.push_back(event); });
    }
    // The values already held: nothing is said.
    entry.setOrder(0);
    // These values are also what a newly made entry holds.
    entry.setSelected(false);
    entry.setActive(false);
    entry.setGroup(nullptr);
    entry.setQueryable(false);
    EXPECT_TRUE(heard.empty());

    const auto group = std::make_shared<int>(1);
    entry.setOrder(-1);
    entry.setSelected(true);
    entry.setActive(true);
    entry.setGroup(group);
    entry.setQueryable(true);
    entry.setGroup(group);  // the same group again
    entry.setOrder(-1);
    // The names follow the order of the setter calls, and the two repeated calls added nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"orderChange", "selectedChange", "activeChange", "groupChange",
                                               "queryableChange"}));
    EXPECT_EQ(entry.getOrder(), -1);
    EXPECT_TRUE(entry.getSelected() && entry.getActive() && entry.getQueryable());
    EXPECT_EQ(entry.getGroup(), group);

    // An equal key built again finds the listener. The change to 3 then goes unheard, so five
    // names remain.
    EXPECT_TRUE(entry.removeEventListener("orderChange", vqmap::ListenerKey(&heard, 0)));
    entry.setOrder(3);
    EXPECT_EQ(heard.size(), 5u);
}

}  // namespace
}  // namespace lorvane::test
