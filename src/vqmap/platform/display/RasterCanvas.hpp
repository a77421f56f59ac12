#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vqmap {

class BitmapData;
struct LabelGlyphs;
class VectorPath;

// How a path's outline is drawn. Width in device pixels; dashes alternate dash and gap lengths
// in line widths (empty: solid).
struct StrokeStyle {
    enum class Cap { Butt, Round, Square };
    enum class Join { Miter, Round, Bevel };

    double width = 1;
    std::uint32_t argb = 0xFF000000;
    Cap cap = Cap::Butt;
    Join join = Join::Miter;
    std::vector<double> dashes;
};

// Draws paths, antialiased, into a new transparent image of whole device pixels, on any thread:
// a canvas belongs to the thread that uses it, and touches nothing shared until finish() hands
// the pixels over. Colours are 0xAARRGGBB (not premultiplied).
//
// Path coordinates go through the canvas's transform (x * scale + dx, y * scale + dy) to device
// pixels; widths and radii are device pixels already, so a line keeps its width whatever the
// scale. Drawing after finish() does nothing.
class RasterCanvas {
public:
    RasterCanvas(int width, int height);
    // A canvas of the background's size starting from a copy of its pixels (transparent or not).
    explicit RasterCanvas(const BitmapData& background);
    ~RasterCanvas();
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

    int getWidth() const;
    int getHeight() const;

    void setTransform(double scale, double dx, double dy);
    // Only pixels inside the rectangle (device pixels) change from now on; a negative width ends it.
    void setClip(double x, double y, double width, double height);
    // Every pixel set to argb, replacing what was there (clip ignored).
    void clear(std::uint32_t argb);
    // Closed and open sub-paths alike are filled as rings; evenOdd chooses the fill rule (else
    // non-zero winding, which keeps holes wound against their ring).
    void fill(const VectorPath& path, std::uint32_t argb, bool evenOdd = false);
    void stroke(const VectorPath& path, const StrokeStyle& style);
    // A disc at the point (path coordinates) of radius pixels; strokeWidth 0 draws no outline.
    void circle(double x, double y, double radius, std::uint32_t fillArgb, double strokeWidth = 0,
                std::uint32_t strokeArgb = 0);

    // A shaped label (text already laid out) with its centre and icon at path coordinates; its
    // text, halo and icon are drawn textScale device pixels per pixel of their own, whatever the
    // transform's scale (2 on a screen of ratio 2).
    void label(const LabelGlyphs& label, double textScale = 1);

    // The bitmap's pixels blended over the canvas with their top-left corner at the point (path
    // coordinates) rounded to whole device pixels, unscaled. The bitmap is only read.
    void bitmap(const BitmapData& source, double x, double y);

    // The pixels drawn, as a bitmap for the display list; the canvas is spent after it.
    std::shared_ptr<BitmapData> finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vqmap
