// Capsule, ray and sphere tests of the stroke collider, on plain segments.

#include <Lumivar/hq/StrokeGeometry.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace strokegeom;

namespace {

StrokeSegmentHQ segment(const SbVec3f &a, const SbVec3f &b, int line = 0)
{
  StrokeSegmentHQ s;
  s.start = a;
  s.end = b;
  s.length = (b - a).length();
  s.line = line;
  return s;
}

// The segment from (0,0,0) to (1,0,0) with separation 0.1.
const StrokeSegmentHQ kUnit = segment(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0));
const float kSep = 0.1f;

} // namespace

TEST(StrokeGeometry, SegmentNearIsACylinderReachingJustBeyondTheEnds)
{
  struct Case {
    SbVec3f point;
    bool near;
  } cases[] = {
      {{1, 0, 0}, true},          // exactly at the end
      {{0, 0, 0}, true},          // exactly at the start
      {{1.002f, 0, 0}, false},    // on the line, 0.002 beyond the end
      {{-0.002f, 0, 0}, false},   // and before the start
      {{1.0005f, 0.05f, 0}, true}, // within the 0.001 overshoot
      {{0.5f, 0.099f, 0}, true},  // beside the middle, inside
      {{0.5f, 0, -0.099f}, true},
      {{0.5f, 0.11f, 0}, false},  // beside the middle, outside
      {{0.5f, 0.08f, 0.08f}, false}, // 0.113 away diagonally
  };
  for (const Case &c : cases)
    EXPECT_EQ(segmentNear(c.point, kUnit, kSep * kSep), c.near)
        << c.point[0] << " " << c.point[1] << " " << c.point[2];
  // A zero-length segment is near nothing, not NaN-near everything.
  EXPECT_FALSE(segmentNear(SbVec3f(0, 0, 0), segment(SbVec3f(0, 0, 0), SbVec3f(0, 0, 0)), 1.0f));
}

TEST(StrokeGeometry, RayHitsTheCapsuleWhereItEntersAndOnlyThen)
{
  float t = -1;
  SbVec3f n;
  // Sideways at the middle: enters at distance 1 - s, normal towards the ray.
  ASSERT_TRUE(rayHit(SbVec3f(0.5f, 1, 0), SbVec3f(0, -1, 0), kUnit, kSep, t, n));
  EXPECT_NEAR(t, 0.9f, 1e-5f);
  EXPECT_TRUE(n.equals(SbVec3f(0, 1, 0), 1e-5f));
  // Slanted: the entry still lies at distance s from the axis.
  const SbVec3f D = normalized(SbVec3f(1, -1, 0.3f));
  ASSERT_TRUE(rayHit(SbVec3f(0.2f, 0.5f, -0.15f), D, kUnit, kSep, t, n));
  const SbVec3f X = SbVec3f(0.2f, 0.5f, -0.15f) + D * t;
  EXPECT_NEAR(std::hypot(X[1], X[2]), kSep, 1e-5f);
  EXPECT_NEAR(n.length(), 1.0f, 1e-5f);
  // Along the axis from behind the start: the flat cap at the start.
  ASSERT_TRUE(rayHit(SbVec3f(-1, 0.05f, 0), SbVec3f(1, 0, 0), kUnit, kSep, t, n));
  EXPECT_NEAR(t, 1.0f, 1e-6f);
  EXPECT_TRUE(n.equals(SbVec3f(-1, 0, 0), 1e-6f));
  // From beyond the end backwards: the cap at the end.
  ASSERT_TRUE(rayHit(SbVec3f(2, 0, 0), SbVec3f(-1, 0, 0), kUnit, kSep, t, n));
  EXPECT_NEAR(t, 1.0f, 1e-6f);
  EXPECT_TRUE(n.equals(SbVec3f(1, 0, 0), 1e-6f));

  struct Miss {
    const char *what;
    SbVec3f P, D;
  } misses[] = {
      {"continues from the end along the segment", {1, 0, 0}, {1, 0, 0}},
      {"continues from the end, slightly bent", {1, 0, 0}, normalized(SbVec3f(1, 0.1f, 0))},
      {"starts inside the capsule", {0.5f, 0.05f, 0}, {0, -1, 0}},
      {"passes farther than s", {0.5f, 1, 0.2f}, {0, -1, 0}},
      {"points away", {0.5f, 1, 0}, {0, 1, 0}},
      {"would enter the side beyond the end", {1.5f, 1, 0}, {0, -1, 0}},
      {"parallel outside", {-1, 0.5f, 0}, {1, 0, 0}},
  };
  for (const Miss &m : misses)
    EXPECT_FALSE(rayHit(m.P, m.D, kUnit, kSep, t, n)) << m.what;
}

TEST(StrokeGeometry, LineSphereGivesTheEntryOrFromInsideTheExit)
{
  float t = 0;
  const SbVec3f centre(0, 0, 0);
  ASSERT_TRUE(lineSphere(SbVec3f(-2, 0, 0), SbVec3f(1, 0, 0), centre, 1.0f, t));
  EXPECT_NEAR(t, 1.0f, 1e-6f);
  ASSERT_TRUE(lineSphere(SbVec3f(0.5f, 0, 0), SbVec3f(1, 0, 0), centre, 1.0f, t));
  EXPECT_NEAR(t, 0.5f, 1e-6f);
  ASSERT_TRUE(lineSphere(SbVec3f(0.5f, 0, 0), SbVec3f(-1, 0, 0), centre, 1.0f, t));
  EXPECT_NEAR(t, 1.5f, 1e-6f);
  EXPECT_FALSE(lineSphere(SbVec3f(2, 0, 0), SbVec3f(1, 0, 0), centre, 1.0f, t)); // behind
  EXPECT_FALSE(lineSphere(SbVec3f(-2, 1.5f, 0), SbVec3f(1, 0, 0), centre, 1.0f, t)); // misses
  EXPECT_TRUE(pointInSphere(SbVec3f(0.9f, 0, 0), centre, 1.0f));
  EXPECT_FALSE(pointInSphere(SbVec3f(1, 0, 0), centre, 1.0f));
}

TEST(StrokeGeometry, PointSegmentDistanceUsesTheNearerEndOutsideTheSegment)
{
  EXPECT_NEAR(pointSegmentDistance(SbVec3f(0.3f, 0.4f, 0), kUnit), 0.4f, 1e-6f);
  EXPECT_NEAR(pointSegmentDistance(SbVec3f(2, 0, 0), kUnit), 1.0f, 1e-6f);
  EXPECT_NEAR(pointSegmentDistance(SbVec3f(-0.3f, 0.4f, 0), kUnit), 0.5f, 1e-6f);
  EXPECT_NEAR(pointSegmentDistance(SbVec3f(0, 1, 0), segment(SbVec3f(0, 0, 0), SbVec3f(0, 0, 0))),
              1.0f, 1e-6f);
}

TEST(StrokeGeometry, SlerpRunsOnTheUnitCircleAndIsFiniteEverywhere)
{
  const SbVec3f a(1, 0, 0), b(0, 1, 0);
  EXPECT_TRUE(slerpDirection(a, b, 0).equals(a, 1e-6f));
  EXPECT_TRUE(slerpDirection(a, b, 1).equals(b, 1e-6f));
  const SbVec3f half = slerpDirection(a, b, 0.5f);
  EXPECT_NEAR(half.length(), 1.0f, 1e-6f);
  EXPECT_NEAR(half[0], half[1], 1e-6f);
  EXPECT_TRUE(slerpDirection(a, a, 0.7f).equals(a, 0));
  // Opposite directions have no path between them: a, never NaN.
  EXPECT_TRUE(isFinite(slerpDirection(a, -a, 0.5f)));
  EXPECT_TRUE(alignTo(a, SbVec3f(-1, 0.1f, 0)).equals(SbVec3f(1, -0.1f, 0), 0));
  EXPECT_TRUE(alignTo(a, b).equals(b, 0));
  EXPECT_TRUE(normalized(SbVec3f(0, 0, 0)).equals(SbVec3f(0, 0, 0), 0));
}
