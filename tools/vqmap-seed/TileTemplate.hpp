#pragma once

#include <optional>
#include <string>
#include <utility>

#include "TileCover.hpp"

namespace vqmap_seed {

// A tile address template: {z}, {x} and {y} (XYZ rows), or {-y} for a server that counts rows
// from the south (TMS), and {s}, a host letter of a, b, c. Only http:, https: and file:
// addresses; {z}, {x} and a row are required.
class TileTemplate {
public:
    // Null with a message for the user when the text is no such template.
    static std::optional<TileTemplate> parse(const std::string& text, std::string& error);

    // The tile's address. {s} is the same letter for a tile every time (x + y picks it), so a
    // tile asked again goes to the host that may have cached it.
    std::string expand(const TileId& tile) const;
    bool isFile() const { return file_; }
    const std::string& text() const { return text_; }

private:
    explicit TileTemplate(std::string text, bool file) : text_(std::move(text)), file_(file) {}

    std::string text_;
    bool file_;
};

}  // namespace vqmap_seed
