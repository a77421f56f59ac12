/*
 * Packs a zoom step into a call without arguments by copying them into the closure; the fields
 * repeat the same values.
 */
#include "vqmap/workers/ZoomAction.hpp"

#include <utility>

namespace vqmap {

ZoomAction::ZoomAction(StepFunction step, Point point_, double delta_, bool first_, bool last_)
    : AnimateAction(ZOOM,
                    [step = std::move(step), point_, delta_, first_, last_]() { step(point_, delta_, first_, last_); }),
      point(point_),
      delta(delta_),
      first(first_),
      last(last_) {}

}  // namespace vqmap
