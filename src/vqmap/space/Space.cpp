/*
 * Keeps a map's centre, level and screen size, and converts between map units, screen pixels and
 * tile units. setScreen, setCenter and doZoom change the inputs and run updateZoomVariables, which
 * clamps the level, derives resolutions and spans, and ends in updateMoveVaraibles. doMove leaves
 * the level alone and redoes just that last step. The conversions read the stored results, so a
 * change to an input must be followed by the matching update.
 */
#include "vqmap/space/Space.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/utils/NumberCast.hpp"

namespace vqmap {

namespace {

// Cell numbers are 32-bit integers with wrapping arithmetic, like int(v): from level 31 on the
// counts no longer fit, and a plain int addition would then be undefined.
std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

Space::Space(const Settings& settings)
    : srsCode_(settings.srsCode),
      srsUnit_(settings.srsUnit),
      tileSize_(settings.tileSize),
      factor_(settings.factor),
      minLevel_(settings.minLevel),
      maxLevel_(settings.maxLevel),
      minX_(settings.minX),
      minY_(settings.minY),
      maxX_(settings.maxX),
      maxY_(settings.maxY),
      maxPixelResolution_(settings.maxResolution),
      maxPixelScale_(1 / settings.maxResolution) {
    // The first pass works with a provisional centre and level; setCenter then replaces both and
    // derives everything again.
    setScreen(0, 0);
    setCenter(Coord{(minX_ + maxX_) * 0.5, (minY_ + maxY_) * 0.5}, minLevel_);
}

void Space::setScreen(double w, double h) {
    spanX_ = w;
    spanY_ = h;
    updateZoomVariables();
}

void Space::setCenter(const Coord& coord, double level) {
    currentLevel_ = level;
    centerX_ = coord.x;
    centerY_ = coord.y;
    updateZoomVariables();
}

void Space::updateZoomVariables() {
    // A NaN level would pass both comparisons and poison every derived value; it counts as below
    // the range so the level stays within minLevel..maxLevel after every update.
    if (currentLevel_ > maxLevel_) {
        currentLevel_ = maxLevel_;
    } else if (currentLevel_ < minLevel_ || std::isnan(currentLevel_)) {
        currentLevel_ = minLevel_;
    }
    // Uses the clamped level. With no offset, level 4.4 and factor 2 give tile level 4 drawn at
    // 2^0.4, about 1.32 times its size; level 4.6 gives tile level 5 at about 0.76.
    tileLevel_ = toInt32(roundHalfUp(currentLevel_ - GlobalParams::zoomOffset));
    tileScale_ = std::pow(factor_, currentLevel_ - tileLevel_);

    const double a = std::pow(factor_, currentLevel_);
    const double b = std::pow(factor_, tileLevel_);
    // Pixel values follow the fractional level, paper values the whole tile level, so a tile
    // covers the same ground while tileScale_ alone varies.
    currentPixelResolution_ = maxPixelResolution_ / a;
    currentPaperResolution_ = maxPixelResolution_ / b * tileSize_;
    currentPixelScale_ = maxPixelScale_ * a;
    currentPaperScale_ = maxPixelScale_ * b / tileSize_;

    // The extra cell makes up for rounding the window's start by up to half a tile. An 800 pixel
    // screen with 256 pixel tiles at scale 1 gets ceil(3.125) + 1 = 5 columns.
    spanM_ = wrapAdd(toInt32(std::ceil(spanX_ / (tileSize_ * tileScale_))), 1);
    spanN_ = wrapAdd(toInt32(std::ceil(spanY_ / (tileSize_ * tileScale_))), 1);
    // The last index is the count less one: 16 columns give 15. Rounding keeps a tiny
    // floating-point error from changing the count.
    currentMaxM_ = wrapAdd(toInt32(roundHalfUp((maxX_ - minX_) * currentPaperScale_)), -1);
    currentMaxN_ = wrapAdd(toInt32(roundHalfUp((maxY_ - minY_) * currentPaperScale_)), -1);
    updateMoveVaraibles();
}

void Space::updateMoveVaraibles() {
    centerM_ = (centerX_ - minX_) * currentPaperScale_;
    centerN_ = (maxY_ - centerY_) * currentPaperScale_;
    // With centerM_ 8.3 and 5 columns the window starts at 5.8 rounded, 6, and ends before 11.
    minM_ = toInt32(roundHalfUp(centerM_ - spanM_ * 0.5));
    minN_ = toInt32(roundHalfUp(centerN_ - spanN_ * 0.5));
    maxM_ = wrapAdd(minM_, spanM_);
    maxN_ = wrapAdd(minN_, spanN_);
}

// The centre is not held inside the tiling bounds, so the window may hold negative cells or cells
// past currentMaxM_.
void Space::doMove(double dx, double dy) {
    centerX_ += dx * currentPixelResolution_;
    centerY_ -= dy * currentPixelResolution_;
    updateMoveVaraibles();
}

void Space::doZoom(Point p, double delta) {
    // Moves the centre to p, changes the level there, then steps back by the same pixels at the
    // new resolution. At 1 unit per pixel, p.x = 100 and one level in at factor 2 move the centre
    // by 100 - 50 = 50 units.
    doMove(p.x, p.y);
    currentLevel_ += delta;
    updateZoomVariables();
    doMove(-p.x, -p.y);
}

Point Space::forwardPixel(double x, double y) const {
    return Point{(x - centerX_) * currentPixelScale_, (centerY_ - y) * currentPixelScale_};
}

Coord Space::inversePixel(double px, double py) const {
    return Coord{centerX_ + px * currentPixelResolution_, centerY_ - py * currentPixelResolution_};
}

Point Space::forwardPaper(double x, double y) const {
    // Measured from the centre and shifted by its paper position, so the result counts from the
    // top-left corner of the bounds.
    return Point{(x - centerX_) * currentPaperScale_ + centerM_, (centerY_ - y) * currentPaperScale_ + centerN_};
}

Coord Space::inversePaper(double m, double n) const {
    return Coord{centerX_ + (m - centerM_) * currentPaperResolution_,
                 centerY_ - (n - centerN_) * currentPaperResolution_};
}

Extent Space::getViewport() const {
    const double hx = spanX_ * 0.5 * currentPixelResolution_;
    const double hy = spanY_ * 0.5 * currentPixelResolution_;
    return Extent{centerX_ - hx, centerY_ - hy, centerX_ + hx, centerY_ + hy};
}

Rect Space::getScrollRect() const { return Rect{-spanX_ / 2, -spanY_ / 2, spanX_, spanY_}; }

Extent Space::getBoundary() const {
    const double s = currentPixelScale_;
    return Extent{(minX_ - centerX_) * s, (centerY_ - maxY_) * s, (maxX_ - centerX_) * s, (centerY_ - minY_) * s};
}

Extent Space::getLevelExtent(double x, double y, double level) const {
    // Takes the level as given, without clamping, and leaves the current state untouched.
    const double r = maxPixelResolution_ / std::pow(factor_, level);
    const double hx = spanX_ * 0.5 * r;
    const double hy = spanY_ * 0.5 * r;
    return Extent{x - hx, y - hy, x + hx, y + hy};
}

double Space::getBestLevel(const Extent& extent) const {
    const double sx = extent.getSpanX() * currentPixelScale_;
    const double sy = extent.getSpanY() * currentPixelScale_;
    const double lnFactor = std::log(factor_);
    const double lx = std::log(sx / spanX_) / lnFactor;
    const double ly = std::log(sy / spanY_) / lnFactor;
    // The lower level wins so that both sides fit. At level 4 and factor 2, a box of 1600 by 600
    // pixels on an 800 by 600 screen gives min(3, 4) = 3.
    double best = std::min(currentLevel_ - lx, currentLevel_ - ly);
    // A box with NaN edges has no best level; keeping the current one is the harmless answer.
    if (sx == 0 || sy == 0 || std::isnan(best)) best = currentLevel_;
    if (best > maxLevel_) return maxLevel_;
    if (best < minLevel_) return minLevel_;
    return best;
}

Point Space::getZoomCenter(Point p, double delta) const {
    const double f = std::pow(factor_, delta);
    // Solves z - z / f = p, the centre's shift in a zoom about z. For f = 2, k is 2: zooming about
    // (20, 0) brings (10, 0) to the centre.
    const double k = f / (f - 1);
    return Point{p.x * k, p.y * k};
}

double Space::scaleToDelta(double s) const { return std::log(s) / std::log(factor_); }

double Space::deltaToScale(double d) const { return std::pow(factor_, d); }

std::vector<double> Space::getResolutionForLevels() const {
    std::vector<double> ladder;
    // Starts at level 0 whatever minLevel_ is, so the index equals the level; a maxLevel_ of 18
    // gives 19 entries.
    const std::int32_t last = toInt32(maxLevel_);
    for (std::int32_t i = 0; i <= last; ++i) ladder.push_back(maxPixelResolution_ / std::pow(factor_, i));
    return ladder;
}

}  // namespace vqmap
