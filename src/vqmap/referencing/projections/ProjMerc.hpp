#pragma once

#include "vqmap/referencing/projections/Projection.hpp"

namespace vqmap {

// Normal Mercator (Snyder 1987, eqs. 7-1, 7-2, 7-7, 7-9). Web Mercator is its sphere case.
class ProjMerc final : public Projection {
public:
    explicit ProjMerc(const Parameters& params);

    // Scale from lat_ts when given; picks the sphere or ellipsoid formulas.
    void init() override;
    // Points at a pole or beyond ±90° latitude / ±180° longitude are left unchanged.
    void forwardCoord(Coord& coord) const override;
    // On the ellipsoid a latitude iteration that does not settle leaves the point unchanged.
    void inverseCoord(Coord& coord) const override;

protected:
    void forwardPoints(double* xs, double* ys, std::size_t count) const override;
    void inversePoints(double* xs, double* ys, std::size_t count) const override;
    void forwardPointsStrict(double* xs, double* ys, std::size_t count) const override;
    void inversePointsStrict(double* xs, double* ys, std::size_t count) const override;

private:
    using PointFn = void (*)(const ProjMerc&, double& x, double& y);
    using BatchFn = void (*)(const ProjMerc&, double* xs, double* ys, std::size_t count);

    // Strict: a refused point becomes NaN instead of staying as it was.
    template <bool Strict>
    static void forwardSphere(const ProjMerc& p, double& x, double& y);
    template <bool Strict>
    static void forwardEllipsoid(const ProjMerc& p, double& x, double& y);
    static void inverseSphere(const ProjMerc& p, double& x, double& y);
    template <bool Strict>
    static void inverseEllipsoid(const ProjMerc& p, double& x, double& y);
    static void unchanged(const ProjMerc&, double&, double&) {}

    PointFn forwardPoint_ = &unchanged;
    PointFn inversePoint_ = &unchanged;
    BatchFn forwardBatch_;
    BatchFn inverseBatch_;
    BatchFn forwardStrictBatch_;
    BatchFn inverseStrictBatch_;
};

}  // namespace vqmap
