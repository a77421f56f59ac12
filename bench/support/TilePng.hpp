#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <iterator>
#include <random>
#include <string>

namespace vqmap::bench {

// The PNG bytes of an image.
inline std::string pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A 256-pixel tile of a street map's colours: twelve lines of roads, water and parks on the
// land colour, placed by `seed` (the same seed gives the same bytes).
inline std::string streetTilePng(unsigned seed) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    std::mt19937 random(seed);
    static const QRgb kInks[] = {0xFFFFFF, 0xF7FABF, 0xAAD3DF, 0xE892A2, 0xC8FACC};  // roads, water, parks
    for (int k = 0; k < 12; ++k) {
        painter.setPen(
            QPen(QColor::fromRgb(kInks[random() % std::size(kInks)]), static_cast<double>(2 + random() % 8)));
        painter.drawLine(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                         static_cast<int>(random() % 256), static_cast<int>(random() % 256));
    }
    painter.end();
    return pngBytes(image);
}

// A 256-pixel tile of one colour.
inline std::string solidTilePng(const QColor& colour) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    return pngBytes(image);
}

}  // namespace vqmap::bench
