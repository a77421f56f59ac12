/*
 * Turns cells into Bing tile addresses by filling a template that a metadata request delivers. The
 * request starts in the constructor; a usable reply stores the template and subdomains, then
 * raises a tree event so that the root hands out the current cells again. Failed or unreadable
 * replies share one path, which retries with growing delays until the tries run out. Destroying
 * the layer drops both the request and the pending retry.
 */
#include "vqmap/layers/bing/BingLayer.hpp"

#include <cmath>
#include <utility>

#include "vqmap/layers/common/AddressText.hpp"
#include "vqmap/layers/tiles/TileServiceHosts.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"
#include "vqmap/platform/time/Scheduler.hpp"
#include "vqmap/protocols/Protocol.hpp"
#include "vqmap/protocols/XmlUtils.hpp"
#include "vqmap/space/Cell.hpp"

namespace vqmap {

BingLayer::BingLayer(std::string id, OptionRecord* options, std::string imagerySet)
    : TileLayer(std::move(id), options, LevelRange{0, 18}),
      mBingKey_(InitObject(options).getString("key", "").value_or("")),
      mImagerySet_(std::move(imagerySet)) {
    loadMetadata();
}

BingLayer::~BingLayer() = default;

void BingLayer::loadMetadata() {
    ++tries_;
    state_ = MetadataState::Asking;
    // A fresh request each try: the address is read once per send, and the old try, if any, is
    // abandoned with its request object.
    request_ = std::make_unique<Protocol>(TileServiceHosts::current().bingMetadata + "/REST/v1/Imagery/Metadata/" +
                                          mImagerySet_);
    request_->query.setParameter("key", mBingKey_);
    request_->query.setParameter("o", "xml");
    request_->query.setParameter("uriScheme", "https");
    request_->onLoaded.add(this, &BingLayer::onLoaded);
    request_->onFailed.add(this, &BingLayer::onError);
    request_->startQuery();
}

void BingLayer::destroy() {
    TileLayer::destroy();
    retryTimer_.reset();
    request_.reset();
    // Ready is kept because the template is still stored; any other state becomes final, as no
    // request or timer remains to change it.
    if (state_ != MetadataState::Ready) state_ = MetadataState::GaveUp;
}

std::string BingLayer::getTileUrl(const Cell& cell) {
    if (mBaseUrl_.empty()) return wrapUrl(std::string());
    const std::string quadKey = getQuadKey(cell.m, cell.n, cell.level);
    std::string subDomain;
    if (!mSubDomains_.empty()) {
        // Takes the subdomains in turn to spread the tiles over the hosts: with three entries the
        // indexes run 0, 1, 2, 0.
        if (mCounter_ >= mSubDomains_.size()) mCounter_ = 0;
        subDomain = mSubDomains_[mCounter_++];
    }
    std::string url = AddressText::replaceAll(mBaseUrl_, "{subdomain}", subDomain);
    url = AddressText::replaceAll(std::move(url), "{quadkey}", quadKey);
    url = AddressText::replaceAll(std::move(url), "{culture}", CULTURE);
    return wrapUrl(url);
}

// Writes one base-4 digit per level, highest bit first, with the column bit worth 1 and the row
// bit worth 2. For m 5, n 2 and level 3 the digits are 1, 2, 1, giving "121"; level 0 gives an
// empty key.
std::string BingLayer::getQuadKey(std::int32_t m, std::int32_t n, std::int32_t level) {
    std::string key;
    for (std::int32_t i = level - 1; i >= 0; --i) {
        // Bits beyond the width of the column and row numbers are 0.
        const int digit = i < 31 ? ((m >> i) & 1) + 2 * ((n >> i) & 1) : 0;
        key += static_cast<char>('0' + digit);
    }
    return key;
}

void BingLayer::onLoaded(Protocol& reply) {
    if (!reply.getResponse() || !readMetadata(*reply.getResponse())) {
        onError(reply);
        return;
    }
    state_ = MetadataState::Ready;
    // Raised only after the template is stored, because the root responds by creating cells, which
    // calls getTileUrl.
    raiseTreeEvent(LAYER_CELL_UPDATED);
}

void BingLayer::onError(Protocol&) {
    // The count already includes the try that just failed, so the limit covers the first request
    // too.
    if (tries_ >= MAX_METADATA_TRIES) {
        state_ = MetadataState::GaveUp;
        return;
    }
    state_ = MetadataState::Waiting;
    // Doubles the wait with each failure: one, two, then four times the first delay, as far as the
    // limit allows. Waiting on a timer also keeps loadMetadata from replacing the request while
    // its own callback is running.
    const double delay = FIRST_RETRY_DELAY * std::pow(2.0, tries_ - 1);
    retryTimer_ = Scheduler::current().createTimer(delay, 1);
    retryTimer_->onTimer.add(this, &BingLayer::loadMetadata);
    retryTimer_->start();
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
        // An empty subdomain list is accepted only when the template has no place for one.
        if (subDomains.empty() && baseUrl.find("{subdomain}") != std::string::npos) return false;
        // The members change only once all checks have passed, so a rejected reply leaves the
        // earlier values alone.
        mBaseUrl_ = std::move(baseUrl);
        mSubDomains_ = std::move(subDomains);
        mCounter_ = 0;
        return true;
    } catch (const XmlParseError&) {
        return false;
    }
}

}  // namespace vqmap
