/*
 * Checks rotations, stepping, rounding, colour conversion and angle wrapping on fixed inputs, with
 * no state shared between tests. Rotations are judged by what they do, either by turning a known
 * direction and comparing vectors or by the angle between two quaternions, since q and -q are the
 * same rotation. Many inputs sit at an edge: zero or NaN vectors, fractions outside 0 to 1, exact
 * halves and values beyond the int range.
 */
#include "platform/math/Color.hpp"
#include "platform/math/Quat.hpp"
#include "platform/math/Scalar.hpp"
#include "platform/math/Vector.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sv {
namespace {

// The tolerance is absolute and per component. A NaN component fails, because its difference is
// never within eps.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(QuatTest, EulerAppliesZThenXThenY) {
  // With z applied first, a roll of 90 turns +x into +y; the pitch of 90 that follows
  // turns +y into -z (left-handed, x to the right); the yaw of 90 then turns -z into -x.
  Quat q = Quat::euler(90.f, 90.f, 90.f);
  // Both sides come from euler, so this pins only the order; the single-axis checks below pin the
  // direction of each turn.
  expectNear(q * vec3::right, Quat::euler(0.f, 90.f, 0.f) * (Quat::euler(90.f, 0.f, 0.f) * (Quat::euler(0.f, 0.f, 90.f) * vec3::right)));
  // Single axes in a left-handed frame: yaw +90 turns forward to the right, pitch +90
  // turns forward down.
  expectNear(Quat::euler(0.f, 90.f, 0.f) * vec3::forward, vec3::right);
  expectNear(Quat::euler(90.f, 0.f, 0.f) * vec3::forward, vec3::down);
  expectNear(Quat::euler(0.f, 0.f, 90.f) * vec3::right, vec3::up);
}

TEST(QuatTest, EulerAnglesRoundTripInTheirOwnRange) {
  for (Vec3 a : {Vec3{10.f, 20.f, 30.f}, Vec3{0.f, 270.f, 0.f}, Vec3{350.f, 5.f, 180.f}}) {
    Quat q = Quat::euler(a);
    Vec3 e = q.eulerAngles();
    // Compares rotations rather than angles, because different angle triples can describe the same
    // rotation.
    EXPECT_LT(Quat::angle(Quat::euler(e), q), 0.01f) << a.x << " " << a.y << " " << a.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.f);
      EXPECT_LT(e[i], 360.f);
    }
  }
}

TEST(QuatTest, LookRotationNeverGivesNaN) {
  struct Case { Vec3 forward; Vec3 up; };
  const Case cases[] = {
      {vec3::zero, vec3::up},                   // standing on the target
      {vec3::up, vec3::up},                     // looking straight up
      {vec3::down * 3.f, vec3::up},
      {Vec3{1e-30f, 0.f, 0.f}, vec3::up},       // denormal-small
      {Vec3{std::nanf(""), 0.f, 1.f}, vec3::up},
  };
  for (const Case& c : cases) {
    Quat q = Quat::lookRotation(c.forward, c.up);
    EXPECT_TRUE(std::isfinite(q.w()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()));
    // Finite components are not enough: an all-zero quaternion would pass the check above but is
    // no rotation.
    EXPECT_NEAR(q.w() * q.w() + q.x() * q.x() + q.y() * q.y() + q.z() * q.z(), 1.f, 1e-4f);
  }
  expectNear(Quat::lookRotation(Vec3{0.f, 0.f, 5.f}) * vec3::forward, vec3::forward);
  expectNear(Quat::lookRotation(Vec3{2.f, 0.f, 0.f}) * vec3::forward, vec3::right);
  expectNear(Quat::lookRotation(Vec3{2.f, 0.f, 0.f}) * vec3::up, vec3::up);
}

TEST(QuatTest, LerpClampsTheFractionAndTakesTheShortWay) {
  Quat a = Quat::euler(0.f, 0.f, 0.f);
  Quat b = Quat::euler(0.f, 90.f, 0.f);
  EXPECT_LT(Quat::angle(Quat::lerp(a, b, 7.f), b), 0.01f);
  EXPECT_LT(Quat::angle(Quat::lerp(a, b, -1.f), a), 0.01f);
  EXPECT_NEAR(Quat::angle(Quat::lerp(a, b, 0.5f), a), 45.f, 0.1f);
  // -b is the same rotation; the blend must not swing the long way through 180.
  Quat negB(-b.w(), -b.x(), -b.y(), -b.z());
  // Blended without a sign flip, the halfway point would lie 135 degrees from a, half of the 270
  // degree way round.
  EXPECT_NEAR(Quat::angle(Quat::lerp(a, negB, 0.5f), a), 45.f, 0.1f);
}

TEST(QuatTest, AngleAxisWithZeroAxisIsIdentity) {
  EXPECT_LT(Quat::angle(Quat::angleAxis(45.f, vec3::zero), Quat::identity()), 1e-3f);
  // An axis of length 5 must still give a plain 90 degree turn.
  expectNear(Quat::angleAxis(90.f, Vec3{0.f, 5.f, 0.f}) * vec3::forward, vec3::right);
}

TEST(MoveTowardsTest, NeverOvershoots) {
  EXPECT_FLOAT_EQ(moveTowards(0.f, 1.f, 5.f), 1.f);
  EXPECT_FLOAT_EQ(moveTowards(0.f, -1.f, 0.25f), -0.25f);
  // The distance is 5, so a step of 1 covers a fifth of (3, 4, 0).
  expectNear(moveTowards(vec3::zero, Vec3{3.f, 4.f, 0.f}, 1.f), Vec3{0.6f, 0.8f, 0.f});
  expectNear(moveTowards(vec3::zero, Vec3{3.f, 4.f, 0.f}, 10.f), Vec3{3.f, 4.f, 0.f});
  expectNear(moveTowards(Vec3{1.f, 1.f, 1.f}, Vec3{1.f, 1.f, 1.f}, 1.f), Vec3{1.f, 1.f, 1.f});
}

TEST(RoundingTest, HalfEvenAndHalfUp) {
  struct Case { double v; int even; int up; };
  // Half up goes towards positive infinity, so -3.5 gives -3. Adding 0.5 to 0.49999999999999994
  // rounds to 1.0 in double, so a plain floor(v + 0.5) would return 1. Out-of-range values
  // saturate and NaN gives 0.
  const Case cases[] = {
      {2.5, 2, 3}, {3.5, 4, 4}, {-2.5, -2, -2}, {-3.5, -4, -3}, {0.49999999999999994, 0, 0},
      {1.4999, 1, 1}, {-0.5, 0, 0}, {1e12, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
      {-1e12, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()}, {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundHalfEven(c.v), c.even) << c.v;
    EXPECT_EQ(roundHalfUp(c.v), c.up) << c.v;
  }
}

TEST(ColorTest, EightBitFormRoundsAndClamps) {
  // 0.5 * 255 is 127.5, which rounds to 128.
  EXPECT_EQ(Color32::from(Color(0.5f, 1.5f, -1.f, 1.f)), Color32(128, 255, 0, 255));
  EXPECT_EQ(Color32::from(Color(std::nanf(""), 0.f, 0.f)).r, 0);
  EXPECT_EQ(Color32::from(Color32(12, 34, 56, 78).toColor()), Color32(12, 34, 56, 78));
}

// The result is the second angle minus the first, wrapped into (-180, 180]: 10 - 350 = -340
// becomes 20, and a half turn either way gives +180.
TEST(DeltaAngleTest, WrapsIntoHalfOpenRange) {
  EXPECT_FLOAT_EQ(deltaAngle(350.f, 10.f), 20.f);
  EXPECT_FLOAT_EQ(deltaAngle(10.f, 350.f), -20.f);
  EXPECT_FLOAT_EQ(deltaAngle(0.f, 180.f), 180.f);
  EXPECT_FLOAT_EQ(deltaAngle(0.f, -180.f), 180.f);
}

}  // namespace
}  // namespace sv
