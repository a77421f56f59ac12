/*
 * Picks a cluster's radius and label from its count and paints both into a new transparent image.
 */
#include "vqmap/layers/ClusterStyle.hpp"

#include <algorithm>
#include <cmath>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/TextField.hpp"

namespace vqmap {

double ClusterStyle::radiusFor(std::uint32_t count) const {
    double radius = radii.empty() ? 14 : radii.front().second;
    // The last step reached wins, not the largest radius, hence the rising order: with the default
    // steps, 150 passes 2, 10 and 100 and gets 23.
    for (const auto& [least, r] : radii)
        if (count >= least) radius = r;
    return radius;
}

std::string ClusterStyle::labelFor(std::uint32_t count) const { return label ? label(count) : std::to_string(count); }

std::shared_ptr<BitmapData> ClusterStyle::drawMark(std::uint32_t count) const {
    const double radius = std::max(1.0, radiusFor(count));
    const double line = std::max(0.0, lineWidth);
    const double middle = std::ceil(radius + line) + 1;
    DisplayNode mark;
    Graphics& pen = mark.graphics();
    if (line > 0) pen.lineStyle(line, lineColor);
    pen.beginFill(fillColor, fillAlpha);
    pen.drawCircle(middle, middle, radius);
    pen.endFill();
    auto field = std::make_shared<TextField>();
    field->setDefaultTextFormat(text);
    field->setAutoSize(TextFieldAutoSize::Left);
    field->setText(labelFor(count));
    // Centring needs the field's measured size, so format, auto-size and text are set first.
    field->setPosition(middle - field->getFieldWidth() * 0.5, middle - field->getFieldHeight() * 0.5);
    mark.addChild(field);
    const int side = static_cast<int>(2 * middle);
    auto image = std::make_shared<BitmapData>(side, side, true, 0);
    image->draw(mark);
    return image;
}

}  // namespace vqmap
