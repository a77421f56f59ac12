/*
 * Tests what the projections share: the ellipsoid constants derived on construction, the identity
 * conversions of the base class, and the static helpers for angles and latitudes. Construction
 * tests parse a definition and read the resulting fields directly, without calling init(). Helper
 * tests need no object; they check wrapping and clamping at the limits, and pair inverses with
 * their forward functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "vqmap/referencing/SpatialReference.hpp"
#include "vqmap/referencing/projections/Projection.hpp"

namespace vqmap {
namespace {

constexpr double kPi = std::numbers::pi;

Parameters parse(const char* definition) { return SpatialReference("X", definition).params; }

TEST(ProjectionConstruction, DerivedEllipsoidConstants) {
    const Projection grs80(parse("+proj=tmerc +ellps=grs80"));
    EXPECT_FALSE(grs80.sphere);
    EXPECT_NEAR(grs80.es, 0.00669438002290, 1e-14);   // GRS 80 first eccentricity squared
    // (a² - b²) / b², which equals es / (1 - es): 0.00669438 / 0.99330562 = 0.00673950.
    EXPECT_NEAR(grs80.ep2, 0.00673949677548, 1e-14);  // and second
    EXPECT_EQ(grs80.k0, 1);

    const Projection almostSphere(parse("+proj=merc +a=6378137 +b=6378137.00000000001"));
    EXPECT_TRUE(almostSphere.sphere);
    EXPECT_EQ(almostSphere.b, almostSphere.a);
    EXPECT_EQ(almostSphere.es, 0);
}

TEST(ProjectionConstruction, EqualAreaSphereReplacesTheEllipsoid) {
    const Projection authalic(parse("+proj=merc +ellps=wgs84 +r_a=1"));
    EXPECT_NEAR(authalic.a, 6371007.1809, 1e-3);  // the WGS 84 authalic radius
    EXPECT_EQ(authalic.es, 0);
    // The second eccentricity has to come from the replaced radius, so it must be computed after a
    // changes.
    EXPECT_DOUBLE_EQ(authalic.ep2, (authalic.a * authalic.a - authalic.b * authalic.b) / (authalic.b * authalic.b));
    // A zero es therefore does not imply that this flag is set; code branching on one cannot rely
    // on the other.
    EXPECT_FALSE(authalic.sphere);  // keeps its earlier value
}

TEST(ProjectionBase, ConversionsAreIdentities) {
    const Projection base(parse("+proj=plane"));
    Coord point{1, 2, 3};
    base.forwardCoord(point);
    base.inverseCoord(point);
    EXPECT_EQ(point, (Coord{1, 2, 3}));
}

TEST(ProjectionHelpers, WrapsAndClamps) {
    EXPECT_EQ(Projection::adjust_lon(3), 3);
    EXPECT_EQ(Projection::adjust_lon(kPi), kPi);  // the antimeridian stays east
    EXPECT_DOUBLE_EQ(Projection::adjust_lon(190 * kPi / 180), -170 * kPi / 180);
    EXPECT_DOUBLE_EQ(Projection::adjust_lon(-190 * kPi / 180), 170 * kPi / 180);
    // Latitudes are shifted by 180°, not mirrored at the pole: 100° gives -80°, not 80°.
    EXPECT_DOUBLE_EQ(Projection::adjust_lat(100 * kPi / 180), -80 * kPi / 180);
    // Rounding can push a sine slightly past 1, where std::asin would return NaN; the argument is
    // clamped first.
    EXPECT_DOUBLE_EQ(Projection::asinz(1.0000001), kPi / 2);
    EXPECT_EQ(Projection::sign(-0.0), 1);
    EXPECT_DOUBLE_EQ(Projection::asinh(Projection::sinh(-1.3)), -1.3);
    EXPECT_DOUBLE_EQ(Projection::acosh(Projection::cosh(1.3)), 1.3);
    EXPECT_DOUBLE_EQ(Projection::tanh(0.4), std::tanh(0.4));
}

TEST(ProjectionHelpers, LatitudeInversionsUndoTheirForwardFunctions) {
    const double e = std::sqrt(0.00669438002290);
    for (double phi : {-1.2, -0.3, 0.0, 0.4, 1.45}) {
        SCOPED_TRACE(phi);
        const double s = std::sin(phi);
        EXPECT_NEAR(Projection::invlatiso(e, Projection::latiso(e, phi, s)), phi, 1e-12);
        EXPECT_NEAR(Projection::phi2z(e, Projection::tsfnz(e, phi, s)), phi, 1e-10);
    }
    // The pole itself is a valid limit and gives infinity, whereas 2 rad lies beyond π/2 and gives
    // NaN.
    EXPECT_EQ(Projection::latiso(e, kPi / 2, 1), INFINITY);
    EXPECT_TRUE(std::isnan(Projection::latiso(e, 2, std::sin(2))));
    // Failure is reported here by the number -9999, so a caller testing for NaN would miss it.
    EXPECT_EQ(Projection::phi2z(e, std::nan("")), -9999);
    EXPECT_TRUE(std::isnan(Projection::invlatiso(e, std::nan(""))));  // ends instead of spinning
    // With zero eccentricity the result is twice the sine: 2 · 0.5 = 1.
    EXPECT_DOUBLE_EQ(Projection::qsfnz(0, 0.5, 0), 1);
}

}  // namespace
}  // namespace vqmap
