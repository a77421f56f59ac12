/*
 * Builds the asset paths of pin icons from a colour and a density class; the shorter overload asks
 * the running application for the class and gives an empty text without one.
 */
#include "lorvane/MapEvents.hpp"

#include "lorvane/Lorvane.hpp"

namespace lorvane {

std::string MapEvents::loadImage(std::string_view /*name*/, std::string_view colour, int density) {
    if (colour != "red" && colour != "blue" && colour != "green") return {};
    return "/assets/icons/pins/" + std::to_string(density) + "/pin-" + std::string(colour) + ".png";
}

std::string MapEvents::loadImage(std::string_view name, std::string_view colour) {
    const Lorvane* app = Lorvane::instance();
    return app != nullptr ? loadImage(name, colour, app->density()) : std::string();
}

}  // namespace lorvane
