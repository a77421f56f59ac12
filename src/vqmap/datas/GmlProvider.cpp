/*
 * Turns GML text into providers, or straight into features. create has the reader sort the text
 * into buffers by geometry kind and wraps the non-empty ones; getFeatures opens and closes these
 * in turn.
 */
#include "vqmap/datas/GmlProvider.hpp"

#include <string>
#include <utility>

#include "vqmap/datas/parsers/GmlReader.hpp"

namespace vqmap {

// An empty code becomes nothing, so the base adopts the code of the first open as the source
// system.
GmlProvider::GmlProvider(std::shared_ptr<const VQB> gmlVqb, std::vector<std::shared_ptr<Attributes>> gmlDatas,
                         const std::string& srcCode)
    : BufferProvider(std::move(gmlVqb), std::move(gmlDatas),
                     srcCode.empty() ? std::nullopt : std::optional<std::string>(srcCode)) {}

std::vector<std::shared_ptr<GmlProvider>> GmlProvider::create(std::string_view gmlText, const std::string& srcCode,
                                                              std::string* error) {
    const GmlResult result = GmlReader::read(gmlText);
    if (!result.ok()) {
        // Written only on failure; after a success the caller's string keeps its earlier content.
        if (error) *error = result.error->message;
        return {};
    }
    auto providers = fromResult<GmlProvider>(result, srcCode);
    // A readable document may yield no provider, and front() on an empty vector is undefined.
    if (!providers.empty()) {
        for (const XmlIssue& issue : result.skipped.list()) {
            providers.front()->addWarning("byte " + std::to_string(issue.offset) + ": " + issue.message);
        }
    }
    return providers;
}

std::vector<std::shared_ptr<Feature>> GmlProvider::getFeatures(std::string_view gmlText, const std::string& srcCode,
                                                               std::string_view dstCode) {
    // No error string is passed on, so an unreadable text and one without features both give an
    // empty list.
    return featuresOf(create(gmlText, srcCode), dstCode);
}

}  // namespace vqmap
