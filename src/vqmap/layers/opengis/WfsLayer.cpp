/*
 * Fetches the features of a WFS type once and turns the reply into drawing providers. initialize
 * settles the reference system and queues the request; the outcome comes back through handleLoaded
 * or handleFailed. Failures from both end in fail, which sets the state, keeps the reason and
 * sends the message. The state moves from Idle to Loading and then to Loaded or Failed, or back to
 * Idle if destroy comes first.
 */
#include "vqmap/layers/opengis/WfsLayer.hpp"

#include <exception>
#include <utility>

#include "vqmap/datas/BufferProvider.hpp"
#include "vqmap/datas/GmlProvider.hpp"
#include "vqmap/datas/parsers/GmlResult.hpp"
#include "vqmap/platform/net/TextLoader.hpp"
#include "vqmap/protocols/opengis/GetFeature.hpp"
#include "vqmap/referencing/SpatialReference.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/DevLog.hpp"

namespace vqmap {

WfsLayer::WfsLayer(std::string id, OptionRecord* options) : DrawingLayer(std::move(id), options) {
    InitObject reader(options);
    url_ = reader.getString("url", "").value_or("");
    layers_ = reader.getString("layers", "").value_or("");
    srsCode_ = reader.getString("srsCode", "").value_or("");
}

WfsLayer::~WfsLayer() = default;

std::shared_ptr<WfsLayer> WfsLayer::create(std::string id, const std::string& url, const std::string& layers,
                                           OptionRecord options) {
    // The arguments replace entries of the same name in options.
    options.set("url", url);
    options.set("layers", layers);
    return std::make_shared<WfsLayer>(std::move(id), &options);
}

void WfsLayer::initialize(std::shared_ptr<Space> space) {
    DrawingLayer::initialize(std::move(space));
    if (srsCode_.empty()) srsCode_ = getSpace()->getSrsCode();
    // destroy does not clear this flag, so a layer initialized again sends no second request.
    if (requested_) return;
    requested_ = true;
    getFeature_ = std::make_unique<GetFeature>(url_, layers_, srsCode_);
    getFeature_->onLoaded.add(this, &WfsLayer::handleLoaded);
    getFeature_->onFailed.add(this, &WfsLayer::handleFailed);
    // Set before the query starts, so that an outcome delivered during the call is not overwritten
    // with Loading.
    state_ = LoadState::Loading;
    getFeature_->queryAllFeatures();
}

void WfsLayer::handleLoaded(Protocol& protocol) {
    try {
        const GmlResult result = GetFeature::readReply(protocol.getResponse().value_or(""));
        if (!result.ok()) {
            fail(result.error->message);
            return;
        }
        // The system the server says it answered in, when the engine knows it.
        const std::string& code = SpatialReference::get(result.srsCode) ? result.srsCode : srsCode_;
        // The providers are all built before the first is added, so a throw while building adds
        // none.
        const auto providers = BufferProvider::fromResult<GmlProvider>(result, code);
        // Members the reader skipped are not worth failing the layer for; developers can see them.
        if (DevLog::active()) {
            for (const XmlIssue& issue : result.skipped.list()) {
                DevLog::write("WFS layer " + getId() + ": byte " + std::to_string(issue.offset) + ": " + issue.message);
            }
        }
        for (const auto& provider : providers) addProvider(provider);
        state_ = LoadState::Loaded;
        redraw();
    } catch (const std::exception& error) {
        // Only memory can run out here; the reader itself never throws.
        fail(std::string("the reply could not be read: ") + error.what());
    }
}

void WfsLayer::handleFailed(Protocol& protocol) {
    const std::optional<LoadError>& error = protocol.getLoadError();
    // The HTTP status outranks the message: with 503 the text is "the request failed with HTTP
    // 503", whatever the message says.
    if (error && error->httpStatus != 0) {
        fail("the request failed with HTTP " + std::to_string(error->httpStatus));
    } else if (error && !error->message.empty()) {
        fail("the request failed: " + error->message);
    } else {
        fail("the request failed without an HTTP reply");
    }
}

void WfsLayer::fail(const std::string& reason) {
    // State and reason are set before the message goes out, so a listener that reads them sees the
    // failure.
    state_ = LoadState::Failed;
    error_ = reason;
    DebugSignal::dispatchMessage(MESSAGE_KIND, "WFS layer " + getId() + ": " + reason);
}

void WfsLayer::destroy() {
    getFeature_.reset();
    // Loaded and Failed are kept; only a load cut short returns to Idle.
    if (state_ == LoadState::Loading) state_ = LoadState::Idle;
    DrawingLayer::destroy();
}

}  // namespace vqmap
