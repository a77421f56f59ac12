/*
 * Anchors the banner interface's virtual destructor in one translation unit.
 */
#include "vqmap/platform/AdBannerView.hpp"

namespace vqmap {

AdBannerView::~AdBannerView() = default;

}  // namespace vqmap
