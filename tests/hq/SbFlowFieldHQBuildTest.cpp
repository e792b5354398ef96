// The direction field built from estimated curvature: principal directions
// on a cylinder, a smooth optimised field on a sphere (where every vertex
// is umbilic), the selection modes and the stamp checks.

#include "FlowFieldTesting.h"

#include <Lumivar/hq/SbCurvatureHQ.h>
#include <Lumivar/hq/SbFlowFieldHQ.h>
#include <Lumivar/hq/SbHeModelHQ.h>

#include "support/MeshFixtures.h"

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

using flowtest::fieldEnergy;
using flowtest::lineAngle;
using flowtest::setField;

namespace {

const float kDeg = float(M_PI / 180.0);

std::unique_ptr<SbHeModelHQ> icosphereModel(int levels)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(levels)});
  auto model = std::make_unique<SbHeModelHQ>();
  model->build(*mesh);
  return model;
}

SbVec3f scrambled(const SbHeModelHQ::Vertex &v)
{
  const float a = 1.3f * v.id + 0.4f;
  return SbVec3f(std::cos(a), std::sin(a), std::cos(2.1f * a));
}

} // namespace

TEST(SbFlowFieldHQBuild, FollowsThePrincipalDirectionsOfACylinder)
{
  const int around = 24, rings = 8;
  auto model = flowtest::makeCylinder(1.0f, 2.0f, around, rings);
  SbCurvatureHQ curvature;
  curvature.from(*model);
  SbFlowFieldHQ field;
  testing::internal::CaptureStdout();
  field.build(model.get(), &curvature);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(field.records.size(), model->vertices.size());
  ASSERT_EQ(field.modelStamp, model->stamp);
  // Convex everywhere (mean curvature > 0): the direction is the one of
  // the larger curvature, around the circle; the cross direction runs
  // along the axis. (The fit on the border rings is one-sided; they are
  // left out.)
  for (const SbHeModelHQ::Vertex *v : model->vertices) {
    const int ring = v->id / around;
    if (ring == 0 || ring == rings)
      continue;
    const SbVec3f &p = v->position;
    const SbVec3f circle(-p[1], p[0], 0);
    const FlowDirectionHQ &r = *field.records[v->id];
    EXPECT_LT(lineAngle(r.direction, circle), 5 * kDeg) << v->id;
    EXPECT_LT(lineAngle(r.crossDirection, SbVec3f(0, 0, 1)), 5 * kDeg) << v->id;
    // build turns the umbilic vertices, then inverts the flags: they end
    // fixed and all others free.
    EXPECT_EQ(r.fixed, curvature.records[v->id]->degenerate) << v->id;
  }
}

TEST(SbFlowFieldHQBuild, OptimisedSphereFieldIsSmoothButNotTrivial)
{
  auto model = icosphereModel(3);
  SbCurvatureHQ curvature;
  curvature.from(*model);
  const size_t n = model->vertices.size();

  SbFlowFieldHQ relaxed, optimised;
  setField(relaxed, *model, scrambled);
  setField(optimised, *model, scrambled);
  const double start = fieldEnergy(*model, relaxed);
  relaxed.relax(model.get());
  testing::internal::CaptureStdout();
  optimised.optimize(model.get(), 0.0f);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("l-bfgs-b failed"), std::string::npos) << out;
  const double afterRelax = fieldEnergy(*model, relaxed);
  const double afterOptimize = fieldEnergy(*model, optimised);
  EXPECT_LT(afterRelax, start);
  EXPECT_LT(afterOptimize, afterRelax * 0.5);
  // A line field on a sphere has singular points: some edges keep a large
  // angle, so the energy cannot vanish; one in twenty edges is a generous
  // upper bound for where they are.
  const double edges = 3.0 * (n - 2);
  EXPECT_GT(afterOptimize, 5.0);
  EXPECT_LT(afterOptimize, 0.05 * edges);
  for (const SbHeModelHQ::Vertex *v : model->vertices) {
    const SbVec3f &d = optimised.records[v->id]->direction;
    ASSERT_NEAR(d.length(), 1.0f, 1e-4f);
    ASSERT_NEAR(d.dot(v->normal), 0.0f, 1e-4f);
  }
  std::printf("sphere: %zu vertices, energy %.1f -> relax %.1f, optimize %.1f (%i iterations)\n",
              n, start, afterRelax, afterOptimize, optimised.lastIterations());
}

TEST(SbFlowFieldHQBuild, IgnoresCurvatureOfAnotherModel)
{
  auto model = icosphereModel(1);
  auto other = icosphereModel(1);
  SbCurvatureHQ curvature;
  curvature.from(*other);
  SbFlowFieldHQ field;
  const int stamp = field.stamp;
  field.build(model.get(), &curvature);
  field.build(model.get(), nullptr);
  field.build(nullptr, &curvature);
  EXPECT_TRUE(field.records.empty());
  EXPECT_EQ(field.stamp, stamp);

  // Built for one model, the field ignores selections with the other's
  // curvature.
  SbCurvatureHQ own;
  own.from(*model);
  testing::internal::CaptureStdout();
  field.build(model.get(), &own);
  testing::internal::GetCapturedStdout();
  std::vector<bool> flags;
  for (const FlowDirectionHQ *r : field.records)
    flags.push_back(r->fixed);
  field.select(model.get(), &curvature, SbFlowFieldHQ::SM_INVERSE, 0, 0);
  field.select(other.get(), &curvature, SbFlowFieldHQ::SM_INVERSE, 0, 0);
  for (size_t i = 0; i < flags.size(); ++i)
    EXPECT_EQ(field.records[i]->fixed, flags[i]);
}

TEST(SbFlowFieldHQBuild, SelectionModes)
{
  // A curved sheet with one vertex that no triangle uses.
  const int g = 8;
  std::vector<SbVec3f> points;
  std::vector<std::array<int, 3>> triangles;
  for (int j = 0; j <= g; ++j)
    for (int i = 0; i <= g; ++i)
      points.emplace_back(i * 0.125f, j * 0.125f, 0.2f * std::sin(i * 0.3f) * std::sin(j * 0.2f));
  for (int j = 0; j < g; ++j)
    for (int i = 0; i < g; ++i) {
      const int a = j * (g + 1) + i;
      triangles.push_back({a, a + 1, a + g + 2});
      triangles.push_back({a, a + g + 2, a + g + 1});
    }
  points.emplace_back(3, 3, 3);
  auto model = flowtest::makeModel(points, triangles);
  const int isolated = int(points.size()) - 1;
  SbCurvatureHQ curvature;
  curvature.from(*model);
  SbFlowFieldHQ field;
  testing::internal::CaptureStdout();
  field.build(model.get(), &curvature);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(field.records.size(), points.size());
  // A field aligned everywhere but twisted at one interior vertex.
  const int twisted = 4 * (g + 1) + 4;
  setField(field, *model, [&](const SbHeModelHQ::Vertex &v) {
    return v.id == twisted ? SbVec3f(0, 1, 0) : SbVec3f(1, 0, 0);
  });
  field.records[isolated]->direction = SbVec3f(1, 0, 0);

  auto fixedCount = [&] {
    int count = 0;
    for (const FlowDirectionHQ *r : field.records)
      count += r->fixed;
    return count;
  };

  field.select(model.get(), &curvature, SbFlowFieldHQ::SM_INVERSE, 0, 0);
  EXPECT_EQ(fixedCount(), int(points.size()));
  field.select(model.get(), &curvature, SbFlowFieldHQ::SM_INVERSE, 0, 0);
  EXPECT_EQ(fixedCount(), 0);

  // Ring tension: high only at the twisted vertex and its neighbours (the
  // sheet's bending leaves a little everywhere).
  field.select(model.get(), &curvature, SbFlowFieldHQ::SM_TENSION_N, 0.5f, 0);
  EXPECT_FALSE(field.records[twisted]->fixed);
  EXPECT_TRUE(field.records[0]->fixed);
  EXPECT_LT(field.records[0]->weight, 0.05f);
  EXPECT_GT(field.records[twisted]->weight, 1.0f);

  // Tension within a sphere: the vertex without triangles gets the
  // "nothing measured" weight, which must not make every other vertex
  // fixed.
  testing::internal::CaptureStdout();
  field.select(model.get(), &curvature, SbFlowFieldHQ::SM_TENSION_GEO, 0.5f, 0.05f);
  const std::string progress = testing::internal::GetCapturedStdout();
  EXPECT_EQ(progress.rfind("SbFlowFieldHQ::select: 0", 0), 0u) << progress;
  EXPECT_EQ(field.records[isolated]->weight, FLT_MAX);
  EXPECT_FALSE(field.records[twisted]->fixed);
  EXPECT_TRUE(field.records[0]->fixed);
  EXPECT_GT(field.records[twisted]->weight, field.records[0]->weight);

  // Shape index: 1 on umbilic vertices, 2 |0.5 - |s|| elsewhere.
  field.select(model.get(), &curvature, SbFlowFieldHQ::SM_SHAPE_IDX, 0.0f, 0);
  EXPECT_EQ(fixedCount(), 0);
  for (size_t i = 0; i < points.size(); ++i) {
    const CurvatureInfoHQ &c = *curvature.records[i];
    const double s = std::atan2(c.maxCurvature + c.minCurvature, c.maxCurvature - c.minCurvature) *
                     2.0 / M_PI;
    const float expected = c.degenerate ? 1.0f : float(2.0 * std::fabs(0.5 - std::fabs(s)));
    EXPECT_NEAR(field.records[i]->weight, expected, 1e-5f) << i;
  }

  // Unknown modes change nothing.
  const int before = fixedCount();
  field.select(model.get(), &curvature, 7, 0.5f, 0.1f);
  EXPECT_EQ(fixedCount(), before);
}

TEST(SbFlowFieldHQBuild, OptimiserEndsWithinItsLimitOnEverySampleModel)
{
  for (const lvmodels::Model &sample : lvmodels::sampleModels()) {
    SCOPED_TRACE(sample.name);
    std::vector<lvtest::StripSet> parts;
    for (const lvmodels::Part &part : sample.parts)
      parts.push_back(lvtest::stripsOf(part));
    auto mesh = lvtest::buildMesh(parts);
    SbHeModelHQ model;
    model.build(*mesh);
    SbCurvatureHQ curvature;
    testing::internal::CaptureStdout();
    curvature.from(model);
    SbFlowFieldHQ field;
    field.build(&model, &curvature);
    const int afterBuild = field.lastIterations();
    field.select(&model, &curvature, SbFlowFieldHQ::SM_ALL, 0, 0);
    const double before = fieldEnergy(model, field);
    field.optimize(&model, 0.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_LE(afterBuild, SbFlowFieldHQ::MAX_OPTIMIZE_ITERATIONS);
    EXPECT_GT(field.lastIterations(), 0);
    EXPECT_LE(field.lastIterations(), SbFlowFieldHQ::MAX_OPTIMIZE_ITERATIONS);
    EXPECT_EQ(out.find("stopped after"), std::string::npos) << out;
    EXPECT_LE(fieldEnergy(model, field), before);
    for (const FlowDirectionHQ *r : field.records)
      ASSERT_TRUE(std::isfinite(r->direction[0]) && std::isfinite(r->direction[1]) &&
                  std::isfinite(r->direction[2]));
  }
}
