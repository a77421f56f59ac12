#pragma once

#include <memory>

#include "vqmap/labels/LabelCandidate.hpp"

namespace vqmap {

class TextShaper;
struct StyleDocument;
struct StyleLayer;
struct VectorTile;

// Turns a decoded tile into the label candidates of the style's symbol layers at a zoom: evaluates
// text-field and the text properties per feature and shapes the text (once per text and look:
// the shaper keeps it). A const extractor is safe from any thread, so a worker-pool job may run
// it with the tile it decoded; the style is shared and never changes.
//
// A circle layer drawn just below a symbol layer, of the same source layer, is that symbol's icon:
// its circle goes beside the text and collides with it (the tile drawer should skip it; see
// isLabelIcon).
class CandidateExtractor {
public:
    explicit CandidateExtractor(std::shared_ptr<const StyleDocument> style);
    CandidateExtractor(std::shared_ptr<const StyleDocument> style, TextShaper& shaper);

    TileLabels extract(const VectorTile& tile, double zoom) const;

    // Whether the style's layer at index is drawn by the labels as a symbol's icon.
    static bool isLabelIcon(const StyleDocument& style, std::size_t layerIndex);

private:
    std::shared_ptr<const StyleDocument> style_;
    TextShaper* shaper_;
};

}  // namespace vqmap
