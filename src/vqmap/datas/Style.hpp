#pragma once

#include <cstdint>
#include <memory>

#include "vqmap/geometries/GeometryStyle.hpp"

namespace vqmap {

class OptionRecord;
class Symbol;

// How lines and areas are drawn and which symbol marks a point. A plain record; geometries
// compare styles by identity, so changing a field of a shared style shows at the next drawing
// only for lines and areas, while points keep the marker they made from it.
class Style : public GeometryStyle {
public:
    std::shared_ptr<Symbol> symbol;  // may be null: points are then invisible
    std::int32_t lineColor;          // 0xRRGGBB
    double lineWidth;                // pixels
    std::int32_t fillColor;          // 0xRRGGBB
    double fillAlpha;                // 0 to 1
    double pointScale = 1;           // a point's mark in a drawing layer over its usual size

    explicit Style(std::shared_ptr<Symbol> symbol = nullptr, std::int32_t lineColor = 0, double lineWidth = 0,
                   std::int32_t fillColor = 0, double fillAlpha = 0);

    // Reads the symbol first (Symbol::create on the same record), then "lineColor" (default
    // 0x206EC7), "lineWidth" (1), "fillColor" (0x206EC7) and "fillAlpha" (0.6). Each read
    // removes its key; the record may be null.
    static std::shared_ptr<Style> create(OptionRecord* options);

    int getLineColor() const override { return lineColor; }
    double getLineWidth() const override { return lineWidth; }
    int getFillColor() const override { return fillColor; }
    double getFillAlpha() const override { return fillAlpha; }
    double getPointScale() const override { return pointScale; }
    std::shared_ptr<DisplayNode> cloneSymbol() const override;
};

}  // namespace vqmap
