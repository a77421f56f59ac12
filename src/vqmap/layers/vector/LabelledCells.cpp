/*
 * Keeps a base picture per tile address with a hash of the labels last asked for, and redraws a
 * cell when that hash changes. compose() works out each cell's square on the view, update() picks
 * and hashes the labels in it, and draw() hands the work to the pool, whose callback finds the
 * cell again by address. The fields shownKey, labelled and job describe one state, so a new tile
 * or a new base resets all three. setCell() has to come before setBase(), which ignores an address
 * it does not know.
 */
#include "vqmap/layers/vector/LabelledCells.hpp"

#include <cmath>
#include <utility>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/LabelNode.hpp"
#include "vqmap/platform/display/RasterCanvas.hpp"
#include "vqmap/platform/jobs/WorkerPool.hpp"

namespace vqmap {

namespace {

// What a label looks like inside one cell, folded into a key: the same key, the same pixels.
// Positions are kept to 1/64 pixel, opacity to 1/1024.
class LabelKey {
public:
    // Each step depends on the hash so far, so the same labels in another order give another key.
    void add(std::uint64_t v) { hash_ = (hash_ ^ v) * 0x100000001B3ull; }
    // Rounds to whole steps, so tiny moves cause no redraw: at unit 64, both 10.01 and 10.015
    // become 641.
    void add(double v, double unit) { add(static_cast<std::uint64_t>(std::llround(v * unit))); }
    void add(const LabelGlyphs& g) {
        // The text counts by the identity of its object: equal text held in another object gives
        // another key.
        add(reinterpret_cast<std::uintptr_t>(g.text.get()));
        add(g.x, 64), add(g.y, 64), add(g.angle, 64), add(g.opacity, 1024);
        add(g.argb), add(g.haloArgb), add(g.haloWidth, 64);
        if (!(g.iconRadius > 0)) return;  // an icon's place counts only with an icon
        add(g.iconX, 64), add(g.iconY, 64), add(g.iconRadius, 64), add(g.iconArgb);
        add(g.iconStrokeWidth, 64), add(g.iconStrokeArgb);
    }
    // Never 0, which stands for the base picture alone.
    std::uint64_t value() const { return hash_ == 0 ? 1 : hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

bool reaches(const Rect& a, const Rect& b) { return !a.intersection(b).isEmpty(); }

}  // namespace

LabelledCells::LabelledCells(Show show, Look look) : show_(std::move(show)), look_(std::move(look)) {}

LabelledCells::~LabelledCells() = default;

void LabelledCells::setCell(const std::string& address, const std::string& cellId, std::int32_t level, std::int32_t m,
                            std::int32_t n) {
    Entry& entry = cells_[address];
    entry = Entry{cellId, level, m, n, nullptr, 0, false, nullptr};  // a new tile, whose picture is still to come
}

void LabelledCells::setBase(const std::string& address, std::shared_ptr<BitmapData> base) {
    const auto it = cells_.find(address);
    if (it == cells_.end()) return;
    it->second.base = std::move(base);
    it->second.shownKey = 0;  // the tile shows the new base
    it->second.labelled = false;
    // A picture still being drawn was made over the old base, so its handle is dropped with it.
    it->second.job.reset();
}

void LabelledCells::removeCell(const std::string& address) { cells_.erase(address); }

void LabelledCells::clear() { cells_.clear(); }

void LabelledCells::keepLevel(std::int32_t level) {
    // The job handles go with the erased entries.
    std::erase_if(cells_, [level](const auto& entry) { return entry.second.level != level; });
}

std::vector<LabelGlyphs> LabelledCells::compose(const std::vector<LabelGlyphs>& list, const LabelView& view,
                                                double tileSize, const Rect& shown) {
    std::vector<Rect> reach;
    reach.reserve(list.size());
    // Two pixels more: antialiasing and the rounding of sprites to whole pixels reach beyond the box.
    for (const LabelGlyphs& label : list) {
        const Rect r = LabelNode::reachOf(label);
        reach.push_back(Rect{r.x - 2, r.y - 2, r.width + 4, r.height + 4});
    }
    // One flag per label, so a label reaching several cells is returned once, and in the order of
    // the list.
    std::vector<bool> held(list.size(), false);
    const double side = tileSize * view.scale;
    for (auto& [address, entry] : cells_) {
        if (entry.level != view.zoom || !(side > 0)) continue;
        // Map pixels to view pixels: with tileSize 256, m 4, left 1000 and scale 1.5, x is (1024 -
        // 1000) * 1.5 = 36 and the side is 384.
        const Rect square{(entry.m * tileSize - view.left) * view.scale, (entry.n * tileSize - view.top) * view.scale,
                          side, side};
        // Done before the check against `shown`, so cells out of sight get their labels too and
        // have them when a pan brings them in.
        if (entry.base) update(address, entry, list, reach, square);
        if (!reaches(shown, square)) continue;
        // With no base there is no labelled picture to wait for, so the cell holds its labels back
        // unless its tile shows nothing.
        if (entry.base ? showsWhole(address, entry) : look_(entry.cellId, address) == TileShows::Nothing) continue;
        for (std::size_t i = 0; i < list.size(); ++i) held[i] = held[i] || reaches(reach[i], square);
    }
    std::vector<LabelGlyphs> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (held[i]) out.push_back(list[i]);
    return out;
}

void LabelledCells::update(const std::string& address, Entry& entry, const std::vector<LabelGlyphs>& list,
                           const std::vector<Rect>& reach, const Rect& square) {
    std::vector<LabelGlyphs> inside;
    LabelKey key;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!reaches(reach[i], square)) continue;
        LabelGlyphs g = list[i];
        // Made relative to the cell before hashing, so a pan that moves labels and square alike
        // leaves the key unchanged.
        g.x -= square.x, g.y -= square.y, g.iconX -= square.x, g.iconY -= square.y;
        key.add(g);
        inside.push_back(std::move(g));
    }
    // Device pixels of the picture per screen pixel: the ratio, over the zoom's scale.
    const double textScale = entry.base->getWidth() / square.width;
    // The density is part of the key: a 512-pixel picture on a 256-pixel square gives 2, and
    // another ratio needs another drawing even for the same labels.
    key.add(textScale, 1 << 20);
    const std::uint64_t wanted = inside.empty() ? 0 : key.value();
    // The key is stored when a drawing starts, not when it ends, so a compose() on every fade step
    // does not restart a job already under way for the same labels.
    if (wanted == entry.shownKey) return;
    entry.shownKey = wanted;
    if (wanted == 0) {
        entry.job.reset();
        // Runs inside compose()'s loop over cells_, so the callback must not add or remove cells.
        show_(entry.cellId, address, entry.base);
        entry.labelled = true;
    } else {
        draw(address, entry, std::move(inside), textScale);
    }
}

bool LabelledCells::showsWhole(const std::string& address, const Entry& entry) const {
    // A key of 0 needs no labelled picture, since the base alone is right. Once one has been
    // shown, later redraws still count as whole, as the cell keeps its previous labels meanwhile.
    if (!entry.labelled && entry.shownKey != 0) return false;  // its first labelled picture is on its way
    const TileShows shows = look_(entry.cellId, address);
    return shows == TileShows::Whole || shows == TileShows::Nothing;
}

void LabelledCells::draw(const std::string& address, Entry& entry, std::vector<LabelGlyphs> labels, double textScale) {
    // The job owns its labels and shares the base, so it touches no entry while the UI thread
    // changes the map.
    std::function<std::shared_ptr<BitmapData>(const JobToken&)> work =
        [base = entry.base, labels = std::move(labels),
         textScale](const JobToken& token) -> std::shared_ptr<BitmapData> {
        RasterCanvas canvas(*base);
        canvas.setTransform(textScale, 0, 0);
        for (const LabelGlyphs& label : labels) {
            // Checked before each label, so a drawing no longer wanted stops early; the null it
            // returns is not shown.
            if (token.isCancelled()) return nullptr;
            canvas.label(label, textScale);
        }
        std::shared_ptr<BitmapData> picture = canvas.finish();
        picture->isOpaque();  // looked at here once, not by the first paint on the UI thread
        return picture;
    };
    // Replacing the handle cancels the picture drawn for the cell's previous labels.
    entry.job = WorkerPool::shared().submit<std::shared_ptr<BitmapData>>(
        std::move(work), [this, address](std::shared_ptr<BitmapData>&& picture) {
            // Looked up again by address, because the entry may have been removed since the job
            // was submitted.
            const auto it = cells_.find(address);
            if (it == cells_.end()) return;
            it->second.job.reset();
            if (picture) {
                show_(it->second.cellId, address, picture);
                it->second.labelled = true;
                ++composed_;
            }
        });
}

void LabelledCells::showBases() {
    for (auto& [address, entry] : cells_) {
        entry.job.reset();
        // A key of 0 means the tile already has its bare base, so nothing is sent again.
        if (entry.base && entry.shownKey != 0) show_(entry.cellId, address, entry.base);
        // With the key at 0, the next compose() redraws each cell of its level that labels reach,
        // even if they are the same as before.
        entry.shownKey = 0;
        entry.labelled = false;
    }
}

bool LabelledCells::isSettled() const {
    // A handle is dropped when its picture arrives or is given up, so one still set means work
    // outstanding.
    for (const auto& [address, entry] : cells_)
        if (entry.job) return false;
    return true;
}

}  // namespace vqmap
