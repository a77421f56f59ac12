#include "vqmap/maps/Control.hpp"

namespace vqmap {

void Control::initialize(Map* owner) {
    map_ = owner;
    onIniitalize();
}

}  // namespace vqmap
