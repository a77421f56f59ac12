/*
 * Binds a step function and its four arguments into one queued call, keeping the arguments
 * readable as fields.
 */
#include "vqmap/workers/MoveAction.hpp"

#include <utility>

namespace vqmap {

MoveAction::MoveAction(StepFunction step, double dx_, double dy_, bool first_, bool last_)
    : AnimateAction(MOVE, [step = std::move(step), dx_, dy_, first_, last_]() { step(dx_, dy_, first_, last_); }),
      dx(dx_),
      dy(dy_),
      first(first_),
      last(last_) {}

}  // namespace vqmap
