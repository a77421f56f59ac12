#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandsFixture.hpp"
#include "support/PumpEvents.hpp"
#include "vqmap/commands/CommandGroup.hpp"
#include "vqmap/commands/feature/AddFeatures.hpp"
#include "vqmap/commands/operation/PickPoint.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/space/Cell.hpp"

namespace vqmap::test {

// A tile layer of a query without its tiles (every cell gets the empty address), so that only the
// queries reach the server: Qt may open a connection for a tile load that another connection
// then serves, and a loopback server's stop waits out such an idle connection (5 s).
template <typename L>
class Untiled : public L {
public:
    using L::L;
    std::string getTileUrl(const Cell&) override { return {}; }
};

// The query sequence an application runs through the facade, built by hand: PickPoint, the
// query step, AddFeatures on the selection layer "__select__" (limit 1, clearing), in one group
// whose loop flag the test chooses. The selection starts with one feature named "old", so a
// step that must leave the selection alone shows whether it did.
class QueryFixture : public CommandsFixture {
protected:
    void startQueries(const Settings& settings, Coord center, double level) {
        start(Input::Touch, settings, center, level, false);
        select_ = map_->addLayer(std::make_shared<FeatureLayer>("__select__"));
        auto attributes = std::make_shared<Attributes>();
        attributes->setValue("name", std::string("old"));
        select_->addFeature(std::make_shared<Feature>(std::make_shared<GeoPoint>(center), attributes));
    }

    // Runs the sequence around the query; its endings go to outcomes_.
    std::shared_ptr<CommandGroup> runSequence(std::shared_ptr<Command> query, bool repeat = false) {
        auto group = std::make_shared<CommandGroup>();
        group->setRepeat(repeat);
        group->add(std::make_shared<PickPoint>());
        group->add(std::move(query));
        group->add(std::make_shared<AddFeatures>(select_, 1, true));
        group->onSuccess.add([this](Command&) { outcomes_.push_back("success"); });
        group->onError.add([this](Command&) { outcomes_.push_back("error"); });
        group->onTerminate.add([this](Command&) { outcomes_.push_back("terminate"); });
        map_->executeCommand(group);
        return group;
    }

    // Queue ticks and the event loop (real sockets) until `done` holds; bounded.
    bool waitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 200; ++i) {
            if (done()) return true;
            tick();
            pumpEventsUntil(done, 50);
        }
        return done();
    }
    bool waitForEnd() {
        return waitFor([this] { return !outcomes_.empty(); });
    }

    // The "name" of each selected feature, in the layer's order.
    std::vector<std::string> selection() const {
        std::vector<std::string> names;
        for (const auto& feature : select_->getFeatures()) {
            const auto value = feature->getAttributes() ? feature->getAttributes()->getValue("name") : std::nullopt;
            const std::string* text = value ? value->asText() : nullptr;
            names.push_back(text ? *text : "?");
        }
        return names;
    }

    std::shared_ptr<FeatureLayer> select_;
    std::vector<std::string> outcomes_;
};

}  // namespace vqmap::test
