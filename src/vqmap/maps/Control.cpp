#include "vqmap/maps/Control.hpp"

namespace vqmap {

void Control::initialize(Map* owner) {
    map = owner;
    onIniitalize();
}

}  // namespace vqmap
