/*
 * Gives the abstract banner class its out-of-line destructor, with default behaviour.
 */
#include "vqmap/platform/device/AdBannerView.hpp"

namespace vqmap {

AdBannerView::~AdBannerView() = default;

}  // namespace vqmap
