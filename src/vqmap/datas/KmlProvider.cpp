/*
 * Turns a KML text into providers, one for each geometry kind found, and gives each the styles of
 * its own placemarks. The reader does the parsing under the caller's rules; create then checks for
 * an error, builds the providers and attaches styles and warnings, and getFeatures goes on from
 * there to opened features.
 */
#include "vqmap/datas/KmlProvider.hpp"

#include <string>
#include <utility>

#include "vqmap/datas/parsers/KmlReader.hpp"

namespace vqmap {

KmlProvider::KmlProvider(std::shared_ptr<const VQB> kmlVqb, std::vector<std::shared_ptr<Attributes>> kmlDatas,
                         const std::string& srcCode)
    : BufferProvider(std::move(kmlVqb), std::move(kmlDatas), srcCode) {}

std::vector<std::shared_ptr<KmlProvider>> KmlProvider::create(std::string_view kmlText, std::string* error,
                                                              const KmlReadRules& rules) {
    const KmlResult result = KmlReader::read(kmlText, rules);
    if (!result.ok()) {
        // Written only on failure, so callers should judge by this string only when the list is
        // empty.
        if (error) *error = result.error->message;
        return {};
    }
    auto providers = fromResult<KmlProvider>(result, result.srsCode);
    // The styles travel with their geometries, kind by kind, in the order fromResult made them.
    for (const auto& provider : providers) {
        // Comparing buffer addresses finds the kind, so styles_ stays parallel to the geometries
        // in that buffer; the last case is points.
        const VQB* buffer = &provider->getReadBuffer();
        provider->styles_ = buffer == result.vqbFace.get()   ? result.styleFace
                            : buffer == result.vqbLine.get() ? result.styleLine
                                                             : result.stylePoint;
    }
    if (!providers.empty()) {
        // Skipped placemarks of all kinds go to the first provider; with no provider at all they
        // are not reported.
        for (const XmlIssue& issue : result.skipped.list()) {
            providers.front()->addWarning("byte " + std::to_string(issue.offset) + ": " + issue.message);
        }
    }
    return providers;
}

std::vector<std::shared_ptr<Feature>> KmlProvider::getFeatures(std::string_view kmlText, std::string_view dstCode,
                                                               const KmlReadRules& rules) {
    return featuresOf(create(kmlText, nullptr, rules), dstCode);
}

}  // namespace vqmap
