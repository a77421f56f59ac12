#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/layers/tiles/TileLayer.hpp"

namespace vqmap {

class Protocol;
class Timer;

// Base of the Bing Maps sources, levels 0 to 18 always. The tile address template comes from
// the imagery metadata service, asked once the imagery set is known (the end of construction):
// host TileServiceHosts::bingMetadata, path /REST/v1/Imagery/Metadata/{set}, query key, o=xml
// and uriScheme=https (so that the template it returns is an HTTPS one).
//
// Until the reply has arrived every tile gets an empty address and stays blank; when it arrives
// the layer raises "vqmapLayerCellUpdated" and the root hands it every cell in view again. A
// failed or unusable reply is asked again after 1 s, 2 s, 4 s, 8 s (MAX_METADATA_TRIES tries in
// all, through the scheduler); then the layer stays blank.
//
// The key (option "key") is a secret: it goes into the metadata address only, and wherever an
// address is announced the value of its "key" parameter reads "***" (redactAddress).
class BingLayer : public TileLayer {
public:
    static constexpr const char* CULTURE = "zh-tw";
    static constexpr std::int32_t MAX_METADATA_TRIES = 5;
    static constexpr double FIRST_RETRY_DELAY = 1000;  // ms; doubled after each further failure

    ~BingLayer() override;

    // mBaseUrl with "{subdomain}" (the sub-domains in turn, per layer), "{quadkey}" and
    // "{culture}" filled in.
    std::string getTileUrl(const Cell& cell) override;
    // The standard Bing Maps quadkey: one digit per level, bit i of m plus twice bit i of n,
    // highest bit first; level 0 gives the empty text.
    static std::string getQuadKey(std::int32_t m, std::int32_t n, std::int32_t level);
    // Sends the metadata request (one try).
    void loadMetadata();
    // Also stops asking: a try under way is abandoned and no retry follows.
    void destroy() override;

    const std::string& getImagerySet() const { return mImagerySet_; }
    const std::string& getBaseUrl() const { return mBaseUrl_; }
    const std::vector<std::string>& getSubDomains() const { return mSubDomains_; }
    std::int32_t getMetadataTries() const { return tries_; }
    enum class MetadataState {
        Asking,   // a try is queued or under way
        Waiting,  // a try failed; the next one is due after its pause
        Ready,    // the template arrived
        GaveUp,   // every try failed; the layer stays blank
    };
    MetadataState getMetadataState() const { return state_; }

protected:
    // Reads "key", then asks for the metadata of the imagery set.
    BingLayer(std::string id, OptionRecord* options, std::string imagerySet);

private:
    void onLoaded(Protocol& request);
    void onError(Protocol& request);
    // Takes the template and sub-domains from the reply; false when the reply gives no usable
    // template (not XML, no ImageryMetadata or ImageUrl, or sub-domains needed but missing).
    bool readMetadata(const std::string& text);

    std::string mBingKey_;
    std::string mImagerySet_;
    std::string mBaseUrl_;
    std::vector<std::string> mSubDomains_;
    std::size_t mCounter_ = 0;
    std::int32_t tries_ = 0;
    MetadataState state_ = MetadataState::Asking;
    std::unique_ptr<Protocol> request_;
    std::shared_ptr<Timer> retryTimer_;
};

}  // namespace vqmap
