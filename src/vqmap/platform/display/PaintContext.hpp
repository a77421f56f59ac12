#pragma once

// Platform-internal: what a display node paints into. Public platform headers name it only by a
// forward declaration, so no Qt type reaches the engine through them.
class QPainter;

namespace vqmap {

class PaintContext {
public:
    explicit PaintContext(QPainter& target) : painter(target) {}

    QPainter& painter;  // transformed to the node's coordinates by the caller
};

}  // namespace vqmap
