#pragma once

#include "vqmap/platform/display/LabelGlyphs.hpp"

class QPainter;

namespace vqmap {

// Platform-internal: draws one label (icon, then halo and glyphs) in the painter's coordinates,
// leaving the painter's transform, pen, brush and opacity as they were. stretch: the part of the
// painter's scale that is a passing stretch (see paintShapedText).
void paintLabel(QPainter& painter, const LabelGlyphs& label, double stretch = 1);

}  // namespace vqmap
