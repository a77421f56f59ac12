/*
 * Finds free boxes for labels, first come, first served. Each placing method builds its candidate
 * boxes in order of preference, rounds their corners to whole pixels and passes them to one shared
 * test, which records the first box that fits. Later calls see that record, so the order of calls
 * decides which label wins, and obstacles have to be added before the labels that should avoid
 * them.
 */
#include "LabelPlacer.hpp"

#include <cmath>

namespace vqmap_bake {

namespace {
constexpr double kGap = 3;  // pixels between a dot's edge and its label

bool overlaps(const vqmap::Rect& a, const vqmap::Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}
}  // namespace

// Padding counts against labels only, and stored boxes are unpadded, so it applies once per pair:
// with padding 3 and a label ending at x = 100, a box from 102 fails and one from 103 fits.
bool LabelPlacer::tryTake(const vqmap::Rect& box) {
    const vqmap::Rect padded{box.x - padding_, box.y - padding_, box.width + 2 * padding_, box.height + 2 * padding_};
    for (const vqmap::Rect& other : labels_) {
        if (overlaps(padded, other)) return false;
    }
    for (const vqmap::Rect& other : obstacles_) {
        if (overlaps(box, other)) return false;
    }
    labels_.push_back(box);
    return true;
}

std::optional<LabelPlacer::Placement> LabelPlacer::placeBesideDot(vqmap::Point dot, double radius, double width,
                                                                  double height) {
    const double off = radius + kGap;
    const Placement candidates[] = {
        {vqmap::Rect{dot.x + off, dot.y - height / 2, width, height}, LabelNode::Align::Left},
        {vqmap::Rect{dot.x - off - width, dot.y - height / 2, width, height}, LabelNode::Align::Right},
        {vqmap::Rect{dot.x - width / 2, dot.y - off - height, width, height}, LabelNode::Align::Centre},
        {vqmap::Rect{dot.x - width / 2, dot.y + off, width, height}, LabelNode::Align::Centre},
    };
    for (Placement p : candidates) {
        // Rounding comes before the test, so the box tested, recorded and returned is the same.
        p.box.x = std::round(p.box.x);
        p.box.y = std::round(p.box.y);
        if (tryTake(p.box)) return p;
    }
    return std::nullopt;
}

std::optional<LabelPlacer::Placement> LabelPlacer::placeCentred(vqmap::Point at, double width, double height) {
    for (const double shift : {0.0, 1.0, -1.0, 2.0, -2.0}) {
        const vqmap::Rect box{std::round(at.x - width / 2), std::round(at.y - height / 2 + shift * height), width,
                              height};
        if (tryTake(box)) return Placement{box, LabelNode::Align::Centre};
    }
    return std::nullopt;
}

}  // namespace vqmap_bake
