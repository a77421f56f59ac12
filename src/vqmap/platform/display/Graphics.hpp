#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/Rect.hpp"

namespace vqmap {

class BitmapData;
class DisplayNode;
class PaintContext;

// The vector pen of a display node. Commands accumulate until clear(); each fill is filled with
// the even-odd rule and lines drawn while a fill is open lie above it. Colours are 0xRRGGBB,
// alphas 0..1, lengths in the node's pixels. The shape is compiled once into Qt paths after a
// change, so drawing it every frame costs no path building.
class Graphics {
public:
    explicit Graphics(DisplayNode* owner = nullptr);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void clear();
    // Thickness 0 is a hairline (one device pixel at any scale); NaN (the default) turns lines off.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), uint32_t colour = 0, double alpha = 1);
    // Ends any open fill and starts one at the current pen position.
    void beginFill(uint32_t colour, double alpha = 1);
    // A fill with the bitmap's pixels, placed by matrix (node coordinates), tiled when repeat.
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix = Matrix(), bool repeat = true,
                         bool smooth = false);
    // Closes the open fill's area (without a stroke) and fills it.
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Quadratic Bézier through the control point to (x, y).
    void curveTo(double controlX, double controlY, double x, double y);
    void drawRect(double x, double y, double width, double height);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);

    bool isEmpty() const { return commands_.empty(); }
    // Fills and strokes (half a line width beyond the path), in node coordinates.
    Rect getBounds() const;
    // Inside a fill (even-odd, whatever its alpha) or on a line.
    bool hitTest(double x, double y) const;

    // Platform-internal: draws the compiled shape with the painter's transform and opacity.
    void paint(PaintContext& context, bool forceSmoothing) const;

private:
    enum class Kind { LineStyle, BeginFill, BeginBitmapFill, EndFill, MoveTo, LineTo, CurveTo, Rect, Ellipse };
    struct Command {
        Kind kind;
        double v[4];
        uint32_t colour;
        double alpha;
        std::shared_ptr<BitmapData> bitmap;
        Matrix matrix;
        bool repeat;
        bool smooth;
    };
    struct Compiled;

    void push(Command command);
    const Compiled& compiled() const;

    DisplayNode* owner_;
    std::vector<Command> commands_;
    mutable std::unique_ptr<Compiled> compiled_;  // null after a change
};

}  // namespace vqmap
