// How a composed picture is kept in pieces: named pictures with the pieces expected, and a random
// one held against the rules every cut keeps.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "vqmap/platform/display/qt/PictureCuts.hpp"

namespace vqmap {
namespace {

// 128-pixel cells of 16-pixel blocks, as a sprite batch cuts its picture.
constexpr int kCell = 128, kBlock = 16;

// Fills without antialiasing on a clear image, so a pixel ends with alpha 0 or 255 and nothing
// between; what lies beyond the image is clipped away.
QImage picture(int width, int height, const std::vector<QRect>& opaque) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const QRect& r : opaque) painter.fillRect(r, QColor(200, 40, 40));
    return image;
}

// A piece reduced to what the rows compare. EXPECT_EQ holds whole vectors of these against each
// other, so the order of the pieces counts too.
struct Cut {
    QRect rect;
    bool opaque;
    friend bool operator==(const Cut&, const Cut&) = default;
};

std::vector<Cut> cutsOf(const PictureCuts& cuts) {
    std::vector<Cut> out;
    for (const auto& piece : cuts.pieces()) out.push_back({piece.rect, piece.opaque});
    return out;
}

TEST(PictureCuts, CrowdedPixelsUpToAnEdgeAreCopiedAndOnlyABandOfBlocksBlended) {
    struct Row {
        const char* name;
        QImage image;
        QRect solid;
        std::vector<Cut> pieces;
    };
    // The expected edges follow from the 16-pixel blocks. In the first row the second cell is
    // covered from x 128 to 199, four and a half blocks: 64 pixels are copied and the half block
    // becomes a blended piece from 192 to 207. In the second row the mark at (20, 100) falls in
    // the block starting at (16, 96).
    const Row rows[] = {
        {"covered up to x 200: the second cell copied up to its last whole block",
         picture(256, 128, {QRect(0, 0, 200, 128)}),
         QRect(0, 0, 128, 128),
         {{QRect(0, 0, 128, 128), true}, {QRect(128, 0, 64, 128), true}, {QRect(192, 0, 16, 128), false}}},
        {"a cell covered above a few marks: the marks' blocks blended below",
         picture(128, 128, {QRect(0, 0, 128, 96), QRect(20, 100, 4, 4)}),
         QRect(),
         {{QRect(0, 0, 128, 96), true}, {QRect(16, 96, 16, 16), false}}},
        {"a small covered corner is not worth a piece of its own",
         picture(128, 128, {QRect(0, 0, 40, 40), QRect(100, 100, 4, 4)}),
         QRect(),
         {{QRect(0, 0, 112, 112), false}}},
        {"an empty cell is dropped, an edge cell cut short",
         picture(300, 100, {QRect(260, 10, 4, 4)}),
         QRect(),
         {{QRect(256, 0, 16, 16), false}}},
        {"everything covered: one solid piece",
         picture(256, 200, {QRect(0, 0, 256, 200)}),
         QRect(0, 0, 256, 200),
         {{QRect(0, 0, 256, 200), true}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PictureCuts cuts(row.image, kCell, kBlock);
        // A null QRect stands for no solid part; QRect compares coordinates, so an empty rectangle
        // at another place would not match.
        EXPECT_EQ(cuts.solid(), row.solid);
        EXPECT_EQ(cutsOf(cuts), row.pieces);
        // True for the last row alone: the third and fourth also expect a single piece, but one
        // smaller than the image.
        EXPECT_EQ(cuts.opaque(), row.pieces.size() == 1 && row.pieces[0].rect == row.image.rect());
    }
}

// Whatever the picture: pieces lie apart, hold every pixel that is not transparent, and those
// said opaque are wholly so.
TEST(PictureCuts, PiecesLieApartAndHoldEveryDrawnPixel) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> x(-10, 500), y(-10, 330), side(1, 90);
    std::vector<QRect> marks;
    // The order in which the four arguments draw their numbers is up to the compiler, so the marks
    // can differ between builds and the checks below name no exact piece.
    for (int i = 0; i < 60; ++i) marks.emplace_back(x(random), y(random), side(random), side(random));
    marks.emplace_back(0, 0, 300, 200);  // a crowded part, so that solid and opaque pieces occur
    // Neither side is a multiple of a cell or a block (500 is three cells and 116 pixels), so
    // cells at the right and bottom are cut short.
    const QImage image = picture(500, 330, marks);
    const PictureCuts cuts(image, kCell, kBlock);
    std::vector<int> owners(static_cast<std::size_t>(image.width() * image.height()), 0);
    bool anyOpaque = false, anyBlended = false;
    for (const auto& piece : cuts.pieces()) {
        (piece.opaque ? anyOpaque : anyBlended) = true;
        for (int py = piece.rect.top(); py <= piece.rect.bottom(); ++py) {
            for (int px = piece.rect.left(); px <= piece.rect.right(); ++px) {
                ++owners[static_cast<std::size_t>(py * image.width() + px)];
                if (piece.opaque) {
                    ASSERT_EQ(qAlpha(image.pixel(px, py)), 255) << px << "," << py;
                }
            }
        }
    }
    for (int py = 0; py < image.height(); ++py) {
        for (int px = 0; px < image.width(); ++px) {
            const int owner = owners[static_cast<std::size_t>(py * image.width() + px)];
            ASSERT_LE(owner, 1) << px << "," << py;
            // A clear pixel may have an owner or none, since a blended piece takes whole blocks.
            if (qAlpha(image.pixel(px, py)) != 0) {
                ASSERT_EQ(owner, 1) << px << "," << py;
            }
        }
    }
    // Guards against a run in which the opaque check above never had a pixel to look at.
    EXPECT_FALSE(cuts.solid().isEmpty());
    EXPECT_TRUE(anyOpaque && anyBlended);
}

}  // namespace
}  // namespace vqmap
