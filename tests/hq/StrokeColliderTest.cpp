// The stroke collider on a flat grid: where segments are filed, joints,
// ownership, and the nearest-line distances behind the tapers.

#include "StreamlineFixtures.h"

#include <Lumivar/hq/HqPools.h>
#include <Lumivar/hq/StrokeCollider.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using lvtest::buildModel;
using lvtest::flatSquare;

namespace {

// A unit square of 10 x 10 quads (triangles 0.1 wide), separation 0.05.
class StrokeColliderTest : public ::testing::Test {
protected:
  void SetUp() override { model = buildModel(flatSquare(10, 1.0f)); }

  // The triangle containing p (z = 0), by brute force.
  const SbHeModelHQ::Triangle *triangleAt(const SbVec3f &p) const
  {
    for (const SbHeModelHQ::Triangle *T : model->triangles) {
      float u, v;
      T->barycentric(p, u, v);
      if (u >= -1e-6f && v >= -1e-6f && u + v <= 1 + 1e-6f)
        return T;
    }
    return nullptr;
  }

  std::unique_ptr<SbHeModelHQ> model;
  const float s = 0.05f;
};

SbVec3f corner(const SbHeModelHQ::Triangle *T, int k)
{
  return T->corners[k]->position;
}

} // namespace

TEST_F(StrokeColliderTest, PointQueriesFindASegmentExactlyWhereItsCapsuleReaches)
{
  StrokeCollider collider(s);
  const SbVec3f a(0.32f, 0.41f, 0), b(0.58f, 0.47f, 0);
  collider.addSegment(nullptr, triangleAt(a), a, b, 0, nullptr);
  ASSERT_EQ(collider.segmentCount(), 1u);
  const StrokeSegmentHQ *segment = collider.segments()[0];
  // Sample every triangle densely: the collider answers as the capsule
  // test on the segment itself does, everywhere on the square.
  int reached = 0;
  for (const SbHeModelHQ::Triangle *T : model->triangles) {
    for (int i = 0; i <= 8; ++i) {
      for (int j = 0; i + j <= 8; ++j) {
        const SbVec3f p = corner(T, 0) + (corner(T, 1) - corner(T, 0)) * (i / 8.0f) +
                          (corner(T, 2) - corner(T, 0)) * (j / 8.0f);
        const bool near = collider.segmentNear(p, *segment);
        reached += near;
        EXPECT_EQ(collider.anySegmentNear(T, p), near)
            << "triangle " << T->id << " at " << p[0] << " " << p[1];
      }
    }
  }
  EXPECT_GT(reached, 20);
  EXPECT_TRUE(collider.anySegmentNear(triangleAt(SbVec3f(0.45f, 0.48f, 0)),
                                      SbVec3f(0.45f, 0.48f, 0)));
  EXPECT_FALSE(collider.anySegmentNear(triangleAt(SbVec3f(0.45f, 0.55f, 0)),
                                       SbVec3f(0.45f, 0.55f, 0)));
  EXPECT_FALSE(collider.anySegmentNear(nullptr, SbVec3f(0.45f, 0.48f, 0)));
}

TEST_F(StrokeColliderTest, JointsOnlyAtBendsAndBadSegmentsAreRefused)
{
  const SbHeModelHQ::Triangle *T = triangleAt(SbVec3f(0.5f, 0.5f, 0));
  const SbVec3f a(0.5f, 0.5f, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char *what;
    SbVec3f b, before;
    bool withBefore;
    size_t segments;
  } cases[] = {
      {"no point before", {0.55f, 0.5f, 0}, {}, false, 1},
      {"collinear", {0.55f, 0.5f, 0}, {0.45f, 0.5f, 0}, true, 1},
      {"within |u.w| > 0.999", {0.55f, 0.5f, 0}, {0.45f, 0.5022f, 0}, true, 1},
      {"right angle", {0.55f, 0.5f, 0}, {0.5f, 0.45f, 0}, true, 2},
      {"NaN end", {nan, 0.5f, 0}, {}, false, 0},
      {"infinite end", {0.5f, inf, 0}, {}, false, 0},
      {"NaN before: no joint", {0.55f, 0.5f, 0}, {nan, 0, 0}, true, 1},
      {"shorter than 1e-3", {0.5005f, 0.5f, 0}, {}, false, 0},
  };
  for (const Case &c : cases) {
    StrokeCollider collider(s);
    collider.addSegment(T, T, a, c.b, 3, c.withBefore ? &c.before : nullptr);
    EXPECT_EQ(collider.segmentCount(), c.segments) << c.what;
  }

  // The joint of a right angle lies across the bend at a, on the outer side
  // of the corner, and fills the capsules' gap there.
  StrokeCollider collider(s);
  const SbVec3f before(0.5f, 0.45f, 0), b(0.55f, 0.5f, 0);
  collider.addSegment(T, T, a, b, 3, &before);
  const StrokeSegmentHQ *joint = collider.segments()[1];
  EXPECT_EQ(joint->line, 3);
  EXPECT_TRUE(((joint->start + joint->end) * 0.5f).equals(a, 1e-6f));
  EXPECT_NEAR(joint->length, (joint->end - joint->start).length(), 1e-6f);
  const SbVec3f outer = a + strokegeom::normalized(SbVec3f(-1, 1, 0)) * (s * 0.99f);
  EXPECT_TRUE(collider.segmentNear(outer, *joint));
  EXPECT_FALSE(collider.segmentNear(outer, *collider.segments()[0]));
}

TEST_F(StrokeColliderTest, SegmentsAreCountedAndMoveWithTheirCells)
{
  Pool &pool = StrokeCollider::segPool;
  const int live = pool.liveCount();
  const SbHeModelHQ::Triangle *T = triangleAt(SbVec3f(0.3f, 0.3f, 0));
  // Points near one of the two segments, near both, and near neither.
  const SbVec3f probes[] = {{0.35f, 0.33f, 0}, {0.4f, 0.28f, 0}, {0.45f, 0.36f, 0},
                            {0.3f, 0.4f, 0},   {0.6f, 0.3f, 0},  {0.1f, 0.1f, 0}};
  {
    StrokeCollider all(s), line(s);
    line.addSegment(T, T, SbVec3f(0.3f, 0.3f, 0), SbVec3f(0.4f, 0.3f, 0), 0, nullptr);
    line.addSegment(T, T, SbVec3f(0.4f, 0.3f, 0), SbVec3f(0.5f, 0.35f, 0), 0, nullptr);
    EXPECT_EQ(pool.liveCount(), live + 2);
    std::vector<bool> near;
    for (const SbVec3f &p : probes)
      near.push_back(line.anySegmentNear(triangleAt(p), p));
    EXPECT_EQ(std::count(near.begin(), near.end(), true), 3);
    line.moveInto(all);
    EXPECT_EQ(line.segmentCount(), 0u);
    EXPECT_EQ(all.segmentCount(), 2u);
    for (size_t i = 0; i < near.size(); ++i) {
      EXPECT_EQ(all.anySegmentNear(triangleAt(probes[i]), probes[i]), near[i]) << i;
      EXPECT_FALSE(line.anySegmentNear(triangleAt(probes[i]), probes[i])) << i;
    }
    EXPECT_EQ(pool.liveCount(), live + 2);
    all.clear();
    EXPECT_EQ(pool.liveCount(), live);
    for (const SbVec3f &p : probes)
      EXPECT_FALSE(all.anySegmentNear(triangleAt(p), p));
    all.addSegment(T, T, SbVec3f(0.3f, 0.3f, 0), SbVec3f(0.4f, 0.3f, 0), 0, nullptr);
  }
  EXPECT_EQ(pool.liveCount(), live); // the destructor frees the rest
}

TEST_F(StrokeColliderTest, NearestLineDistancesOfTheThreeTaperMethods)
{
  // Line 0 runs along x at y = 0.5; the query point lies d above it.
  StrokeCollider collider(s);
  const SbVec3f a(0.2f, 0.5f, 0), b(0.8f, 0.5f, 0);
  collider.addSegment(nullptr, triangleAt(a), a, b, 0, nullptr);
  const float R = 0.2f;
  const SbVec3f along(1, 0, 0), across(0, 1, 0);
  for (float d : {0.03f, 0.07f, 0.15f, 0.25f}) {
    const SbVec3f P(0.5f, 0.5f + d, 0);
    const SbHeModelHQ::Triangle *T = triangleAt(P);
    const float expected = std::min(d, R);
    EXPECT_NEAR(collider.nearestDistanceSphere(T, P, R, 1), expected, 1e-5f) << d;
    EXPECT_NEAR(collider.nearestDistancePlane(T, P, along, R, 1), expected, 1e-5f) << d;
    // Running towards the line, the line lies beside the plane: not counted.
    EXPECT_NEAR(collider.nearestDistancePlane(T, P, across, R, 1), R, 1e-6f) << d;
    // Only lines numbered below the query's count.
    EXPECT_NEAR(collider.nearestDistanceSphere(T, P, R, 0), R, 1e-6f) << d;
    EXPECT_NEAR(collider.nearestDistancePlane(T, P, along, R, 0), R, 1e-6f) << d;
    // A neighbour on one side only: the mean of d and the radius, for any
    // other line number, also higher ones.
    EXPECT_NEAR(collider.nearestDistancePlaneAvg(T, P, along, R, 7), (expected + R) * 0.5f, 1e-5f);
    EXPECT_NEAR(collider.nearestDistancePlaneAvg(T, P, along, R, 0), R, 1e-6f);
  }
  // Neighbours on both sides: the mean of the two.
  const SbVec3f c(0.2f, 0.62f, 0), e(0.8f, 0.62f, 0);
  collider.addSegment(nullptr, triangleAt(c), c, e, 1, nullptr);
  const SbVec3f P(0.5f, 0.54f, 0);
  EXPECT_NEAR(collider.nearestDistancePlaneAvg(triangleAt(P), P, along, 0.2f, 5), 0.06f, 1e-5f);
  EXPECT_NEAR(collider.nearestDistanceSphere(triangleAt(P), P, 0.2f, 5), 0.04f, 1e-5f);
}

TEST_F(StrokeColliderTest, RayAndNearestQueriesMatchEverySegmentByBruteForce)
{
  // Segments of several lines, long and short, scattered over the square;
  // the grid must answer as a search over all of them does.
  StrokeCollider collider(s);
  unsigned state = 7u;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return float((state >> 8) & 0xffff) / 65535.0f;
  };
  for (int k = 0; k < 60; ++k) {
    const SbVec3f a(next(), next(), 0);
    const float length = k % 10 == 0 ? 0.6f : 0.02f + 0.1f * next();
    const float angle = 6.2831853f * next();
    SbVec3f b = a + SbVec3f(std::cos(angle), std::sin(angle), 0) * length;
    b = SbVec3f(std::clamp(b[0], 0.0f, 1.0f), std::clamp(b[1], 0.0f, 1.0f), 0);
    collider.addSegment(nullptr, triangleAt(a), a, b, k % 6, nullptr);
  }
  ASSERT_GT(collider.segmentCount(), 50u);
  int hits = 0;
  for (int k = 0; k < 300; ++k) {
    const SbVec3f P(next(), next(), 0);
    const SbHeModelHQ::Triangle *T = triangleAt(P);
    const float angle = 6.2831853f * next();
    const SbVec3f D(std::cos(angle), std::sin(angle), 0);
    const float l = k % 3 == 0 ? 0.8f : 0.05f;
    float expected = l;
    for (const StrokeSegmentHQ *segment : collider.segments()) {
      float distance;
      SbVec3f normal;
      if (collider.rayHit(P, D, *segment, distance, normal) && distance < expected)
        expected = distance;
    }
    float found = l;
    EXPECT_EQ(collider.firstHit(T, P, D, found), expected < l) << k;
    EXPECT_EQ(found, expected) << k;
    hits += expected < l;

    const float R = 0.08f;
    float nearest = R;
    for (const StrokeSegmentHQ *segment : collider.segments()) {
      if (segment->line < 4)
        nearest = std::min(nearest, strokegeom::pointSegmentDistance(P, *segment));
    }
    EXPECT_EQ(collider.nearestDistanceSphere(T, P, R, 4), nearest) << k;
  }
  EXPECT_GT(hits, 50);
  EXPECT_LT(hits, 290);
}

TEST(StrokeColliderParts, OtherPartsAndTheFarSideOfAThinWallDoNotCount)
{
  // A unit square facing up with a triangle 0.01 above it: a separate
  // part facing up, or folded back over the square's edge 0-1 (the far
  // side of a thin wall, facing down). Neither counts for a segment below.
  const float s = 0.05f;
  struct Case {
    const char *what;
    bool joined;
  } cases[] = {{"separate part above", false}, {"far side of a wall", true}};
  for (const Case &c : cases) {
    lvtest::TriangleSoup soup;
    soup.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0.01f}, {1, 0, 0.01f},
                   {0.5f, 1.0f, 0.01f}};
    soup.triangles = {{0, 1, 2}, {0, 2, 3}};
    soup.triangles.push_back(c.joined ? std::array<int, 3>{1, 0, 6} : std::array<int, 3>{4, 5, 6});
    auto model = buildModel(soup);
    ASSERT_EQ(model->triangles.size(), 3u);
    const SbHeModelHQ::Triangle *lower = model->triangles[0];
    const SbHeModelHQ::Triangle *upper = model->triangles[2];
    StrokeCollider collider(s);
    collider.addSegment(nullptr, lower, SbVec3f(0.3f, 0.2f, 0), SbVec3f(0.7f, 0.2f, 0), 0,
                        nullptr);
    const SbVec3f above(0.5f, 0.25f, 0.01f);
    EXPECT_TRUE(collider.anySegmentNear(lower, SbVec3f(0.5f, 0.25f, 0))) << c.what;
    EXPECT_FALSE(collider.anySegmentNear(upper, above)) << c.what;
    float l = 1.0f;
    EXPECT_FALSE(collider.firstHit(upper, SbVec3f(0.5f, 0.9f, 0.01f), SbVec3f(0, -1, 0), l))
        << c.what;
    // The same point and ray on the square itself meet the segment.
    EXPECT_TRUE(collider.firstHit(lower, SbVec3f(0.5f, 0.9f, 0), SbVec3f(0, -1, 0), l)) << c.what;
  }
}
