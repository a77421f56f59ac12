#pragma once

#include <memory>
#include <string>

#include "vqmap/layers/DrawingLayer.hpp"

namespace vqmap {

class GetFeature;
class Protocol;

// A drawing layer showing the features of one feature type of a WFS 1.0.0 server: all of them
// (up to the server's cap of 1000) are fetched once, when the layer joins a map, and drawn from
// the providers the GML reply gives (polygons, lines, points: GmlProvider). Panning and zooming
// do not fetch again; nothing is retried.
//
// Options, read after those of DrawingLayer: "url" (the service address, ""), "layers" (the
// feature type, sent as TYPENAME, ""), "srsCode" (the system the features are asked and read in;
// "" means the map's own, filled in at initialize).
//
// Reference systems: the server is asked for srsCode (SRSNAME). A server may answer in another
// system (MapServer answers WFS 1.0.0 in the one system it advertises, whatever SRSNAME says)
// but then declares it, so the reply's srsName is taken when the engine knows that code; srsCode
// otherwise. The providers convert to the map's system as they open.
//
// Outcome of the one request: a feature collection is a load, with a provider per geometry kind
// it holds (none when it has no members); members the reader skipped go to the DevLog. Anything
// else is a failed load: the request failed (network, HTTP status), or the reply is empty, not
// XML (an HTML error page, a cut-off body), an exception report or another XML document
// (GetFeature::readReply). A failed load leaves the layer empty, keeps the reason in getError()
// and is reported once as ("WfsLayer", "WFS layer <id>: <reason>") on the message channel.
// Nothing a reply holds is thrown out of the handler.
class WfsLayer : public DrawingLayer {
public:
    static constexpr const char* MESSAGE_KIND = "WfsLayer";

    // Idle: no request under way (before initialize, and after destroy).
    enum class LoadState { Idle, Loading, Loaded, Failed };

    WfsLayer(std::string id, OptionRecord* options);
    ~WfsLayer() override;

    // A layer over the feature type of the server at url, with any further options (drawing
    // colours, "srsCode").
    static std::shared_ptr<WfsLayer> create(std::string id, const std::string& url, const std::string& layers,
                                            OptionRecord options = {});

    // The drawing layer's own, then srsCode = the map's code when empty, then the request for
    // every feature, queued (the first time only: a layer makes one request in its life).
    void initialize(std::shared_ptr<Space> space) override;
    // The reply of the request: its providers are added and drawn, or the load fails (above).
    void handleLoaded(Protocol& protocol);
    // Also abandons a request under way, whose outcome is then never heard.
    void destroy() override;

    const std::string& getUrl() const { return url_; }
    const std::string& getLayers() const { return layers_; }
    const std::string& getSrsCode() const { return srsCode_; }
    LoadState getLoadState() const { return state_; }
    bool isLoading() const { return state_ == LoadState::Loading; }
    // Why the load failed; empty unless it did.
    const std::string& getError() const { return error_; }
    // The request; null before initialize and after destroy.
    const GetFeature* getGetFeature() const { return getFeature_.get(); }

private:
    void handleFailed(Protocol& protocol);
    void fail(const std::string& reason);

    std::string url_;
    std::string layers_;
    std::string srsCode_;
    std::unique_ptr<GetFeature> getFeature_;
    LoadState state_ = LoadState::Idle;
    bool requested_ = false;
    std::string error_;
};

}  // namespace vqmap
