#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vqmap/labels/Placement.hpp"
#include "vqmap/platform/display/LabelGlyphs.hpp"
#include "vqmap/platform/display/Rect.hpp"

namespace vqmap {

class BitmapData;
class Job;

// The pictures of a vector tile layer's cells with the placed labels drawn into them, so that a
// pan frame paints labels at the cost of the tiles alone: no label is blended frame after frame.
//
// Each cell keeps the picture its draw job made (its base). compose() gives every cell of the
// placement's level the labels that reach into it, in cell-relative pixels; a cell whose list
// changed (a label came, went, moved or faded a step) is drawn again on the worker pool, as its
// base with those labels over it, and the picture reaches `show` on the UI thread; until then the
// cell keeps what it shows. A label reaching into several cells is drawn into each, clipped at the
// cell's edge and put on the same whole device pixels, so it shows whole.
//
// A cell still loading shows none of its labels, and one fading in shows them fading in with it, as
// a raster tile would; compose() tells which labels reach a cell in sight that does not show them
// whole yet (loading, its labelled picture still on its way, or fading in), for a caller that draws
// the labels itself while the tiles are remade (after a zoom) until none is left.
class LabelledCells {
public:
    // Puts a picture on the cell named by its id whose tile shows the address.
    using Show = std::function<void(const std::string& cellId, const std::string& address,
                                    const std::shared_ptr<BitmapData>& picture)>;
    // What the tile of a cell shows now.
    enum class TileShows { Nothing, Loading, FadingIn, Whole };
    using Look = std::function<TileShows(const std::string& cellId, const std::string& address)>;

    LabelledCells(Show show, Look look);
    ~LabelledCells();
    LabelledCells(const LabelledCells&) = delete;
    LabelledCells& operator=(const LabelledCells&) = delete;

    // A cell of the view by its tile's address, with the picture its draw job made (null until then).
    void setCell(const std::string& address, const std::string& cellId, std::int32_t level, std::int32_t m,
                 std::int32_t n);
    void setBase(const std::string& address, std::shared_ptr<BitmapData> base);
    void removeCell(const std::string& address);
    void clear();
    // Cells of other levels forgotten with their pictures (a zoom gives the old ones back to no one).
    void keepLevel(std::int32_t level);
    std::size_t cellCount() const { return cells_.size(); }

    // Draws the list (screen pixels of `view`, as Placement::drawList gives it) into the cells of the
    // view's level, a cell being tileSize map pixels wide (the space's tile size); text is drawn at
    // the density of each cell's picture. Returns the labels reaching a cell of that level in
    // `shown` (the screen's rectangle now, in the same pixels) that does not show its labels whole
    // yet; a tile that shows nothing, having failed, counts as whole.
    std::vector<LabelGlyphs> compose(const std::vector<LabelGlyphs>& list, const LabelView& view, double tileSize,
                                     const Rect& shown);
    // Every cell back to its base picture, as it is before any label (a zoom stretches the tiles).
    void showBases();
    // No picture is being drawn.
    bool isSettled() const;
    // Cell pictures drawn so far: for tests and benchmarks.
    std::uint64_t getComposedCount() const { return composed_; }

private:
    struct Entry {
        std::string cellId;
        std::int32_t level = 0;
        std::int32_t m = 0;
        std::int32_t n = 0;
        std::shared_ptr<BitmapData> base;
        std::uint64_t shownKey = 0;  // of the labels in the picture shown or being drawn; 0: the base alone
        bool labelled = false;       // a picture made for labels was shown since the base
        std::shared_ptr<Job> job;    // the picture being drawn
    };

    // The labels reaching the cell (its square in the view's pixels) into its picture, if they changed.
    void update(const std::string& address, Entry& entry, const std::vector<LabelGlyphs>& list,
                const std::vector<Rect>& reach, const Rect& square);
    void draw(const std::string& address, Entry& entry, std::vector<LabelGlyphs> labels, double textScale);

    // Whether the cell shows its labels whole, for a cell with a base.
    bool showsWhole(const std::string& address, const Entry& entry) const;

    Show show_;
    Look look_;
    std::unordered_map<std::string, Entry> cells_;
    std::uint64_t composed_ = 0;
};

}  // namespace vqmap
