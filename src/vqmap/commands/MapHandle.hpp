#pragma once

#include <memory>

#include "vqmap/maps/Map.hpp"

namespace vqmap {

// A command's hold on the map it listens to, for taking its listeners off again: a command may
// outlive the map that ran it (an application keeps it), and must then not reach into the map.
// A map held by std::shared_ptr is tracked weakly (gone, or being destroyed, reads as null); one
// outside any shared_ptr is assumed to outlive the command.
class MapHandle {
public:
    MapHandle() = default;
    explicit MapHandle(Map* map) : map_(map), weak_(map ? map->weak_from_this() : std::weak_ptr<DisplayNode>{}) {
        shared_ = !weak_.expired();
    }

    // The map while it exists, else null.
    Map* get() const {
        if (map_ == nullptr || (shared_ && weak_.expired())) return nullptr;
        return map_;
    }
    void reset() { *this = MapHandle(); }

private:
    Map* map_ = nullptr;
    std::weak_ptr<DisplayNode> weak_;
    bool shared_ = false;
};

}  // namespace vqmap
