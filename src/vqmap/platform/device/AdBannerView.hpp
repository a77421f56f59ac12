#pragma once

namespace vqmap {

// One advertising banner of the extension: placed in screen pixels, then loaded.
class AdBannerView {
public:
    AdBannerView() = default;
    AdBannerView(const AdBannerView&) = delete;
    AdBannerView& operator=(const AdBannerView&) = delete;
    virtual ~AdBannerView();

    virtual void setPosition(double x, double y) = 0;
    // `flag` is the extension's one switch of its load call (false: a normal banner).
    virtual void load(bool flag) = 0;
};

}  // namespace vqmap
