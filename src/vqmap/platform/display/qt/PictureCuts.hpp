#pragma once

// Platform-internal: how a sprite batch keeps its composed picture, in pieces.
#include <QImage>
#include <QRect>
#include <vector>

namespace vqmap {

// Cuts a premultiplied picture into the rectangles worth keeping. It is looked at in square cells
// of `cell` pixels, and each cell in blocks of `block` pixels (cell a multiple of block):
// - solid: the largest rectangle of wholly covered cells, kept as one opaque piece (one copy a
//   paint, and what painters may skip under);
// - every other cell not empty: its largest rectangle of wholly covered blocks as an opaque piece,
//   and what is left of it around that rectangle (at most four bands) trimmed to its blocks that
//   are not empty, opaque when wholly covered, else blended. Where pins crowd up to an edge, a pan
//   then blends a band of a few blocks instead of whole cells.
// Pieces never overlap; together they hold every pixel that is not transparent.
class PictureCuts {
public:
    struct Piece {
        QRect rect;   // picture pixels
        bool opaque;  // every pixel covered
    };

    PictureCuts(const QImage& picture, int cell, int block);

    const std::vector<Piece>& pieces() const { return pieces_; }  // the solid one first, when there is one
    const QRect& solid() const { return solid_; }                 // empty when no cell is covered
    bool opaque() const { return opaque_; }                       // every pixel of the picture covered

private:
    enum class Cover : unsigned char { Empty, Partial, Full };

    // The blocks' covers over `area` (in blocks), combined.
    Cover coverOver(const QRect& area) const;
    // The largest rectangle within `area` (in blocks) of wholly covered squares of step x step
    // blocks (cut by the area's edges), in blocks; empty when none is covered.
    QRect largestFull(const QRect& area, int step) const;
    // The blocks of `area` (in blocks) that are not empty, bounded; empty when all are.
    QRect nonEmpty(const QRect& area) const;
    // Keeps the blocks' pixels as a piece, trimmed to the blocks that are not empty.
    void keep(const QRect& blocks);
    // A cell that is not empty and not in the solid rectangle (blocks).
    void cut(const QRect& cell, int cellBlocks);
    QRect pixels(const QRect& blocks) const;

    int width_, height_, block_;
    int columns_, rows_;  // blocks
    std::vector<Cover> covers_;
    std::vector<Piece> pieces_;
    QRect solid_;
    bool opaque_ = false;
};

}  // namespace vqmap
