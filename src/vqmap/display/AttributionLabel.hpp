#pragma once

#include <filesystem>
#include <string>

#include "vqmap/platform/display/TextField.hpp"

namespace vqmap {

class Stage;

// The credit line of the map's data, small in the bottom-right corner of the stage, above
// everything else. Not a pointer target.
class AttributionLabel : public TextField {
public:
    static constexpr const char* kFileName = "ATTRIBUTION.txt";
    static constexpr std::size_t kMaxLength = 200;  // bytes; a longer line is cut

    explicit AttributionLabel(const std::string& text);
    ~AttributionLabel() override;

    // The first line of <folder>/ATTRIBUTION.txt, which a tile folder carries to credit its
    // data; empty when there is none or it cannot be read.
    static std::string readFromFolder(const std::filesystem::path& folder);

    // Puts the label on top of the stage and keeps it in the corner when the stage resizes.
    void attach(Stage& stage);

private:
    void place();

    Stage* attachedTo_ = nullptr;
};

}  // namespace vqmap
