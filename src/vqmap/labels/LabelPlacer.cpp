/*
 * Turns the label candidates of the tiles in view into one Placement. place sorts them by priority
 * into a flat list and feeds them to a Pass, which lives for that one call. keepPrevious must run
 * before the first offer, because it fills the collision index and the output that later labels
 * are tested against. offer turns a candidate into anchors and boxes, take decides whether they
 * fit, and finish moves the result out, which leaves the Pass spent.
 */
#include "vqmap/labels/LabelPlacer.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

#include "vqmap/labels/LineAnchors.hpp"
#include "vqmap/platform/display/TextShaper.hpp"

namespace vqmap {

namespace {

// Borrowed pointers into the caller's tiles, so an entry lives no longer than the place call that
// made it.
struct Entry {
    const TileInView* tile;
    const LabelCandidate* candidate;
};

// The text box's top-left against the anchor for a point label (screen pixels, before the offset).
void anchorCorner(TextAnchor anchor, double w, double h, double& x, double& y) {
    // Starts centred, and each case then overrides only the axis it pins: Top with a text of 80 by
    // 20 gives (-40, 0).
    x = -w / 2, y = -h / 2;
    switch (anchor) {
        case TextAnchor::Left:
            x = 0;
            break;
        case TextAnchor::Right:
            x = -w;
            break;
        case TextAnchor::Top:
            y = 0;
            break;
        case TextAnchor::Bottom:
            y = -h;
            break;
        case TextAnchor::TopLeft:
            x = 0, y = 0;
            break;
        case TextAnchor::TopRight:
            x = -w, y = 0;
            break;
        case TextAnchor::BottomLeft:
            x = 0, y = -h;
            break;
        case TextAnchor::BottomRight:
            x = -w, y = -h;
            break;
        case TextAnchor::Center:
            break;
    }
}

LabelBox padded(double left, double top, double right, double bottom, double padding) {
    return {left - padding, top - padding, right + padding, bottom + padding};
}

// A placed label's look, boxes (text boxes first, then the icon's) relative to its anchor.
PlacedLabel pointLabel(const LabelCandidate& c, std::size_t& textBoxes) {
    PlacedLabel p;
    p.text = c.text, p.layerIndex = c.layerIndex;
    const double w = c.shaped->width(), h = c.shaped->height();
    double x = 0, y = 0;
    anchorCorner(c.anchor, w, h, x, y);
    x += c.offsetX, y += c.offsetY;
    // The glyphs are placed by the text's centre, the boxes by its corners: anchor Left with a
    // text of 80 by 20 has its corner at (0, -10) and its centre at (40, 0).
    p.glyphs = {
        c.shaped,   x + w / 2,         y + h / 2,       0, c.argb, c.haloArgb, c.haloWidth, 1, 0, 0, c.iconRadius,
        c.iconArgb, c.iconStrokeWidth, c.iconStrokeArgb};
    p.boxes.push_back(padded(x, y, x + w, y + h, c.padding));
    textBoxes = 1;
    if (c.iconRadius > 0) {
        // The icon stays centred on the anchor, as the offset moves only the text. Radius 5,
        // stroke 1 and padding 2 reserve -8 to 8 on both axes.
        const double r = c.iconRadius + c.iconStrokeWidth;
        p.boxes.push_back(padded(-r, -r, r, r, c.padding));
    }
    return p;
}

// A line label: squares of the text's height along the chord through the anchor.
PlacedLabel lineLabel(const LabelCandidate& c, const LineAnchor& a, double anchorScreenX, double anchorScreenY) {
    PlacedLabel p;
    p.text = c.text, p.layerIndex = c.layerIndex;
    const double w = c.shaped->width(), h = c.shaped->height();
    // Both are 0 when the anchor's own position is passed, as offer does.
    const double dx = a.x - anchorScreenX, dy = a.y - anchorScreenY;
    p.glyphs = {c.shaped, dx, dy, a.angle, c.argb, c.haloArgb, c.haloWidth, 1, 0, 0, 0, 0, 0, 0};
    const double radians = a.angle * std::acos(-1.0) / 180, cs = std::cos(radians), sn = std::sin(radians);
    // Rounded up, so that neighbouring squares touch or overlap along the text. A text of 100 by
    // 20 gets 5 squares with centres at -40, -20, 0, 20 and 40; the inner max keeps a height of 0
    // from dividing.
    const int squares = std::max(1, static_cast<int>(std::ceil(w / std::max(h, 1.0))));
    for (int i = 0; i < squares; ++i) {
        const double along = -w / 2 + (i + 0.5) * w / squares;
        const double cx = dx + along * cs, cy = dy + along * sn;
        p.boxes.push_back(padded(cx - h / 2, cy - h / 2, cx + h / 2, cy + h / 2, c.padding));
    }
    return p;
}

// The working state of one placement. It refers to the caller's view and previous placement, so
// both must outlive it.
class Pass {
public:
    Pass(const LabelView& view, const Placement* previous)
        : view_(view),
          previous_(previous),
          keeping_(previous && previous->view.samePlacementAs(view)),
          index_(-view.width / 2, -view.height / 2, view.width * 2, view.height * 2) {
        // Needed before any label is handled: screenBoxes converts anchors with the view stored in
        // the output.
        out_.view = view;
    }

    void keepPrevious();
    void offer(const Entry& e);
    Placement finish();

private:
    bool visible(const std::vector<LabelBox>& boxes) const;
    bool onScreen(const std::vector<LabelBox>& boxes) const;
    bool alreadyKept(const PlacedLabel& p) const;
    void take(PlacedLabel p, std::size_t textBoxes, const LabelCandidate& c);
    double carriedOpacity(const PlacedLabel& p);

    const LabelView& view_;
    const Placement* previous_;
    bool keeping_;
    CollisionIndex index_;
    Placement out_;
    // The first kept_ labels of out_ came from the previous placement; alreadyKept searches only
    // these.
    std::size_t kept_ = 0;
    std::vector<bool> matched_;  // previous labels carried over at a new zoom
};

// Within half a screen of the view: the cells round the view are placed too, so a pan that brings
// no new cell brings no unplaced label into view either.
bool Pass::visible(const std::vector<LabelBox>& boxes) const {
    const LabelBox near{-view_.width / 2, -view_.height / 2, view_.width * 1.5, view_.height * 1.5};
    return std::any_of(boxes.begin(), boxes.end(), [&](const LabelBox& b) { return b.overlaps(near); });
}

// Unlike visible, this has no margin round the screen; take uses it to choose between fading in
// and showing at once.
bool Pass::onScreen(const std::vector<LabelBox>& boxes) const {
    const LabelBox screen{0, 0, view_.width, view_.height};
    return std::any_of(boxes.begin(), boxes.end(), [&](const LabelBox& b) { return b.overlaps(screen); });
}

// Labels of the previous placement within half a screen of the view stay where they are.
void Pass::keepPrevious() {
    if (!keeping_) return;
    const LabelBox near{-view_.width / 2, -view_.height / 2, view_.width * 1.5, view_.height * 1.5};
    for (const PlacedLabel& p : previous_->labels) {
        const double sx = (p.anchorX - view_.left) * view_.scale, sy = (p.anchorY - view_.top) * view_.scale;
        // The anchor alone decides, as a tiny box, not the label's text: on a screen 800 wide,
        // anchors from -400 to 1200 stay.
        if (!near.overlaps({sx, sy, sx + 1e-9, sy + 1e-9})) continue;
        out_.labels.push_back(p);
        // A label on its way out is carried along to finish its fade but holds no space, so a new
        // label may take its place.
        if (p.target > 0) {
            for (const LabelBox& b : out_.screenBoxes(p)) index_.insert(b);
        }
    }
    // Counted before any offer, since labels added later must not pass for kept ones.
    kept_ = out_.labels.size();
}

bool Pass::alreadyKept(const PlacedLabel& p) const {
    for (std::size_t i = 0; i < kept_; ++i) {
        const PlacedLabel& k = out_.labels[i];
        // Anchors match within half a map pixel rather than exactly, so small rounding differences
        // do not make a second copy.
        if (k.layerIndex == p.layerIndex && std::abs(k.anchorX - p.anchorX) < 0.5 &&
            std::abs(k.anchorY - p.anchorY) < 0.5 && k.text == p.text) {
            return true;
        }
    }
    return false;
}

// At a new zoom, the opacity of the same label shown before near the same place (else 0).
double Pass::carriedOpacity(const PlacedLabel& p) {
    if (!previous_) return 1;
    if (keeping_) return 0;
    // Map pixels double with each zoom level: from 10 to 11 the factor is 2, and an old anchor at
    // 300 is compared at 600. A change of scale alone also comes here, with factor 1.
    const double factor = std::exp2(view_.zoom - previous_->view.zoom);
    // The distance is chosen in screen pixels, then brought to map pixels: at scale 2, a text 40
    // wide reaches 32.
    const double reach = std::max(64.0, p.glyphs.text ? p.glyphs.text->width() : 0) / view_.scale;
    matched_.resize(previous_->labels.size(), false);
    for (std::size_t i = 0; i < previous_->labels.size(); ++i) {
        const PlacedLabel& q = previous_->labels[i];
        if (matched_[i] || q.target == 0 || q.layerIndex != p.layerIndex || q.text != p.text) continue;
        if (std::hypot(q.anchorX * factor - p.anchorX, q.anchorY * factor - p.anchorY) > reach) continue;
        // A previous label hands its opacity to one new label only, and finish then does not fade
        // it out as well.
        matched_[i] = true;
        return q.opacity;
    }
    return 0;
}

void Pass::take(PlacedLabel p, std::size_t textBoxes, const LabelCandidate& c) {
    // Must come before the collision test, or a kept label's candidate would meet its own boxes,
    // or be added twice where overlap is allowed.
    if (keeping_ && alreadyKept(p)) return;
    std::vector<LabelBox> boxes = out_.screenBoxes(p);
    if (!visible(boxes)) return;
    // allowOverlap skips only the test. The boxes are still inserted below, so later labels keep
    // clear of them.
    if (!c.allowOverlap && index_.collidesAny(boxes)) {
        // An optional text gives way to keep its icon, if the icon alone is free.
        const std::vector<LabelBox> icon(boxes.begin() + static_cast<std::ptrdiff_t>(textBoxes), boxes.end());
        // Line labels count all their boxes as text, so icon is empty for them and they are
        // dropped whole.
        if (!c.optional || icon.empty() || index_.collidesAny(icon)) return;
        p.textShown = false;
        // Removed from the label too, so that a later pass keeping it reserves the icon's space
        // alone.
        p.boxes.erase(p.boxes.begin(), p.boxes.begin() + static_cast<std::ptrdiff_t>(textBoxes));
        boxes = icon;
    }
    for (const LabelBox& b : boxes) index_.insert(b);
    // A new label out of sight shows at once: a fade nobody sees would only redraw its cells.
    p.opacity = keeping_ && !onScreen(boxes) ? 1 : carriedOpacity(p);
    out_.labels.push_back(std::move(p));
}

void Pass::offer(const Entry& e) {
    const LabelCandidate& c = *e.candidate;
    const TileInView& t = *e.tile;
    const double size = t.ownSize > 0 ? t.ownSize : t.labels->extent;
    // Half-open on both axes, so an anchor on a shared edge has one owner: with an extent of 4096,
    // u = 4096 is the next cell's 0.
    auto owns = [&](double u, double v) {
        return u >= t.ownX && u < t.ownX + size && v >= t.ownY && v < t.ownY + size;
    };
    if (c.kind == LabelCandidate::Kind::Point) {
        if (!owns(c.x, c.y)) return;
        std::size_t textBoxes = 0;
        PlacedLabel p = pointLabel(c, textBoxes);
        p.anchorX = c.x * t.scale + t.dx, p.anchorY = c.y * t.scale + t.dy;
        take(std::move(p), textBoxes, c);
        return;
    }
    // Text width and spacing are screen pixels, so the line is brought there before anchors are
    // sought.
    std::vector<double> screen(c.line.size());
    for (std::size_t i = 0; i + 1 < c.line.size(); i += 2) {
        screen[i] = (c.line[i] * t.scale + t.dx - view_.left) * view_.scale;
        screen[i + 1] = (c.line[i + 1] * t.scale + t.dy - view_.top) * view_.scale;
    }
    // Room for the padding at both ends: a text 100 wide with padding 2 needs 104 pixels of line.
    const double length = c.shaped->width() + 2 * c.padding;
    for (const LineAnchor& a : findLineAnchors(screen, length, c.spacing)) {
        // Back from screen to map pixels, then to tile units for the ownership test, so neither
        // scale may be 0. Each anchor is tested by itself, as one line can cross several cells.
        const double mx = a.x / view_.scale + view_.left, my = a.y / view_.scale + view_.top;
        if (!owns((mx - t.dx) / t.scale, (my - t.dy) / t.scale)) continue;
        PlacedLabel p = lineLabel(c, a, a.x, a.y);
        p.anchorX = mx, p.anchorY = my;
        const std::size_t textBoxes = p.boxes.size();
        take(std::move(p), textBoxes, c);
    }
}

// At a new zoom, labels shown before and not placed again fade out where they were.
Placement Pass::finish() {
    if (previous_ && !keeping_) {
        const double factor = std::exp2(view_.zoom - previous_->view.zoom);
        matched_.resize(previous_->labels.size(), false);
        for (std::size_t i = 0; i < previous_->labels.size(); ++i) {
            if (matched_[i] || !(previous_->labels[i].opacity > 0)) continue;
            PlacedLabel gone = previous_->labels[i];
            // The old anchor is rescaled to the new zoom's map pixels, and target 0 makes advance
            // take the label away.
            gone.anchorX *= factor, gone.anchorY *= factor, gone.target = 0;
            // Added after the placed labels, so drawList, which runs backwards, draws these
            // beneath them.
            out_.labels.push_back(std::move(gone));
        }
    }
    return std::move(out_);
}

}  // namespace

Placement LabelPlacer::place(std::span<const TileInView> tiles, const LabelView& view,
                             const Placement* previous) const {
    std::vector<const TileInView*> ordered;
    for (const TileInView& t : tiles) {
        if (t.labels) ordered.push_back(&t);
    }
    // Fixes the order of equal candidates by cell, whatever order the caller's tiles came in.
    std::sort(ordered.begin(), ordered.end(), [](const TileInView* a, const TileInView* b) {
        return std::tie(a->z, a->y, a->x) < std::tie(b->z, b->y, b->x);
    });
    std::vector<Entry> entries;
    for (const TileInView* t : ordered) {
        for (const LabelCandidate& c : t->labels->candidates) {
            // pointLabel and lineLabel read the shaped text without a check, so candidates lacking
            // it stop here.
            if (c.shaped) entries.push_back({t, &c});
        }
    }
    // Stability matters: candidates equal in key and layer keep the cell and feature order built
    // above. Two without a key compare equal at infinity and go by layer, the higher index first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.candidate->sortKey != b.candidate->sortKey) return a.candidate->sortKey < b.candidate->sortKey;
        return a.candidate->layerIndex > b.candidate->layerIndex;
    });
    Pass pass(view, previous);
    pass.keepPrevious();
    for (const Entry& e : entries) pass.offer(e);
    return pass.finish();
}

}  // namespace vqmap
