#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vqmap {

// The reference system a .prj file describes, as well-known text (the ESRI form Shapefile
// writers use, or OGC WKT 1 and 2), matched to one of the engine's built-in codes:
// - an EPSG authority on the outermost element gives "EPSG:<n>" (3857 is given as "EPSG:900913");
// - a geographic system on WGS 84 gives "EPSG:4326";
// - a Web Mercator projection (Mercator_Auxiliary_Sphere, Popular Visualisation Pseudo Mercator,
//   "Pseudo-Mercator" or "Web_Mercator" in the name) gives "EPSG:900913";
// - a transverse Mercator on the TWD97 or TWD67 datum with central meridian 119 or 121, scale
//   0.9999 and false easting 250000 gives "EPSG:3825" to "EPSG:3828".
// Anything else has no code. The text is parsed with bounded depth and length.
class PRJ {
public:
    struct Node {
        std::string keyword;              // "PROJCS", "GEOGCS", ... as written
        std::vector<std::string> values;  // quoted texts and numbers, in order
        std::vector<Node> children;
    };

    // A missing or unreadable file gives a PRJ without text or code.
    explicit PRJ(const std::filesystem::path& path);
    static PRJ fromText(std::string text);

    bool exists() const { return !text_.empty(); }
    const std::string& getText() const { return text_; }
    // The name of the outermost element ("TWD_1997_TM_Taiwan"); empty when the text is no WKT.
    const std::string& getTitle() const { return title_; }
    const std::optional<std::string>& getCode() const { return code_; }

    // Nothing when the text is not well-formed well-known text.
    static std::optional<Node> parse(std::string_view text);

private:
    PRJ() = default;
    void match();

    std::string text_;
    std::string title_;
    std::optional<std::string> code_;
};

}  // namespace vqmap
