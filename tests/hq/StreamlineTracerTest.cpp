// Streamline tracing on small models with fields given per vertex: spacing,
// coverage, limits, tapers, determinism and broken input.

#include "StreamlineFixtures.h"

#include <Lumivar/hq/HqPools.h>
#include <Lumivar/hq/StreamlineTracerHQ.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

using namespace lvtest;
typedef StreamlineTracerHQ::Settings Settings;

namespace {

float largestExtent(const SbHeModelHQ &model)
{
  const SbVec3f e = model.bboxMax - model.bboxMin;
  return std::max(e[0], std::max(e[1], e[2]));
}

// Runs a computation with the settings scaled to the model.
struct Traced {
  Traced(const SbHeModelHQ &model, const std::vector<SbVec3f> &field, const Settings &settings)
      : p(StreamlineTracerHQ::scaled(settings, largestExtent(model)))
  {
    tracer.compute(model, field, p);
    lines = outputLines(tracer);
  }
  StreamlineTracerHQ tracer;
  StreamlineTracerHQ::Parameters p;
  std::vector<std::vector<SbVec3f>> lines;
};

Settings withSeparation(float separation, float probe)
{
  Settings s;
  s.separation = separation;
  s.probe = probe;
  return s;
}

// Along the circles about the z axis.
SbVec3f aroundZ(const SbVec3f &p, const SbVec3f &)
{
  return SbVec3f(-p[1], p[0], 0);
}

// Every output list has the right length, every vertex lies on its
// triangle, every point is finite.
void expectConsistentOutput(const StreamlineTracerHQ &t)
{
  const size_t vertices = size_t(std::count_if(t.indices.begin(), t.indices.end(),
                                               [](int32_t i) { return i >= 0; }));
  ASSERT_EQ(t.triangles.size(), vertices);
  ASSERT_EQ(size_t(t.lineCount), size_t(std::count(t.indices.begin(), t.indices.end(), -1)));
  EXPECT_EQ(t.segmentCount, int(vertices) - t.lineCount);
  EXPECT_TRUE(t.indices.empty() || t.indices.back() == -1);
  EXPECT_TRUE(t.tapers.empty() || t.tapers.size() == vertices);
  size_t k = 0;
  for (int32_t index : t.indices) {
    if (index < 0)
      continue;
    ASSERT_LT(size_t(index), t.points.size());
    const SbVec3f &p = t.points[size_t(index)];
    ASSERT_TRUE(strokegeom::isFinite(p));
    const SbHeModelHQ::Triangle *T = t.triangles[k++];
    ASSERT_NE(T, nullptr);
    float u, v;
    T->barycentric(p, u, v);
    EXPECT_TRUE(u >= -1e-3f && v >= -1e-3f && u + v <= 1 + 1e-3f)
        << "vertex off its triangle: u " << u << " v " << v;
    EXPECT_NEAR((p - T->corners[0]->position).dot(T->normal), 0.0f, 1e-5f);
  }
}

} // namespace

TEST(StreamlineParameters, SettingsScaleWithTheModelAndDefaultsFinish)
{
  const Settings defaults;
  auto p = StreamlineTracerHQ::scaled(defaults, 1.0f);
  EXPECT_FLOAT_EQ(p.separation, 0.02f);
  EXPECT_FLOAT_EQ(p.probeDistance, 0.024f);
  EXPECT_NEAR(p.sharpCosine, std::cos(65.0 * M_PI / 180.0), 1e-6);
  EXPECT_GT(p.bendLimit, 1e38f);
  EXPECT_FLOAT_EQ(p.minLength, 1e-6f);
  EXPECT_GT(p.maxLength, 1e38f);
  // The default step derives from the separation, not 1e-6 world units,
  // and the segment floor follows the step.
  EXPECT_FLOAT_EQ(p.step, 0.005f);
  EXPECT_FLOAT_EQ(p.minSegmentLength, 0.01f * p.step);

  Settings s = withSeparation(0.02f, 0.02f);
  EXPECT_FLOAT_EQ(StreamlineTracerHQ::scaled(s, 1.0f).probeDistance, 0.021f);
  s.sharpEdge = 0;
  s.maxBend = 45;
  s.minLength = 0.1f;
  s.maxLength = 0.05f; // below the minimum: just above it
  s.stepSize = 0.001f;
  p = StreamlineTracerHQ::scaled(s, 10.0f);
  EXPECT_FLOAT_EQ(p.separation, 0.2f);
  EXPECT_FLOAT_EQ(p.sharpCosine, -2.0f);
  EXPECT_FLOAT_EQ(p.bendLimit, 45.0f);
  EXPECT_FLOAT_EQ(p.minLength, 1.0f);
  EXPECT_FLOAT_EQ(p.maxLength, 1.0f + 1e-6f);
  EXPECT_FLOAT_EQ(p.step, 0.01f);
  // NaN settings fall back to the floors.
  s.separation = std::numeric_limits<float>::quiet_NaN();
  s.stepSize = std::numeric_limits<float>::quiet_NaN();
  p = StreamlineTracerHQ::scaled(s, 1.0f);
  EXPECT_FLOAT_EQ(p.separation, 0.001f);
  EXPECT_FLOAT_EQ(p.step, 0.00025f);
}

TEST(StreamlineTracing, CirclesOnACylinderStayApartAndCoverTheSide)
{
  const float R = 0.5f;
  auto model = buildModel(cylinder(R, 1.0f, 64, 24));
  Traced run(*model, fieldOf(*model, aroundZ), withSeparation(0.05f, 0.06f));
  expectConsistentOutput(run.tracer);
  const float s = run.p.separation;
  ASSERT_GE(run.lines.size(), 12u);

  for (const auto &line : run.lines) {
    float zMin = 2, zMax = -1;
    for (const SbVec3f &p : line) {
      const float r = std::hypot(p[0], p[1]);
      EXPECT_TRUE(r >= R * std::cos(M_PI / 64) - 1e-4f && r <= R + 1e-4f) << r;
      zMin = std::min(zMin, p[2]);
      zMax = std::max(zMax, p[2]);
    }
    // A circle: level, and closing up to a gap of about the separation.
    EXPECT_LT(zMax - zMin, 0.1f * s);
    EXPECT_GT(polylineLength(line), 2 * M_PI * R * 0.9);
  }
  // Any two lines keep the separation (brute force, not the collider).
  for (size_t i = 0; i < run.lines.size(); ++i)
    for (size_t j = i + 1; j < run.lines.size(); ++j)
      EXPECT_GE(polylineDistance(run.lines[i], run.lines[j]), 0.95f * s) << i << " " << j;
  // No gap on the side wider than 2.5 separations.
  float widest = 0;
  for (int a = 0; a < 16; ++a) {
    for (int h = 0; h <= 20; ++h) {
      const double phi = 2 * M_PI * a / 16;
      const SbVec3f q(float(R * std::cos(phi)), float(R * std::sin(phi)), h / 20.0f);
      float nearest = std::numeric_limits<float>::max();
      for (const auto &line : run.lines)
        nearest = std::min(nearest, polylineDistance({q}, line));
      widest = std::max(widest, nearest);
    }
  }
  EXPECT_LT(widest, 1.25f * s);
}

TEST(StreamlineTracing, LinesRunFromBorderToBorderAndStopAtHoles)
{
  // A uniform field along x over a unit square: straight lines across it.
  auto model = buildModel(flatSquare(20, 1.0f));
  auto alongX = [](const SbVec3f &, const SbVec3f &) { return SbVec3f(1, 0, 0); };
  Traced run(*model, fieldOf(*model, alongX), withSeparation(0.05f, 0.06f));
  expectConsistentOutput(run.tracer);
  ASSERT_GE(run.lines.size(), 12u);
  for (const auto &line : run.lines) {
    EXPECT_NEAR(std::min(line.front()[0], line.back()[0]), 0.0f, 1e-4f);
    EXPECT_NEAR(std::max(line.front()[0], line.back()[0]), 1.0f, 1e-4f);
    // Branch 0 runs along the field: the list starts at its far end.
    EXPECT_GT(line.front()[0], line.back()[0]);
  }

  // The same with a 0.2 x 0.2 hole in the middle: no line enters it.
  std::vector<int> hole;
  for (int i = 8; i < 12; ++i)
    for (int j = 8; j < 12; ++j)
      hole.push_back(i * 20 + j);
  auto holed = buildModel(flatSquare(20, 1.0f, hole));
  Traced around(*holed, fieldOf(*holed, alongX), withSeparation(0.05f, 0.06f));
  expectConsistentOutput(around.tracer);
  for (const SbVec3f &p : around.tracer.points)
    EXPECT_FALSE(p[0] > 0.4f + 1e-4f && p[0] < 0.6f - 1e-4f && p[1] > 0.4f + 1e-4f &&
                 p[1] < 0.6f - 1e-4f);
  bool stopsAtHole = false;
  for (const auto &line : around.lines)
    for (const SbVec3f *end : {&line.front(), &line.back()})
      stopsAtHole = stopsAtHole || std::fabs((*end)[0] - 0.4f) < 1e-4f ||
                    std::fabs((*end)[0] - 0.6f) < 1e-4f;
  EXPECT_TRUE(stopsAtHole);
}

TEST(StreamlineTracing, LengthAndBendLimitsEndLines)
{
  const float R = 0.5f;
  auto model = buildModel(cylinder(R, 1.0f, 64, 24));
  const std::vector<SbVec3f> field = fieldOf(*model, aroundZ);
  Settings settings = withSeparation(0.05f, 0.06f);
  settings.maxLength = 0.3f;
  Traced shortLines(*model, field, settings);
  expectConsistentOutput(shortLines.tracer);
  ASSERT_FALSE(shortLines.lines.empty());
  for (const auto &line : shortLines.lines)
    EXPECT_LE(polylineLength(line), 0.3f + 1e-4f);

  // Every line traced and dropped again (each centroid then seeds anew).
  auto coarse = buildModel(cylinder(R, 1.0f, 16, 4));
  settings = withSeparation(0.05f, 0.06f);
  settings.minLength = 5.0f; // more than any circle here
  const int seedsBefore = StreamlineTracerHQ::seedPool.liveCount();
  const int segmentsBefore = StrokeCollider::segPool.liveCount();
  Traced none(*coarse, fieldOf(*coarse, aroundZ), settings);
  EXPECT_TRUE(none.tracer.points.empty());
  EXPECT_TRUE(none.tracer.indices.empty());
  EXPECT_EQ(none.tracer.lineCount, 0);
  EXPECT_EQ(StreamlineTracerHQ::seedPool.liveCount(), seedsBefore);
  EXPECT_EQ(StrokeCollider::segPool.liveCount(), segmentsBefore);

  // Circles about the middle of a square. The bend adds up the turn of
  // the field against each step's direction (on a circle about half of the
  // polyline's turning), so with a limit of 90 degrees no line turns by
  // much more than 180, while without a limit whole circles are traced.
  auto square = buildModel(flatSquare(20, 1.0f));
  auto aroundMiddle = [](const SbVec3f &p, const SbVec3f &) {
    return SbVec3f(-(p[1] - 0.5f), p[0] - 0.5f, 0);
  };
  auto turning = [](const std::vector<SbVec3f> &line, float &largest) {
    float total = 0;
    largest = 0;
    for (size_t i = 2; i < line.size(); ++i) {
      const SbVec3f a = strokegeom::normalized(line[i - 1] - line[i - 2]);
      const SbVec3f b = strokegeom::normalized(line[i] - line[i - 1]);
      const float turn = std::acos(std::clamp(a.dot(b), -1.0f, 1.0f)) * 57.29578f;
      total += turn;
      largest = std::max(largest, turn);
    }
    return total;
  };
  settings = withSeparation(0.05f, 0.06f);
  settings.maxBend = 90;
  Traced bent(*square, fieldOf(*square, aroundMiddle), settings);
  expectConsistentOutput(bent.tracer);
  ASSERT_FALSE(bent.lines.empty());
  for (const auto &line : bent.lines) {
    float largest;
    const float total = turning(line, largest);
    EXPECT_LE(total, 2 * 90 + 2 * largest + 1);
  }
  settings.maxBend = -1;
  Traced full(*square, fieldOf(*square, aroundMiddle), settings);
  float mostTurning = 0, largest;
  for (const auto &line : full.lines)
    mostTurning = std::max(mostTurning, turning(line, largest));
  EXPECT_GT(mostTurning, 300.0f);
}

TEST(StreamlineTracing, TapersMeasureTheNearestEarlierLine)
{
  auto model = buildModel(cylinder(0.5f, 1.0f, 64, 24));
  // A slanted field: helices that run into each other's separation.
  auto helix = [](const SbVec3f &p, const SbVec3f &) {
    return SbVec3f(-p[1], p[0], 0.25f);
  };
  Settings settings = withSeparation(0.05f, 0.08f);
  settings.taper = StreamlineTracerHQ::TM_SPHERE;
  Traced run(*model, fieldOf(*model, helix), settings);
  expectConsistentOutput(run.tracer);
  const float s = run.p.separation, r = run.p.probeDistance;
  ASSERT_GE(run.lines.size(), 3u);
  size_t k = 0;
  int nearZero = 0;
  for (size_t i = 0; i < run.lines.size(); ++i) {
    for (const SbVec3f &p : run.lines[i]) {
      const float taper = run.tracer.tapers[k++];
      ASSERT_TRUE(taper > 0.0f && taper <= 1.0f) << taper;
      // The brute-force distance to the lines kept before this one.
      float d = r;
      for (size_t j = 0; j < i; ++j)
        d = std::min(d, polylineDistance({p}, run.lines[j]));
      const float expected = std::max(d - s, 1e-6f) / (r - s);
      EXPECT_NEAR(taper, expected, 0.05f) << "line " << i;
      if (i == 0) {
        EXPECT_EQ(taper, 1.0f); // no earlier line
      }
      nearZero += taper < 0.05f;
    }
  }
  EXPECT_GT(nearZero, 0); // line ends that ran into an earlier line

  for (auto method : {StreamlineTracerHQ::TM_PLANE, StreamlineTracerHQ::TM_PLANE_AVG}) {
    settings.taper = method;
    Traced other(*model, fieldOf(*model, helix), settings);
    expectConsistentOutput(other.tracer);
    ASSERT_FALSE(other.tracer.tapers.empty());
    for (float taper : other.tracer.tapers)
      EXPECT_TRUE(taper > 0.0f && taper <= 1.0f) << taper;
  }
  settings.taper = StreamlineTracerHQ::TM_NONE;
  Traced untapered(*model, fieldOf(*model, helix), settings);
  EXPECT_TRUE(untapered.tracer.tapers.empty());
  EXPECT_FALSE(untapered.tracer.points.empty());
}

TEST(StreamlineTracing, SameInputGivesTheSameLines)
{
  auto model = buildModel(lvmodels::Model{"torus", {lvmodels::torus(1.0f, 0.35f, 48, 24)}});
  auto slanted = [](const SbVec3f &p, const SbVec3f &n) {
    const SbVec3f d(-p[1] + 0.3f, p[0], 0.4f);
    return d - n * d.dot(n);
  };
  const std::vector<SbVec3f> field = fieldOf(*model, slanted);
  Traced first(*model, field, Settings());
  Traced second(*model, field, Settings());
  EXPECT_GT(first.tracer.lineCount, 10);
  EXPECT_EQ(first.tracer.points, second.tracer.points);
  EXPECT_EQ(first.tracer.indices, second.tracer.indices);
  EXPECT_EQ(first.tracer.triangles, second.tracer.triangles);
  EXPECT_EQ(first.tracer.tapers, second.tracer.tapers);
}

TEST(StreamlineTracing, BrokenFieldsAndModelsEndWithoutAHang)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto square = buildModel(flatSquare(10, 1.0f));
  struct FieldCase {
    const char *what;
    std::function<SbVec3f(const SbVec3f &, const SbVec3f &)> f;
    bool lines;
  } fields[] = {
      {"zero everywhere", [](const SbVec3f &, const SbVec3f &) { return SbVec3f(0, 0, 0); }, false},
      {"along the normals", [](const SbVec3f &, const SbVec3f &n) { return n; }, false},
      {"NaN in one half",
       [nan](const SbVec3f &p, const SbVec3f &) {
         return p[0] < 0.5f ? SbVec3f(nan, nan, nan) : SbVec3f(0, 1, 0);
       },
       true},
  };
  for (const FieldCase &c : fields) {
    Traced run(*square, fieldOf(*square, c.f), withSeparation(0.05f, 0.06f));
    expectConsistentOutput(run.tracer);
    EXPECT_EQ(!run.lines.empty(), c.lines) << c.what;
  }
  // A field list shorter than the model: missing vertices have no direction.
  Traced shortField(*square, std::vector<SbVec3f>(3, SbVec3f(1, 0, 0)), Settings());
  expectConsistentOutput(shortField.tracer);

  // Three triangles on one edge, a zero-area triangle, a lone triangle.
  TriangleSoup soup;
  soup.points = {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -1, 0}, {0.5f, 0, 1},
                 {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {2, 2, 0}, {3, 2, 0}, {2.5f, 3, 0}};
  soup.triangles = {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {5, 6, 7}, {5, 6, 8}, {8, 9, 10}};
  auto broken = buildModel(soup);
  auto alongX = [](const SbVec3f &, const SbVec3f &) { return SbVec3f(1, 0.2f, 0); };
  Traced run(*broken, fieldOf(*broken, alongX), withSeparation(0.02f, 0.024f));
  expectConsistentOutput(run.tracer);
  for (const SbHeModelHQ::Triangle *T : run.tracer.triangles)
    EXPECT_NE(T->id, 3) << "a line on the zero-area triangle";

  // No triangles at all.
  SbHeModelHQ empty;
  Traced nothing(empty, {}, Settings());
  EXPECT_TRUE(nothing.tracer.points.empty());
}

TEST(StreamlineTracing, DefaultSettingsFinishOnEverySampleModel)
{
  for (const lvmodels::Model &sample : lvmodels::sampleModels()) {
    auto model = buildModel(sample);
    auto tangent = [](const SbVec3f &p, const SbVec3f &n) {
      const SbVec3f d(0.3f - p[1], 1.0f + p[0], 0.5f);
      return strokegeom::normalized(d - n * d.dot(n));
    };
    Traced run(*model, fieldOf(*model, tangent), Settings());
    expectConsistentOutput(run.tracer);
    EXPECT_FALSE(run.tracer.limitReached) << sample.name;
    EXPECT_GT(run.tracer.lineCount, 0) << sample.name;
    // Points: about the surface area over separation times step (lines
    // are a separation apart), plus the edge crossings.
    double area = 0;
    for (const SbHeModelHQ::Triangle *T : model->triangles)
      area += 0.5 * ((T->corners[1]->position - T->corners[0]->position)
                         .cross(T->corners[2]->position - T->corners[0]->position))
                        .length();
    const double bound = 2.0 * area / (run.p.separation * run.p.step) + 4.0 * model->triangles.size();
    EXPECT_LT(double(run.tracer.points.size()), bound) << sample.name;
  }
}

TEST(StreamlineTracing, LongStepsKeepEveryPieceApartAndFinish)
{
  // Every step still ends at the triangle's edge, so any step longer than
  // a triangle traces about the same lines along the torus's circles; each
  // piece drawn must keep the other lines a separation away.
  auto model = buildModel(torus(1.0f, 0.4f, 48, 24));
  const std::vector<SbVec3f> field = fieldOf(*model, aroundZ);
  Settings settings;
  settings.stepSize = 0.1f;
  Traced reference(*model, field, settings);
  ASSERT_FALSE(reference.tracer.limitReached);
  const double points = double(reference.tracer.points.size());
  ASSERT_GT(points, 1000.0);

  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char *what;
    float stepSize;
  } cases[] = {
      {"0.1", 0.1f}, {"0.5", 0.5f}, {"1e30", 1e30f}, {"infinity", inf}, {"2^31", 2147483648.0f}};
  for (const Case &c : cases) {
    settings.stepSize = c.stepSize;
    Traced run(*model, field, settings);
    expectConsistentOutput(run.tracer);
    EXPECT_FALSE(run.tracer.limitReached) << c.what;
    EXPECT_LE(run.p.step, largestExtent(*model)) << c.what;
    const double count = double(run.tracer.points.size());
    EXPECT_GT(count, 0.5 * points) << c.what;
    if (!(count < 1.5 * points)) {
      ADD_FAILURE() << c.what << ": " << count << " points";
      continue;
    }
    // Lines lie beside each other a separation apart, bar a few places.
    const double s = run.p.separation;
    const std::vector<double> beside = besideDistances(run.lines, s);
    const size_t close = size_t(std::count_if(beside.begin(), beside.end(),
                                              [s](double d) { return d < 0.9 * s; }));
    EXPECT_LT(double(close), 0.005 * count) << c.what << ": " << close << " vertices closer";
  }
}

TEST(StreamlineTracing, HugeTrianglesTraceInTimeLinearInThePoints)
{
  // The collider's work per point must not grow with the lines that share
  // a triangle: at a hundredth of the cube's side each face holds about a
  // hundred thousand segments.
  struct Case {
    const char *what;
    TriangleSoup soup;
    float separation;
  } cases[] = {
      {"12-triangle cube at 0.01", cube(), 0.01f},
      {"torus beside 23 huge triangles", withFarTriangles(torus(1.0f, 0.4f, 48, 24), 70, 10.0f),
       0.01f},
  };
  for (const Case &c : cases) {
    auto model = buildModel(c.soup);
    auto tangent = [](const SbVec3f &p, const SbVec3f &n) {
      const SbVec3f d(0.3f - p[1], 1.0f + p[0], 0.5f);
      return strokegeom::normalized(d - n * d.dot(n));
    };
    const auto start = std::chrono::steady_clock::now();
    Traced run(*model, fieldOf(*model, tangent), withSeparation(c.separation, c.separation * 1.2f));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    expectConsistentOutput(run.tracer);
    EXPECT_FALSE(run.tracer.limitReached) << c.what;
    EXPECT_GT(run.tracer.points.size(), 10000u) << c.what;
    // Linear: about a second here; the quadratic growth took minutes. A
    // guard against that blow-up only.
    EXPECT_LT(seconds, 180.0) << c.what << ": " << run.tracer.points.size() << " points";
  }
}
