#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vqmap {
class HxMap;
}

namespace lorvane {

// Application-wide handles of the map screen.
class MapEvents {
public:
    // The facade of the map on screen, set by the map screen when it builds its map; the
    // application object's map operations use it (and do nothing while it is empty).
    static inline std::weak_ptr<vqmap::HxMap> _hxmap;

    // The icon of a coloured pin for a density class: "red", "blue" or "green" give
    // "/assets/icons/pins/<density>/pin-<colour>.png", any other colour the empty text. The name
    // is not used.
    static std::string loadImage(std::string_view name, std::string_view colour, int density);
    // The same for the running application's density class.
    static std::string loadImage(std::string_view name, std::string_view colour);
};

}  // namespace lorvane
