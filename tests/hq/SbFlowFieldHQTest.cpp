// The direction field's edits on hand-set fields: frames and helpers,
// rotate, relax, unify, optimize (with the minimiser's workspace at a few
// hundred variables), the tolerance step and the weighting selections.

#include "FlowFieldTesting.h"

#include <Lumivar/hq/SbFlowFieldHQ.h>
#include <Lumivar/hq/SbHeModelHQ.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

using flowtest::fieldEnergy;
using flowtest::lineAngle;
using flowtest::makeGrid;
using flowtest::setField;

namespace {

// Converts the degree arguments given to rotate into radians, so they can be compared with angles
// from atan2 and lineAngle.
const float kDeg = float(M_PI / 180.0);

// On a flat grid +x lies in every tangent plane, so this gives a field with nothing to align and
// nothing to turn.
SbVec3f alongX(const SbHeModelHQ::Vertex &) { return SbVec3f(1, 0, 0); }

// A direction that varies over the grid, far from any alignment.
SbVec3f scrambled(const SbHeModelHQ::Vertex &v)
{
  // Consecutive ids differ by 1.3 radians, which is well away from any multiple of a quarter turn,
  // so neighbouring directions disagree. z is 0, so each direction lies in the xy plane.
  const float a = 1.3f * v.id + 0.4f;
  return SbVec3f(std::cos(a), std::sin(a), 0);
}

bool onBorder(const SbHeModelHQ::Vertex &v, int n)
{
  // Treats ids as row-major over (n+1) by (n+1) vertices. For example, with n = 6, id 13 gives i =
  // 6 and j = 1, which is a border vertex.
  const int i = v.id % (n + 1), j = v.id / (n + 1);
  return i == 0 || j == 0 || i == n || j == n;
}

std::vector<SbVec3f> directions(const SbFlowFieldHQ &field)
{
  // Copies the directions in record order, so later checks compare against the state before an
  // edit, not a live view.
  std::vector<SbVec3f> out;
  for (const FlowDirectionHQ *record : field.records)
    out.push_back(record->direction);
  return out;
}

} // namespace

TEST(SbFlowFieldHQHelpers, SegmentSphereFraction)
{
  // Worked cases on a unit segment: a sphere of radius 0.5 about a covers [0, 0.5], giving 0.5.
  // Radius 0.25 about the midpoint covers [0.25, 0.75], giving 0.5. A centre 0.3 off the axis
  // leaves a half chord of sqrt(0.25 - 0.09) = 0.4, giving 0.8.
  struct Case {
    SbVec3f a, b, c;
    float r2, expected;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}, 1.0f, 1.0f},      // both ends inside
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0.25f, 0.5f},        // sphere about a
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, 0.25f, 0.5f},        // sphere about b
      {{0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}, 0.0625f, 0.5f},   // inner part
      {{0, 0, 0}, {1, 0, 0}, {0.5f, 0.3f, 0}, 0.25f, 0.8f},  // chord off the axis
      {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, 0.25f, 0.0f},     // passes beside
      {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, 0.25f, 0.0f},        // beyond b
      {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, 0.25f, 0.0f},       // behind a
      {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0.25f, 0.0f},        // no length, outside
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0.0f, 0.0f},         // radius 0
  };
  // The message prints the centre's x and y and r2, which tell the cases apart.
  for (const Case &c : cases)
    EXPECT_NEAR(SbFlowFieldHQ::segmentSphereFraction(c.a, c.b, c.c, c.r2), c.expected, 1e-5f)
        << c.c[0] << " " << c.c[1] << " r2 " << c.r2;
}

TEST(SbFlowFieldHQHelpers, ReduceHalfTurn)
{
  const float pi = float(M_PI);
  struct Case {
    float in, out;
  } cases[] = {{0, 0}, {1, 1}, {2, 2 - pi}, {-2, -2 + pi}, {3.2f, 3.2f - pi},
               {-4, -4 + pi}, {7, 7 - 2 * pi}, {1e6f, std::remainder(1e6f, pi)}};
  for (const Case &c : cases) {
    const float r = SbFlowFieldHQ::reduceHalfTurn(c.in);
    EXPECT_NEAR(r, c.out, 1e-4f) << c.in;
    // The 1e-6 slack lets a result of exactly ±pi/2 pass after float rounding.
    EXPECT_LE(std::fabs(r), pi / 2 + 1e-6f) << c.in;
  }
  // Neither NaN nor infinity has a remainder, and both must come out as 0 rather than propagate.
  EXPECT_EQ(SbFlowFieldHQ::reduceHalfTurn(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(SbFlowFieldHQ::reduceHalfTurn(std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(SbFlowFieldHQHelpers, FramesAndRotation)
{
  // Turning by +a about the normal (right-hand rule) lowers the frame angle
  // by a; the frame is the same seen from both ends of a flat edge.
  auto grid = makeGrid(1);
  const SbHeModelHQ::Vertex &v0 = *grid->vertices[0], &v1 = *grid->vertices[1];
  const SbVec3f z(0, 0, 1);
  // Rotating +x by 0.5 radians about +z gives (cos 0.5, sin 0.5, 0) ≈ (0.878, 0.479, 0).
  const SbVec3f turned = SbFlowFieldHQ::rotateAboutAxis(SbVec3f(1, 0, 0), z, 0.5f);
  EXPECT_NEAR(turned[0], std::cos(0.5f), 1e-6f);
  EXPECT_NEAR(turned[1], std::sin(0.5f), 1e-6f);
  EXPECT_NEAR(SbFlowFieldHQ::frameAngle(v0, v1, SbVec3f(1, 0, 0)), 0.0f, 1e-6f);
  EXPECT_NEAR(SbFlowFieldHQ::frameAngle(v0, v1, turned), -0.5f, 1e-6f);
  // The vertices are passed in swapped order, yet the result is the same -0.5.
  EXPECT_NEAR(SbFlowFieldHQ::frameAngle(v1, v0, turned), -0.5f, 1e-6f);
}

// For each angle, every free direction must turn by exactly that signed angle about its own vertex
// normal. It must also stay unit length and tangent, and its crossDirection must equal direction ×
// normal. Fixed records keep their exact bits, and the stamp must change.
TEST(SbFlowFieldHQ, RotateTurnsFreeDirectionsInTheirTangentPlanes)
{
  // A curved sheet, so that normals differ from vertex to vertex.
  auto model = makeGrid(5, [](float x, float y) { return 0.3f * std::sin(x) * std::cos(0.7f * y); });
  for (float degrees : {90.0f, 30.0f, -45.0f}) {
    SCOPED_TRACE(degrees);
    SbFlowFieldHQ field;
    // Every id divisible by 4 is fixed; the others are free.
    setField(field, *model, scrambled, [](const SbHeModelHQ::Vertex &v) { return v.id % 4 == 0; });
    const std::vector<SbVec3f> before = directions(field);
    const int stamp = field.stamp;
    field.rotate(model.get(), degrees);
    EXPECT_NE(field.stamp, stamp);
    for (size_t i = 0; i < before.size(); ++i) {
      const FlowDirectionHQ &r = *field.records[i];
      const SbVec3f &n = model->vertices[i]->normal;
      if (r.fixed) {
        EXPECT_EQ(r.direction, before[i]) << i;
        continue;
      }
      // Measures the turn about n: atan2 of (before × after)·n against before·after. A positive
      // result is counter-clockwise seen from the normal's tip.
      const float signedAngle =
          std::atan2(before[i].cross(r.direction).dot(n), before[i].dot(r.direction));
      EXPECT_NEAR(signedAngle, degrees * kDeg, 1e-4f) << i;
      EXPECT_NEAR(r.direction.dot(n), 0.0f, 1e-5f) << i;
      EXPECT_NEAR(r.direction.length(), 1.0f, 1e-5f) << i;
      const SbVec3f cross = r.direction.cross(n);
      EXPECT_NEAR((r.crossDirection - cross).length(), 0.0f, 1e-6f) << i;
    }
  }
}

TEST(SbFlowFieldHQ, RotateIgnoresTinyAndNonFiniteAnglesAndOtherModels)
{
  auto model = makeGrid(3);
  auto other = makeGrid(3);
  SbFlowFieldHQ field;
  setField(field, *model, scrambled);
  const std::vector<SbVec3f> before = directions(field);
  const int stamp = field.stamp;
  // 5e-7 degrees counts as too small to act on, and the NaN and infinity cases must not spread NaN
  // into the directions.
  for (float degrees : {5e-7f, -5e-7f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity()})
    field.rotate(model.get(), degrees);
  // A separately built grid of the same size is still refused, so matching shape is not enough to
  // be accepted.
  field.rotate(other.get(), 90.0f);
  field.rotate(nullptr, 90.0f);
  EXPECT_EQ(directions(field), before);
  // Because every call here is refused, the stamp stays the same as well.
  EXPECT_EQ(field.stamp, stamp);
}

TEST(SbFlowFieldHQ, ZeroNormalKeepsItsDirection)
{
  // A vertex without triangles has no normal: turning it would only shrink
  // its direction.
  auto model = flowtest::makeModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{{0, 1, 2}}});
  SbFlowFieldHQ field;
  setField(field, *model, alongX);
  field.records[3]->direction = SbVec3f(0, 1, 0);
  field.rotate(model.get(), 90.0f);
  EXPECT_EQ(field.records[3]->direction, SbVec3f(0, 1, 0));
  // Vertex 0's +x, turned 90 degrees about +z, becomes +y.
  EXPECT_NEAR(field.records[0]->direction[1], 1.0f, 1e-6f);
  field.relax(model.get());
  // Relax and optimize must also leave the normal-less vertex alone.
  field.optimize(model.get(), 0.5f);
  EXPECT_EQ(field.records[3]->direction, SbVec3f(0, 1, 0));
}

TEST(SbFlowFieldHQ, RelaxTurnsAFreeDirectionTowardsItsNeighbours)
{
  // makeGrid(4) has 5 by 5 vertices, so id 12 is the middle one and has a full ring of fixed
  // neighbours along +x.
  auto model = makeGrid(4);
  const int centre = 12;
  SbFlowFieldHQ field;
  setField(field, *model,
           [&](const SbHeModelHQ::Vertex &v) {
             return v.id == centre ? SbVec3f(std::cos(40 * kDeg), std::sin(40 * kDeg), 0)
                                   : SbVec3f(1, 0, 0);
           },
           [&](const SbHeModelHQ::Vertex &v) { return v.id != centre; });
  const int stamp = field.stamp;
  field.relax(model.get());
  EXPECT_NE(field.stamp, stamp);
  // The free centre, starting 40 degrees off, must end within 1e-3 radians of its neighbours'
  // line.
  EXPECT_LT(lineAngle(field.records[centre]->direction, SbVec3f(1, 0, 0)), 1e-3f);

  // Nothing free: nothing changes.
  field.records[centre]->fixed = true;
  const std::vector<SbVec3f> before = directions(field);
  const int stamp2 = field.stamp;
  field.relax(model.get());
  EXPECT_EQ(directions(field), before);
  // The stamp moves only when relax had something to change.
  EXPECT_EQ(field.stamp, stamp2);
}

TEST(SbFlowFieldHQ, UnifyFlipsAQuarterTurnWhereItFitsBetter)
{
  auto model = makeGrid(4);
  SbFlowFieldHQ field;
  // Vertex 12 lies across its neighbours, vertex 6 along them; both free.
  setField(field, *model,
           [](const SbHeModelHQ::Vertex &v) {
             return v.id == 12 ? SbVec3f(0, 1, 0) : SbVec3f(1, 0, 0);
           },
           [](const SbHeModelHQ::Vertex &v) { return v.id != 12 && v.id != 6; });
  // Saved so the exchange can be checked exactly: after unify, vertex 12's direction and
  // crossDirection have swapped.
  const SbVec3f cross12 = field.records[12]->crossDirection;
  const int stamp = field.stamp;
  field.unify(model.get());
  EXPECT_NE(field.stamp, stamp);
  EXPECT_EQ(field.records[12]->direction, cross12);
  EXPECT_EQ(field.records[12]->crossDirection, SbVec3f(0, 1, 0));
  // Vertex 6 already lies along its neighbours, so it must not be flipped.
  EXPECT_LT(lineAngle(field.records[6]->direction, SbVec3f(1, 0, 0)), 1e-6f);
  // Unifying again finds nothing to flip.
  const int stamp2 = field.stamp;
  field.unify(model.get());
  // The stamp changes only when unify actually flips a vertex.
  EXPECT_EQ(field.stamp, stamp2);
}

TEST(SbFlowFieldHQ, OptimizeAlignsFreeDirectionsWithTheFixedBorder)
{
  const int n = 6;
  // n = 6 gives 49 vertices: 24 border vertices are fixed along +x and 25 interior ones start
  // scrambled. The 0.05xy bump makes the normals differ slightly.
  auto model = makeGrid(n, [](float x, float y) { return 0.05f * x * y; });
  SbFlowFieldHQ field;
  setField(field, *model,
           [&](const SbHeModelHQ::Vertex &v) { return onBorder(v, n) ? SbVec3f(1, 0, 0) : scrambled(v); },
           [&](const SbHeModelHQ::Vertex &v) { return onBorder(v, n); });
  const double before = fieldEnergy(*model, field);
  testing::internal::CaptureStdout();
  field.optimize(model.get(), 0.0f);
  const std::string out = testing::internal::GetCapturedStdout();
  // The printed summary must quote the same iteration count that lastIterations reports
  // afterwards.
  EXPECT_NE(out.find("SbFlowFieldHQ::optimize: " + std::to_string(field.lastIterations()) +
                     " iterations, "),
            std::string::npos)
      << out;
  // At the exact optimum the line search may end "abnormally" (no further
  // decrease possible); the result is applied all the same.
  EXPECT_GT(field.lastIterations(), 0);
  // The energy must fall by more than a factor of 1000 from the scrambled start.
  EXPECT_LT(fieldEnergy(*model, field), before * 1e-3);
  // The check covers all vertices, fixed ones included: each must stay unit length and tangent to
  // its normal.
  for (const SbHeModelHQ::Vertex *v : model->vertices) {
    const SbVec3f &d = field.records[v->id]->direction;
    EXPECT_NEAR(d.length(), 1.0f, 1e-5f);
    EXPECT_NEAR(d.dot(v->normal), 0.0f, 1e-5f);
  }
}

TEST(SbFlowFieldHQ, OptimizeRunsTheMinimiserOnHundredsOfVariables)
{
  // 224 free vertices: a workspace sized by the older formula would be too
  // short from 97 variables on.
  const int n = 14;
  // n = 14 gives 15 × 15 = 225 vertices, and only vertex 0 is fixed, so the L-BFGS-B run has 224
  // variables.
  auto model = makeGrid(n, [](float x, float y) { return 0.1f * std::sin(0.5f * x + 0.3f * y); });
  SbFlowFieldHQ field;
  setField(field, *model, scrambled, [](const SbHeModelHQ::Vertex &v) { return v.id == 0; });
  ASSERT_EQ(model->vertices.size(), 225u);
  const double before = fieldEnergy(*model, field);
  testing::internal::CaptureStdout();
  field.optimize(model.get(), 0.0f);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("SbFlowFieldHQ::optimize: "), std::string::npos) << out;
  // Besides lowering the energy, the run must not report a minimiser failure, and it must stop
  // within the iteration cap.
  EXPECT_EQ(out.find("l-bfgs-b failed"), std::string::npos) << out;
  EXPECT_LE(field.lastIterations(), SbFlowFieldHQ::MAX_OPTIMIZE_ITERATIONS);
  EXPECT_LT(fieldEnergy(*model, field), before * 0.01);
}

TEST(SbFlowFieldHQ, OptimizeSkipsWithoutFreeVerticesOrAFiniteStart)
{
  auto model = makeGrid(3);
  SbFlowFieldHQ field;
  // With every vertex fixed there is nothing to optimise, so optimize must print nothing and must
  // not touch the stamp.
  setField(field, *model, scrambled, [](const SbHeModelHQ::Vertex &) { return true; });
  const std::vector<SbVec3f> before = directions(field);
  const int stamp = field.stamp;
  testing::internal::CaptureStdout();
  field.optimize(model.get(), 0.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(field.stamp, stamp);

  for (FlowDirectionHQ *record : field.records)
    record->fixed = false;
  testing::internal::CaptureStdout();
  // Every vertex is free now, but a NaN second argument must make optimize skip quietly, leaving
  // directions and stamp unchanged.
  field.optimize(model.get(), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(directions(field), before);
  EXPECT_EQ(field.stamp, stamp);
}

TEST(SbFlowFieldHQ, SetToleranceComparesWithTheLargestOrdinaryWeight)
{
  auto model = makeGrid(2);
  SbFlowFieldHQ field;
  setField(field, *model, alongX);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // FLT_MAX and NaN are excluded from the "ordinary" weights. Of the rest, 4 is the largest, so a
  // tolerance of 0.5 gives a threshold of 0.5 × 4 = 2.
  const float weights[9] = {1, 2, 4, FLT_MAX, nan, 3, 0, 2.5f, 1.5f};
  for (int i = 0; i < 9; ++i)
    field.records[i]->weight = weights[i];
  // Largest ordinary weight 4: below 2 is fixed.
  field.setTolerance(0.5f);
  // Weights 1, 0 and 1.5 fall below 2 and are fixed. Weight 2 exactly stays free, which shows the
  // comparison is strict. FLT_MAX and NaN stay free too.
  const bool fixedAtHalf[9] = {true, false, false, false, false, false, true, false, true};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(field.records[i]->fixed, fixedAtHalf[i]) << i;
  // A threshold of 0 fixes nothing, not even weight 0, since 0 is not below 0.
  field.setTolerance(0.0f);
  for (int i = 0; i < 9; ++i)
    EXPECT_FALSE(field.records[i]->fixed) << i;
}

TEST(SbFlowFieldHQ, ClearReleasesRecordsAndRenewsStamps)
{
  auto model = makeGrid(2);
  SbFlowFieldHQ field;
  // vertexPool is static and shared by all fields, so counts are taken relative to what is already
  // live.
  const int live = SbFlowFieldHQ::vertexPool.liveCount();
  setField(field, *model, alongX);
  // A 2-grid has 3 × 3 vertices, so setField takes one record per vertex: 9.
  EXPECT_EQ(SbFlowFieldHQ::vertexPool.liveCount(), live + 9);
  const int stamp = field.stamp;
  field.clear();
  EXPECT_EQ(SbFlowFieldHQ::vertexPool.liveCount(), live);
  EXPECT_NE(field.stamp, stamp);
  // After clear the field no longer matches the model's stamp.
  EXPECT_NE(field.modelStamp, model->stamp);
  const int stamp2 = field.stamp;
  field.clear();
  // Clearing an already empty field changes nothing, so the stamp stays.
  EXPECT_EQ(field.stamp, stamp2);
}
