#pragma once

#include <memory>
#include <string>

#include "vqmap/controls/ControlTheme.hpp"
#include "vqmap/maps/Control.hpp"
#include "vqmap/platform/display/Matrix.hpp"

namespace vqmap {

class TextField;

// A metric scale bar in the map's bottom-left corner: a bar of a round length (1, 2 or 5 times a
// power of ten metres; "m" below 1000, "km" from there) no longer than the theme's maximum width.
// Its metres per pixel are the geodesic distance (Vincenty on WGS 84) across a horizontal line
// through the view's centre, reached through the map's reference system, so the bar is right on
// TWD97 and Web Mercator maps alike. It follows every move, zoom, jump and resize of the map.
class ScaleBar : public Control {
public:
    explicit ScaleBar(ControlTheme theme = {});
    ~ScaleBar() override;

    void setTheme(const ControlTheme& theme);
    const ControlTheme& getTheme() const { return theme_; }
    // Pixels from the map's left and bottom edges to the bar's box; the theme's margin unless set
    // (an application with a button in that corner moves the bar beside it).
    void setInsets(double left, double bottom);
    // What is drawn: the bar's length in metres (0 when the map gives no finite distance, and
    // then nothing is drawn), its width in pixels, and the label.
    double getMetres() const { return metres_; }
    double getBarWidth() const { return barWidth_; }
    std::string getLabel() const;

    // The largest 1-2-5 length of at most `metres`; 0 for no positive finite value.
    static double roundLength(double metres);
    // "500 m", "2 km".
    static std::string lengthText(double metres);

protected:
    void onIniitalize() override;
    void onRemove() override;

private:
    void onMapMove(double dx, double dy, bool first, bool last);
    void onMapZoom(Point point, double delta, bool first, bool last);
    void onMapChange();
    // Metres per stage pixel at the view's centre; NaN when the map cannot say.
    double metresPerPixel() const;
    void update();
    void redraw();

    ControlTheme theme_;
    std::shared_ptr<TextField> label_;
    double metres_ = 0;
    double barWidth_ = 0;
    double left_ = -1;  // negative: the theme's margin
    double bottom_ = -1;
};

}  // namespace vqmap
