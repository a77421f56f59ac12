#pragma once

#include <array>

#include "vqmap/referencing/projections/Projection.hpp"

namespace vqmap {

// Transverse Mercator (Snyder 1987, USGS PP 1395, eqs. 8-9 to 8-25 on the ellipsoid, 8-1 to 8-8
// on the sphere). The TWD97 and TWD67 grids use it. The ellipsoidal inverse finds the footpoint
// latitude by a sine series fitted in init to the meridian-distance equation; an ellipsoid on
// which that series would not reach 1e-16 rad falls back to the fixed-point iteration.
class ProjTmerc final : public Projection {
public:
    explicit ProjTmerc(const Parameters& params);

    // Meridian-distance coefficients, ml0 and the footpoint series; picks the sphere or ellipsoid
    // formulas, and for the ellipsoidal inverse the series or the iteration.
    void init() override;
    void forwardCoord(Coord& coord) const override;
    void inverseCoord(Coord& coord) const override;

    double e0 = 0, e1 = 0, e2 = 0, e3 = 0;
    double ml0 = 0;  // meridian distance of lat0, metres

protected:
    void forwardPoints(double* xs, double* ys, std::size_t count) const override;
    void inversePoints(double* xs, double* ys, std::size_t count) const override;

private:
    using PointFn = void (*)(const ProjTmerc&, double& x, double& y);
    using BatchFn = void (*)(const ProjTmerc&, double* xs, double* ys, std::size_t count);

    static void forwardSphere(const ProjTmerc& p, double& x, double& y);
    static void forwardEllipsoid(const ProjTmerc& p, double& x, double& y);
    static void inverseSphere(const ProjTmerc& p, double& x, double& y);
    static void inverseEllipsoid(const ProjTmerc& p, double& x, double& y);
    static void inverseEllipsoidSeries(const ProjTmerc& p, double& x, double& y);
    static void unchanged(const ProjTmerc&, double&, double&) {}
    // Snyder 8-17 to 8-25 once the footpoint latitude φ1, its sine s and cosine c are known.
    static void fromFootpoint(const ProjTmerc& p, double xp, double phi1, double s, double c, double& x, double& y);
    // Footpoint series and scale constants of the ellipsoidal inverse; false when the series
    // falls short.
    bool fitFootpointSeries();

    // φ1 − μ = Σ footpoint_[k−1]·sin 2kμ, with μ = m/e0 (m the meridian distance over a).
    static constexpr std::size_t kFootpointTerms = 6;
    std::array<double, kFootpointTerms> footpoint_{};
    double muOrigin_ = 0;           // μ at the origin latitude (northing y0): ml0/(a·e0)
    double muScale_ = 0;            // μ per metre of northing: 1/(a·k0·e0)
    double inverseScale_ = 0;       // 1/(a·k0)
    double inverseOneMinusEs_ = 0;  // 1/(1 − es)

    // Chosen once in init; until then the conversions leave points unchanged.
    PointFn forwardPoint_ = &unchanged;
    PointFn inversePoint_ = &unchanged;
    BatchFn forwardBatch_;
    BatchFn inverseBatch_;
};

}  // namespace vqmap
