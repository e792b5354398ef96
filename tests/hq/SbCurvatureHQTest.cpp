#include "HqTestMeshes.h"

#include "support/MeshFixtures.h"

#include <Lumivar/hq/SbCurvatureHQ.h>
#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Computed {
  std::unique_ptr<WingedEdgeMesh> mesh;
  SbHeModelHQ model;
  SbCurvatureHQ curvature;
  const CurvatureInfoHQ &at(int id) const { return *curvature.records[size_t(id)]; }
};

std::unique_ptr<Computed> compute(const hqtest::Surface &surface)
{
  auto c = std::make_unique<Computed>();
  c->mesh = hqtest::toMesh(surface);
  c->model.build(*c->mesh);
  testing::internal::CaptureStdout(); // the progress line
  c->curvature.from(c->model);
  testing::internal::GetCapturedStdout();
  return c;
}

// |cos| of the angle between a direction and an axis (sign-free).
float alignment(const SbVec3f &direction, const SbVec3f &axis)
{
  return std::fabs(direction.dot(axis) / axis.length());
}

SbVec3f rotated(double angle, const SbVec3f &v)
{
  const float c = float(std::cos(angle)), s = float(std::sin(angle));
  return SbVec3f(c * v[0] - s * v[1], s * v[0] + c * v[1], v[2]);
}

} // namespace

// Exact principal curvatures of analytic surfaces, on meshes with a
// neighbour distance of about 0.01 to 0.03 (extent about 1).
TEST(SbCurvatureHQ, EllipsoidPoles)
{
  const double a = 1.0, b = 1.5, c = 0.8;
  // At the north pole the first ring neighbour lies on the x axis, a
  // principal direction: the square term of the direction equation
  // vanishes there, which must not make the pole degenerate.
  auto computed = compute(hqtest::ellipsoid(a, b, c, 48, 160));
  const int poles[] = {0, int(computed->model.vertices.size()) - 1};
  for (int pole : poles) {
    const CurvatureInfoHQ &info = computed->at(pole);
    ASSERT_FALSE(info.degenerate);
    EXPECT_NEAR(info.maxCurvature, c / (a * a), 0.01 * c / (a * a)) << pole;
    EXPECT_NEAR(info.minCurvature, c / (b * b), 0.01 * c / (b * b)) << pole;
    EXPECT_GT(alignment(info.maxDirection, SbVec3f(1, 0, 0)), 0.999f) << pole;
    EXPECT_GT(alignment(info.minDirection, SbVec3f(0, 1, 0)), 0.999f) << pole;
  }
}

TEST(SbCurvatureHQ, ParaboloidOrigin)
{
  // z = (x^2 + 3 y^2) / 2 facing down (away from the bowl): curvatures 1
  // and 3. Turned about z as well, so that no ring neighbour lies along a
  // principal direction.
  const double angles[] = {0.0, 0.5};
  for (double angle : angles) {
    const SbVec3f ex = rotated(angle, SbVec3f(1, 0, 0)), ey = rotated(angle, SbVec3f(0, 1, 0));
    auto computed = compute(hqtest::heightField(
        40, 0.2,
        [&](double x, double y) {
          const double u = x * ex[0] + y * ex[1], v = x * ey[0] + y * ey[1];
          return (u * u + 3 * v * v) / 2;
        },
        true));
    const CurvatureInfoHQ &info = computed->at(hqtest::centreIndex(40));
    ASSERT_FALSE(info.degenerate) << angle;
    EXPECT_NEAR(info.maxCurvature, 3.0, 0.01) << angle;
    EXPECT_NEAR(info.minCurvature, 1.0, 0.01) << angle;
    EXPECT_GT(alignment(info.maxDirection, ey), 0.999f) << angle;
    EXPECT_GT(alignment(info.minDirection, ex), 0.999f) << angle;
  }
}

TEST(SbCurvatureHQ, CylinderHasZeroAlongItsAxis)
{
  const double r = 0.5;
  auto computed = compute(hqtest::cylinder(r, 0.5, 128, 32));
  // Vertex 128 * 16 has its first neighbour along the axis (a principal
  // direction, the vanishing square term again); the others do not.
  for (int id : {128 * 16, 128 * 16 + 37, 128 * 10 + 100}) {
    const CurvatureInfoHQ &info = computed->at(id);
    ASSERT_FALSE(info.degenerate) << id;
    EXPECT_NEAR(info.maxCurvature, 1 / r, 0.01 / r) << id;
    EXPECT_NEAR(info.minCurvature, 0.0, 0.01) << id;
    EXPECT_GT(alignment(info.minDirection, SbVec3f(0, 0, 1)), 0.999f) << id;
    const SbVec3f p = computed->model.vertices[size_t(id)]->position;
    EXPECT_GT(alignment(info.maxDirection, SbVec3f(-p[1], p[0], 0)), 0.999f) << id;
  }
}

TEST(SbCurvatureHQ, SaddleAndOrdering)
{
  auto computed = compute(hqtest::heightField(20, 0.2, [](double x, double y) {
    return (x * x - y * y) / 2 + 0.3 * x * y;
  }));
  const CurvatureInfoHQ &centre = computed->at(hqtest::centreIndex(20));
  ASSERT_FALSE(centre.degenerate);
  EXPECT_GT(centre.maxCurvature, 0.0f);
  EXPECT_LT(centre.minCurvature, 0.0f);
  for (const CurvatureInfoHQ *info : computed->curvature.records) {
    if (info->degenerate)
      continue;
    EXPECT_GE(info->maxCurvature, info->minCurvature);
    EXPECT_NEAR(info->maxDirection.length(), 1.0f, 1e-5f);
    EXPECT_NEAR(info->minDirection.length(), 1.0f, 1e-5f);
  }
}

TEST(SbCurvatureHQ, FallbackFrames)
{
  struct Case {
    const char *name;
    hqtest::Surface surface;
    SbVec3f maxDirection, minDirection;
  };
  // A flat grid facing +z, and one in the plane x = 0 facing +x (whose
  // frame is built from the y axis instead).
  hqtest::Surface sideways = hqtest::heightField(4, 1.0, [](double, double) { return 0.0; });
  for (SbVec3f &p : sideways.points)
    p.setValue(0, p[0], p[1]);
  const Case cases[] = {
      {"flat", hqtest::heightField(4, 1.0, [](double, double) { return 0.0; }), {0, 1, 0},
       {-1, 0, 0}},
      {"sideways", sideways, {0, 0, 1}, {0, -1, 0}},
  };
  for (const Case &c : cases) {
    auto computed = compute(c.surface);
    const CurvatureInfoHQ &info = computed->at(hqtest::centreIndex(4));
    EXPECT_TRUE(info.degenerate) << c.name;
    EXPECT_EQ(info.maxCurvature, 0.0f) << c.name;
    EXPECT_EQ(info.minCurvature, 0.0f) << c.name;
    EXPECT_TRUE(info.maxDirection.equals(c.maxDirection, 1e-6f)) << c.name;
    EXPECT_TRUE(info.minDirection.equals(c.minDirection, 1e-6f)) << c.name;
  }
}

namespace {

// A fan of `count` triangles around a centre at the origin on the bump
// z = -(x^2 + 3 y^2) / 2 (curvatures 1 and 3), ring radius 0.02; open
// (a gap after the last triangle) or closed.
std::unique_ptr<SbHeModelHQ> bumpFan(int count, bool closed)
{
  auto model = std::make_unique<SbHeModelHQ>();
  model->addVertex(SbVec3f(0, 0, 0), 0);
  const int ring = closed ? count : count + 1;
  for (int i = 0; i < ring; ++i) {
    const double angle = 2 * M_PI * (i + 0.3) / (closed ? count : count + 1);
    const double x = 0.02 * std::cos(angle), y = 0.02 * std::sin(angle);
    model->addVertex(SbVec3f(float(x), float(y), float(-(x * x + 3 * y * y) / 2)), i + 1);
  }
  for (int i = 0; i < count; ++i)
    model->addTriangle(0, 1 + i, 1 + (i + 1) % ring, i);
  model->linkTwins();
  return model;
}

} // namespace

TEST(SbCurvatureHQ, SquareLeastSquaresAndLeastNormFits)
{
  struct Case {
    int triangles;
    bool closed;
    int samples;
    bool accurate; // enough samples to determine the patch
  };
  const Case cases[] = {
      {8, true, 8, true}, {6, true, 6, true}, {5, true, 5, true},
      {4, true, 4, false}, {3, true, 3, false},
      {2, false, 2, false}, // border vertex: ring length 3, two samples
  };
  for (const Case &c : cases) {
    auto model = bumpFan(c.triangles, c.closed);
    const SbHeModelHQ::Vertex &centre = *model->vertices[0];
    EXPECT_EQ(centre.ringLength(), c.closed ? c.samples : c.samples + 1) << c.triangles;
    CurvatureInfoHQ info;
    SbCurvatureHQ::estimateVertex(centre, info);
    EXPECT_TRUE(std::isfinite(info.maxCurvature) && std::isfinite(info.minCurvature));
    EXPECT_GE(info.maxCurvature, info.minCurvature) << c.triangles;
    if (c.accurate) {
      ASSERT_FALSE(info.degenerate) << c.triangles;
      EXPECT_NEAR(info.maxCurvature, 3.0, 0.05) << c.triangles;
      EXPECT_NEAR(info.minCurvature, 1.0, 0.05) << c.triangles;
      EXPECT_GT(alignment(info.maxDirection, SbVec3f(0, 1, 0)), 0.99f) << c.triangles;
    }
  }
}

TEST(SbCurvatureHQ, BrokenRingsFallBack)
{
  // A vertex without triangles, and one with a neighbour on top of it.
  SbHeModelHQ model;
  model.addVertex(SbVec3f(0, 0, 0), 0);
  model.addVertex(SbVec3f(1, 0, 0), 1);
  model.addVertex(SbVec3f(0, 1, 0), 2);
  model.addVertex(SbVec3f(-1, 0, 0.1f), 3);
  model.addVertex(SbVec3f(0, 0, 0), 4);
  model.addVertex(SbVec3f(5, 5, 5), 5);
  model.addTriangle(0, 1, 2, 0);
  model.addTriangle(0, 2, 3, 1);
  model.addTriangle(0, 3, 4, 2);
  model.addTriangle(0, 4, 1, 3);
  model.linkTwins();
  for (int id : {0, 5}) {
    CurvatureInfoHQ info;
    info.maxCurvature = 7;
    SbCurvatureHQ::estimateVertex(*model.vertices[size_t(id)], info);
    EXPECT_TRUE(info.degenerate) << id;
    EXPECT_EQ(info.maxCurvature, 0.0f) << id;
    EXPECT_EQ(info.minCurvature, 0.0f) << id;
  }
}

TEST(SbCurvatureHQ, StampsRecordsAndProgressLine)
{
  const int poolBefore = SbCurvatureHQ::infoPool.liveCount();
  auto mesh = lvtest::buildMesh({lvtest::icosphere(1)});
  SbHeModelHQ model;
  model.build(*mesh);
  {
    SbCurvatureHQ curvature;
    EXPECT_NE(curvature.modelStamp, model.stamp);
    EXPECT_NE(curvature.stamp, curvature.modelStamp);
    const int fresh = curvature.stamp;

    testing::internal::CaptureStdout();
    curvature.from(model);
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_EQ(line.rfind("SbCurvatureHQ::from: 0...26...50...76...100, ", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 3), "ms\n");

    EXPECT_EQ(curvature.records.size(), 42u);
    EXPECT_EQ(curvature.modelStamp, model.stamp);
    EXPECT_NE(curvature.stamp, fresh);
    EXPECT_EQ(SbCurvatureHQ::infoPool.liveCount(), poolBefore + 42);

    const int computedStamp = curvature.stamp;
    curvature.clear();
    EXPECT_TRUE(curvature.records.empty());
    EXPECT_NE(curvature.stamp, computedStamp);
    EXPECT_NE(curvature.modelStamp, model.stamp);
    const int cleared = curvature.stamp;
    curvature.clear();
    EXPECT_EQ(curvature.stamp, cleared);
    testing::internal::CaptureStdout();
    curvature.from(model);
    testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ(SbCurvatureHQ::infoPool.liveCount(), poolBefore);
}
