#pragma once

#include <string>
#include <utility>

#include "vqmap/layers/bing/BingLayer.hpp"

namespace vqmap {

// Bing Maps imagery set "AerialWithLabels".
class BingHybridLayer : public BingLayer {
public:
    BingHybridLayer(std::string id, OptionRecord* options) : BingLayer(std::move(id), options, "AerialWithLabels") {}
};

}  // namespace vqmap
