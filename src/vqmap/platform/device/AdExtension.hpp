#pragma once

#include <memory>
#include <string>

#include "vqmap/platform/device/AdBannerView.hpp"

namespace vqmap {

// The advertising extension of the device. This stand-in is what a desktop has: it reports
// itself unsupported and makes no banner. A device build (or a test) supplies a subclass.
class AdExtension {
public:
    AdExtension() = default;
    AdExtension(const AdExtension&) = delete;
    AdExtension& operator=(const AdExtension&) = delete;
    virtual ~AdExtension();

    virtual bool isSupported() const { return false; }
    // A banner of the extension's standard size for the ad unit; null where unsupported.
    virtual std::unique_ptr<AdBannerView> createBanner(const std::string& adUnit);
    // Height of the device's screen in pixels, as the extension measures it.
    virtual double getScreenHeight() const { return 0; }
};

}  // namespace vqmap
