#pragma once

#include <string>
#include <utility>

#include "vqmap/layers/bing/BingLayer.hpp"

namespace vqmap {

// Bing Maps imagery set "Aerial".
class BingAerialLayer : public BingLayer {
public:
    BingAerialLayer(std::string id, OptionRecord* options) : BingLayer(std::move(id), options, "Aerial") {}
};

}  // namespace vqmap
