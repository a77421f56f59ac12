#include "vqmap/layers/bing/BingLayer.hpp"

#include <cmath>
#include <utility>

#include "vqmap/core/Cell.hpp"
#include "vqmap/layers/TileServiceHosts.hpp"
#include "vqmap/layers/bing/BingMetadataRequest.hpp"
#include "vqmap/layers/common/AddressText.hpp"
#include "vqmap/platform/Scheduler.hpp"
#include "vqmap/platform/XmlDocument.hpp"
#include "vqmap/protocols/Protocol.hpp"
#include "vqmap/protocols/XmlUtils.hpp"

namespace vqmap {

BingLayer::BingLayer(std::string id, OptionRecord* options, std::string imagerySet)
    : TileLayer(std::move(id), options, LevelRange{0, 18}),
      mBingKey(InitObject(options).getString("key", "").value_or("")),
      mImagerySet(std::move(imagerySet)) {
    loadMetadata();
}

BingLayer::~BingLayer() = default;

void BingLayer::loadMetadata() {
    ++tries;
    state = MetadataState::Asking;
    // A fresh request each try: the address is read once per send, and the old try, if any, is
    // abandoned with its request object.
    request = std::make_unique<BingMetadataRequest>(TileServiceHosts::current().bingMetadata +
                                                    "/REST/v1/Imagery/Metadata/" + mImagerySet);
    request->query.setParameter("key", mBingKey);
    request->query.setParameter("o", "xml");
    request->query.setParameter("uriScheme", "https");
    request->onLoaded.add(this, &BingLayer::onLoaded);
    request->onFailed.add(this, &BingLayer::onError);
    request->startQuery();
}

void BingLayer::destroy() {
    TileLayer::destroy();
    retryTimer.reset();
    request.reset();
    if (state != MetadataState::Ready) state = MetadataState::GaveUp;
}

std::string BingLayer::getTileUrl(const Cell& cell) {
    if (mBaseUrl.empty()) return wrapUrl(std::string());
    const std::string quadKey = getQuadKey(cell.m, cell.n, cell.level);
    std::string subDomain;
    if (!mSubDomains.empty()) {
        if (mCounter >= mSubDomains.size()) mCounter = 0;
        subDomain = mSubDomains[mCounter++];
    }
    std::string url = AddressText::replaceAll(mBaseUrl, "{subdomain}", subDomain);
    url = AddressText::replaceAll(std::move(url), "{quadkey}", quadKey);
    url = AddressText::replaceAll(std::move(url), "{culture}", CULTURE);
    return wrapUrl(url);
}

std::string BingLayer::getQuadKey(std::int32_t m, std::int32_t n, std::int32_t level) {
    std::string key;
    for (std::int32_t i = level - 1; i >= 0; --i) {
        // Bits beyond the width of the column and row numbers are 0.
        const int digit = i < 31 ? ((m >> i) & 1) + 2 * ((n >> i) & 1) : 0;
        key += static_cast<char>('0' + digit);
    }
    return key;
}

std::string BingLayer::redactUrl(std::string url) const { return BingMetadataRequest::redactKey(url); }

void BingLayer::onLoaded(Protocol& reply) {
    if (!reply.getResponse() || !readMetadata(*reply.getResponse())) {
        onError(reply);
        return;
    }
    state = MetadataState::Ready;
    raiseTreeEvent(LAYER_CELL_UPDATED);
}

void BingLayer::onError(Protocol&) {
    if (tries >= MAX_METADATA_TRIES) {
        state = MetadataState::GaveUp;
        return;
    }
    state = MetadataState::Waiting;
    const double delay = FIRST_RETRY_DELAY * std::pow(2.0, tries - 1);
    retryTimer = Scheduler::current().createTimer(delay, 1);
    retryTimer->onTimer.add(this, &BingLayer::loadMetadata);
    retryTimer->start();
}

bool BingLayer::readMetadata(const std::string& text) {
    try {
        const XmlDocument document = XmlDocument::parse(text);
        XmlUtils::NodeList found;
        XmlUtils::searchNodes(found, "ImageryMetadata", {document.root()});
        if (found.empty()) return false;
        const pugi::xml_node metadata = found.front();
        std::string baseUrl = AddressText::replaceAll(metadata.child("ImageUrl").text().get(), "&amp;", "&");
        std::vector<std::string> subDomains;
        for (pugi::xml_node s : metadata.child("ImageUrlSubdomains").children("string"))
            subDomains.emplace_back(s.text().get());
        if (baseUrl.empty()) return false;
        if (subDomains.empty() && baseUrl.find("{subdomain}") != std::string::npos) return false;
        mBaseUrl = std::move(baseUrl);
        mSubDomains = std::move(subDomains);
        mCounter = 0;
        return true;
    } catch (const XmlParseError&) {
        return false;
    }
}

}  // namespace vqmap
