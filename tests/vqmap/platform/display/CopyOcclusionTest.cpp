// Which copies of a picture can be left out: named stacks, and a crowd of pins drawn with and
// without the hidden ones, which must give the same pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "vqmap/platform/display/qt/CopyOcclusion.hpp"

namespace vqmap {
namespace {

// Filling through QColor converts the colour to the premultiplied format; passing the number
// itself would store it as a raw pixel, which differs for translucent colours.
QImage square(int side, QRgb argb) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(argb));
    return image;
}

// A pin: an opaque head and tail with translucent edge pixels and transparent corners.
QImage pin() {
    QImage image(20, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Distances are taken from (9.5, 9.5), the middle of the 20-pixel width. The tail
            // narrows from 8 pixels either side at y = 10 to 0.8 at y = 28, which leaves two
            // pixels there and none at y = 29.
            const double dx = x - 9.5, dy = y - 9.5, d = dx * dx + dy * dy;
            if (d <= 80 || (y >= 10 && std::abs(dx) <= (30 - y) * 0.4))
                image.setPixel(x, y, qRgba(208, 48, 48, 255));
            else if (d <= 100)
                image.setPixel(x, y, qPremultiply(qRgba(208, 48, 48, 120)));
        }
    }
    return image;
}

// One copy of a picture: an index into the test's image list and the position of its top-left
// corner, which may be negative.
struct Placed {
    int image;  // 0: opaque 10 x 10, 1: translucent 10 x 10, 2: opaque 6 x 6
    int x, y;
};

TEST(CopyOcclusion, ACopyIsHiddenOnlyWhereOpaqueCopiesAboveCoverAllOfItsBox) {
    const std::vector<QImage> images = {square(10, 0xFF2040A0), square(10, 0x80402010), square(6, 0xFF00A000)};
    struct Row {
        const char* name;
        std::vector<Placed> topDown;  // the top copy first
        std::vector<bool> shows;
    };
    // In the abutting row the upper copies span x 8 to 17 and 18 to 27, so together they cover the
    // third at 12 to 21, though neither does so alone. In the row partly beyond the picture, only
    // pixels 0 to 2 of the small copy fall inside, and those are covered.
    const Row rows[] = {
        {"under an opaque copy of its size", {{0, 8, 8}, {0, 8, 8}}, {true, false}},
        {"one pixel out from under it", {{0, 8, 8}, {0, 9, 8}}, {true, true}},
        {"under two abutting ones", {{0, 8, 8}, {0, 18, 8}, {0, 12, 8}}, {true, true, false}},
        {"under a translucent one", {{1, 8, 8}, {0, 8, 8}}, {true, true}},
        {"a small one under, within a block covered", {{0, 8, 8}, {2, 9, 9}}, {true, false}},
        {"partly beyond the picture, its inside covered", {{0, 0, 0}, {2, -3, -3}}, {true, false}},
        {"wholly beyond the picture", {{0, 60, 60}}, {false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh object, because shows() also remembers the copies it was asked
        // about and judges later ones against them.
        CopyOcclusion occlusion(48, 40, images.size());
        std::vector<bool> shows;
        for (const Placed& p : row.topDown)
            shows.push_back(occlusion.shows(static_cast<std::size_t>(p.image),
                                            images[static_cast<std::size_t>(p.image)], p.x, p.y));
        EXPECT_EQ(shows, row.shows);
    }
}

TEST(CopyOcclusion, LeavingOutTheHiddenCopiesOfACrowdChangesNoPixel) {
    const QImage image = pin();
    std::mt19937 random(7);
    // The ranges let pins hang over each edge or miss the 200 x 150 picture altogether, as at x =
    // 200.
    std::uniform_int_distribution<int> x(-15, 200), y(-25, 150);
    std::vector<QPoint> copies(3000);  // bottom first
    for (QPoint& p : copies) p = QPoint(x(random), y(random));
    CopyOcclusion occlusion(200, 150, 1);
    std::vector<bool> shows(copies.size());
    std::size_t shown = 0;
    // Copies are stored bottom first but must be asked about from the top down, so the loop runs
    // backwards. The test before the decrement lets the unsigned index stop after 0.
    for (std::size_t i = copies.size(); i-- > 0;)
        shown += shows[i] = occlusion.shows(0, image, copies[i].x(), copies[i].y());
    QImage all(200, 150, QImage::Format_ARGB32_Premultiplied), some = all;
    // A QImage built from a size has uninitialised pixels, so both must be cleared before they can
    // be compared.
    all.fill(Qt::transparent);
    some.fill(Qt::transparent);
    {
        // The enclosing block ends both painters before the images are compared.
        QPainter everything(&all), seen(&some);
        for (std::size_t i = 0; i < copies.size(); ++i) {
            everything.drawImage(copies[i], image);
            if (shows[i]) seen.drawImage(copies[i], image);
        }
    }
    EXPECT_TRUE(all == some);
    EXPECT_LT(shown, copies.size() / 2) << "most of a crowd lies hidden";
}

}  // namespace
}  // namespace vqmap
