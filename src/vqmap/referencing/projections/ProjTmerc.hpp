#pragma once

#include "vqmap/referencing/projections/Projection.hpp"

namespace vqmap {

// Transverse Mercator (Snyder 1987, USGS PP 1395, eqs. 8-9 to 8-25 on the ellipsoid, 8-1 to 8-8
// on the sphere). The TWD97 and TWD67 grids use it.
class ProjTmerc final : public Projection {
public:
    explicit ProjTmerc(const Parameters& params);

    // Meridian-distance coefficients and ml0; picks the sphere or ellipsoid formulas.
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
    static void unchanged(const ProjTmerc&, double&, double&) {}

    // Chosen once in init; until then the conversions leave points unchanged.
    PointFn forwardPoint_ = &unchanged;
    PointFn inversePoint_ = &unchanged;
    BatchFn forwardBatch_;
    BatchFn inverseBatch_;
};

}  // namespace vqmap
