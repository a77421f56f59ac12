#pragma once

// Platform-internal: what a display node paints into. Public platform headers name it only by a
// forward declaration, so no Qt type reaches the engine through them.
class QPainter;

namespace vqmap {

class PaintContext {
public:
    explicit PaintContext(QPainter& target) : painter(target) {}

    QPainter& painter;  // transformed to the node's coordinates by the caller
    // A picture taken at once (BitmapData::draw), not a frame: content a frame would get later
    // (a sprite batch's picture from the worker pool) is made now.
    bool immediate = false;
    // When set, only the device pixels from (partLeft, partTop) up to (partRight, partBottom),
    // exclusive, need painting: opaque content painted later covers the rest. A bitmap drawn on
    // whole pixels paints only those; other content may ignore it.
    bool parted = false;
    int partLeft = 0, partTop = 0, partRight = 0, partBottom = 0;
};

}  // namespace vqmap
