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
// cell's edge and put on the same whole device pixels, so it shows whole. Labels reaching a cell
// whose base is not in yet are handed back for the caller to draw above the tiles.
class LabelledCells {
public:
    // Puts a picture on the cell named by its id whose tile shows the address.
    using Show = std::function<void(const std::string& cellId, const std::string& address,
                                    const std::shared_ptr<BitmapData>& picture)>;

    explicit LabelledCells(Show show);
    ~LabelledCells();
    LabelledCells(const LabelledCells&) = delete;
    LabelledCells& operator=(const LabelledCells&) = delete;

    // A cell of the view by its tile's address, with the picture its draw job made (null until then).
    void setCell(const std::string& address, const std::string& cellId, std::int32_t level, std::int32_t m,
                 std::int32_t n);
    void setBase(const std::string& address, std::shared_ptr<BitmapData> base);
    void removeCell(const std::string& address);
    void clear();

    // Draws the list (screen pixels of `view`, as Placement::drawList gives it) into the cells of the
    // view's level, a cell being tileSize map pixels wide (the space's tile size); text is drawn at
    // the density of each cell's picture. Returns the labels that reach a cell of that level whose
    // base is not in and which lies in `shown` (the screen's rectangle now, in the same pixels):
    // over a cell still loading out of sight nothing needs drawing yet.
    std::vector<LabelGlyphs> compose(const std::vector<LabelGlyphs>& list, const LabelView& view, double tileSize,
                                     const Rect& shown);
    // Every cell back to its base picture, as it is before any label (a zoom stretches the tiles).
    void showBases();
    // No picture is being drawn.
    bool isSettled() const;
    // Cell pictures drawn so far: for tests and benchmarks.
    std::uint64_t getComposedCount() const { return composed_; }
    // Called after each drawn picture was shown.
    std::function<void()> onComposed;

private:
    struct Entry {
        std::string cellId;
        std::int32_t level = 0;
        std::int32_t m = 0;
        std::int32_t n = 0;
        std::shared_ptr<BitmapData> base;
        std::uint64_t shownKey = 0;  // of the labels in the picture shown or being drawn; 0: the base alone
        std::shared_ptr<Job> job;    // the picture being drawn
    };

    void draw(const std::string& address, Entry& entry, std::vector<LabelGlyphs> labels, double textScale);

    Show show_;
    std::unordered_map<std::string, Entry> cells_;
    std::uint64_t composed_ = 0;
};

}  // namespace vqmap
