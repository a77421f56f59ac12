#pragma once

#include <optional>
#include <string>
#include <utility>

#include "TileCover.hpp"

namespace vqmap_seed {

// A tile address template: {z}, {x} and {y} (XYZ rows), or {-y} for a server that counts rows
// from the south (TMS), {s}, a host letter of a, b, c, and {r}, the suffix of tiles for denser
// screens ("@2x" when asked for, nothing otherwise). Only http:, https: and file: addresses;
// {z}, {x} and a row are required.
class TileTemplate {
public:
    // Null with a message for the user when the text is no such template.
    static std::optional<TileTemplate> parse(const std::string& text, std::string& error, bool hidpi = false);

    // The tile's address. {s} is the same letter for a tile every time (x + y picks it), so a
    // tile asked again goes to the host that may have cached it.
    std::string expand(const TileId& tile) const;
    bool isFile() const { return file_; }
    const std::string& text() const { return text_; }

private:
    TileTemplate(std::string text, bool file, bool hidpi) : text_(std::move(text)), file_(file), hidpi_(hidpi) {}

    std::string text_;
    bool file_;
    bool hidpi_;
};

}  // namespace vqmap_seed
