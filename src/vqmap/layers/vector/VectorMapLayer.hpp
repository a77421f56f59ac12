#pragma once

#include <memory>
#include <string>

#include "vqmap/layers/tiles/TileLayer.hpp"
#include "vqmap/layers/vector/LabelledCells.hpp"
#include "vqmap/layers/vector/VectorTileSource.hpp"

namespace vqmap {

class BitmapData;
class VectorLabels;
struct StyleDocument;
struct VectorTileDrawing;

// Vector tiles drawn with a style, as a tile layer: cells, the tile pool, fades, retries and the
// disk cache are the tile layer's; each tile's loader fetches the bytes and has the worker pool
// decode and draw them into a bitmap of the cell at the stage's device pixel ratio (see
// VectorTileLoader, VectorTileRenderer), so nothing of it runs on the UI thread.
//
// Options, besides the Layer and TileLayer ones: "source", the tiles' location (see
// VectorTileSource: an .mbtiles file, a {z}/{x}/{y} folder or an address template), and
// "maxzoom", the last level of a template source (default: the style's first source's, else 14),
// and "labels" (default true): the style's symbol layers placed over the view (see VectorLabels).
// A cell below the source's first level or outside its bounds gets no tile; a cell past its last
// level is drawn from its ancestor there, scaled as geometry (level 19 over level 14 tiles is as
// sharp as level 14). The style's zoom is the cell's level.
//
// Labels: each cell's draw job also extracts its candidates; they are placed over all cells of the
// view in one pass when the cells change and after a zoom, and drawn into the cells' pictures off the
// UI thread (no placement, no text layout and no label drawing per frame; see VectorLabels).
//
// On construction the style's warnings (what it uses beyond the engine's subset) and a source's
// problem go once each to the message channel, as ("VectorMapLayer", text). When the ratio of
// the stage changes every cell is drawn again at the new one.
class VectorMapLayer : public TileLayer {
public:
    VectorMapLayer(std::string id, OptionRecord* options, std::shared_ptr<const StyleDocument> style);
    ~VectorMapLayer() override;

    // A base map over the source, drawn with the style.
    static std::shared_ptr<VectorMapLayer> over(std::string id, const std::string& source,
                                                std::shared_ptr<const StyleDocument> style);

    std::string getTileUrl(const Cell& cell) override;
    // Only cells the source's levels and bounds allow get a tile (ancestors for deeper levels).
    void createCell(const Cell& cell) override;
    void removeCell(const Cell& cell) override;
    void initialize(std::shared_ptr<Space> space) override;
    void startZoom() override;
    void stopZoom() override;
    void redraw() override;
    void destroy() override;

    const VectorTileSource& getSource() const { return source_; }
    const StyleDocument& getStyle() const;
    const VectorLabels& getLabels() const;
    // The credit line of the style's first source, empty without one.
    std::string getAttribution() const;

private:
    void onRatioChange(Event& event);
    void showPicture(const std::string& cellId, const std::string& address, const std::shared_ptr<BitmapData>& picture);
    LabelledCells::TileShows tileShows(const std::string& cellId, const std::string& address) const;

    VectorTileSource source_;
    std::shared_ptr<VectorTileDrawing> drawing_;
    std::unique_ptr<VectorLabels> labels_;
};

}  // namespace vqmap
