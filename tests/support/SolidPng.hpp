#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <string>

namespace vqmap::test {

// A PNG of width x height pixels (height = width when not given) in one colour 0xRRGGBB.
inline std::string solidPng(unsigned rgb, int width = 256, int height = 0) {
    QImage image(width, height > 0 ? height : width, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace vqmap::test
