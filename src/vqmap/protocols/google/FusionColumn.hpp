#pragma once

#include <string>

namespace vqmap {

// One column of a Fusion table as the service describes it; the type "location" marks a
// geometry column.
struct FusionColumn {
    std::string id;
    std::string name;
    std::string type;

    friend bool operator==(const FusionColumn&, const FusionColumn&) = default;
};

}  // namespace vqmap
