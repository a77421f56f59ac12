/*
 * Supplies the base extension's defaults: a plain destructor and a null banner.
 */
#include "vqmap/platform/device/AdExtension.hpp"

namespace vqmap {

AdExtension::~AdExtension() = default;

std::unique_ptr<AdBannerView> AdExtension::createBanner(const std::string& /*adUnit*/) { return nullptr; }

}  // namespace vqmap
