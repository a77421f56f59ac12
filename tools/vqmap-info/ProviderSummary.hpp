#pragma once

#include "FileKinds.hpp"
#include "InfoReport.hpp"

namespace vqmap {
class DataProvider;
}

namespace vqmap_info {

// The part of a report every data provider can give: opens the provider in the report's
// reference system (or, when unknown, leaves the coordinates as they are), then counts the
// features, lists the first few with their attributes in field order and their geometry as
// well-known text, and converts every node to WGS 84 for the bounds there. kind, path, bounds,
// srs and fields come from the caller. False with the provider's reason when it cannot open.
class ProviderSummary {
public:
    ProviderSummary() = delete;

    static bool describe(vqmap::DataProvider& provider, const InfoOptions& options, InfoReport& report,
                         std::string& error);
};

}  // namespace vqmap_info
