/*
 * Turns a GeoJSON reading into providers, one for each geometry kind found, and hands each the ids
 * of its own geometries. Text and file input both go through the reader into the create that takes
 * a result, which settles errors, ids and warnings in one place.
 */
#include "vqmap/datas/GeoJsonProvider.hpp"

#include <utility>

#include "vqmap/datas/parsers/GeoJsonReader.hpp"

namespace vqmap {

GeoJsonProvider::GeoJsonProvider(std::shared_ptr<const VQB> vqb, std::vector<std::shared_ptr<Attributes>> datas,
                                 const std::string& srcCode)
    : BufferProvider(std::move(vqb), std::move(datas), srcCode) {}

std::vector<std::shared_ptr<GeoJsonProvider>> GeoJsonProvider::create(const GeoJsonResult& result, std::string* error) {
    // The error string is written only on failure; after a success it keeps whatever the caller
    // had in it.
    if (!result.ok()) {
        if (error) *error = result.error->message;
        return {};
    }
    auto providers = fromResult<GeoJsonProvider>(result, result.srsCode);
    // The ids travel with their geometries, kind by kind, in the order fromResult made them.
    for (const auto& provider : providers) {
        // The kind is told by buffer address, which works because a provider reads the very buffer
        // the result holds. What is neither the face nor the line buffer counts as points.
        const VQB* buffer = &provider->getReadBuffer();
        provider->ids_ = buffer == result.vqbFace.get()   ? result.idFace
                         : buffer == result.vqbLine.get() ? result.idLine
                                                          : result.idPoint;
    }
    if (!providers.empty()) {
        for (const XmlIssue& issue : result.skipped.list()) {
            // A negative offset means the issue has no byte position, so its message stands alone.
            providers.front()->addWarning(
                issue.offset < 0 ? issue.message : "byte " + std::to_string(issue.offset) + ": " + issue.message);
        }
    }
    return providers;
}

std::vector<std::shared_ptr<GeoJsonProvider>> GeoJsonProvider::create(std::string_view text, std::string* error) {
    return create(GeoJsonReader::read(text), error);
}

std::vector<std::shared_ptr<GeoJsonProvider>> GeoJsonProvider::createFromFile(const std::filesystem::path& path,
                                                                              std::string* error) {
    return create(GeoJsonReader::readFile(path), error);
}

// The reason for a failed reading is not passed on here; callers who need it use create.
std::vector<std::shared_ptr<Feature>> GeoJsonProvider::getFeatures(std::string_view text, std::string_view dstCode) {
    return featuresOf(create(text), dstCode);
}

// With 3 ids, index 2 gives the last one, while 3 and -1 give an empty string.
std::string GeoJsonProvider::getIdAt(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < ids_.size() ? ids_[static_cast<std::size_t>(index)]
                                                                       : std::string();
}

}  // namespace vqmap
