#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FileKinds.hpp"
#include "InfoReport.hpp"

namespace vqmap {
class BufferProvider;
}

namespace vqmap_info {

// A KML or GML document: its providers (one per geometry kind: polygons, lines, points) together,
// the geometry kinds it holds, the attribute keys of its features (all texts) and the provider's
// part of each (ProviderSummary). KML is WGS 84; a GML document's system is the one it declares
// (srsName), unless the command line names one.
class DocumentSummary {
public:
    DocumentSummary() = delete;

    static bool describeKml(const std::string& path, const InfoOptions& options, InfoReport& report,
                            std::string& error);
    static bool describeGml(const std::string& path, const InfoOptions& options, InfoReport& report,
                            std::string& error);
    // The part of the report the providers of any document give (kinds, bounds, keys, features);
    // path, kind and srs come from the caller.
    static bool describeProviders(const std::vector<std::shared_ptr<vqmap::BufferProvider>>& providers,
                                  const InfoOptions& options, InfoReport& report, std::string& error);
};

}  // namespace vqmap_info
