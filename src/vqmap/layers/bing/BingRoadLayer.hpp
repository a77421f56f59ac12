#pragma once

#include <string>
#include <utility>

#include "vqmap/layers/bing/BingLayer.hpp"

namespace vqmap {

// Bing Maps imagery set "Road".
class BingRoadLayer : public BingLayer {
public:
    BingRoadLayer(std::string id, OptionRecord* options) : BingLayer(std::move(id), options, "Road") {}
};

}  // namespace vqmap
