// The filled form of the HQ line shape without GL: strips cover what the
// lines cover (the points within a half-width of the polyline), dots are
// fans with the resolution's number of sides.

#include "OutlineRecorder.h"

#include <Lumivar/hq/StripBuilderHQ.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace hqtest;

namespace {

struct Triangle {
  SbVec2f a, b, c;
};

// Records triangles of strips and fans; the view maps world = pixels.
class RecordingStrips : public StripBuilderHQ {
public:
  explicit RecordingStrips(float resolution = 2)
  {
    setView(SbMatrix::identity(), 2, 2, resolution);
  }
  std::vector<Triangle> triangles;
  int strips = 0;
  std::vector<int> fanSizes;

protected:
  void drawStrip(const std::vector<SbVec3f> &v, const std::vector<int> &idx) override
  {
    ++strips;
    for (size_t k = 2; k < idx.size(); ++k)
      triangles.push_back({xy(v[size_t(idx[k - 2])]), xy(v[size_t(idx[k - 1])]),
                           xy(v[size_t(idx[k])])});
  }
  void drawFan(const std::vector<SbVec3f> &v) override
  {
    fanSizes.push_back(int(v.size()));
    for (size_t k = 2; k < v.size(); ++k)
      triangles.push_back({xy(v[0]), xy(v[k - 1]), xy(v[k])});
  }

private:
  static SbVec2f xy(const SbVec3f &p) { return SbVec2f(p[0], p[1]); }
};

float cross(const SbVec2f &o, const SbVec2f &a, const SbVec2f &b)
{
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

bool inside(const Triangle &t, const SbVec2f &p)
{
  // Degenerate triangles (the strip's fans repeat vertices) cover nothing.
  if (std::fabs(cross(t.a, t.b, t.c)) < 1e-6f)
    return false;
  const float d1 = cross(t.a, t.b, p), d2 = cross(t.b, t.c, p), d3 = cross(t.c, t.a, p);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

float distanceToPolyline(const std::vector<SbVec2f> &line, const SbVec2f &p)
{
  float best = 1e30f;
  for (size_t k = 1; k < line.size(); ++k) {
    const SbVec2f d = line[k] - line[k - 1];
    const float t = std::clamp((p - line[k - 1]).dot(d) / d.dot(d), 0.0f, 1.0f);
    best = std::min(best, (line[k - 1] + d * t - p).length());
  }
  return best;
}

// Share of grid samples on which the triangles and the true band (points
// within `h` of the polyline) disagree, over the band's samples; samples
// within 0.1 pixel of the band's border (arc chords) are not judged.
double mismatch(const std::vector<Triangle> &tris, const std::vector<SbVec2f> &line, float h)
{
  int band = 0, wrong = 0;
  for (float x = -10; x <= 60; x += 0.25f) {
    for (float y = -10; y <= 40; y += 0.25f) {
      const SbVec2f p(x, y);
      const float d = distanceToPolyline(line, p);
      if (std::fabs(d - h) < 0.1f)
        continue;
      const bool want = d < h;
      bool got = false;
      for (const Triangle &t : tris)
        if (inside(t, p)) {
          got = true;
          break;
        }
      band += want;
      wrong += want != got;
    }
  }
  return double(wrong) / std::max(band, 1);
}

} // namespace

TEST(StripBuilder, StripsCoverStraightRunsAndBends)
{
  const std::vector<std::vector<SbVec2f>> lines = {
      {{0, 0}, {50, 0}},
      {{0, 0}, {20, 0}, {20, 20}},     // left turn
      {{0, 20}, {20, 20}, {20, 0}},    // right turn
      {{0, 0}, {25, 5}, {50, 0}},      // shallow turn
      {{0, 0}, {40, 0}, {5, 8}},       // sharp turn back
  };
  for (const auto &line : lines) {
    RecordingStrips strips;
    run(strips, pointsOf(line), LineValuesHQ(), defaultParams());
    EXPECT_EQ(strips.strips, 1);
    EXPECT_TRUE(strips.fanSizes.empty());
    EXPECT_LT(mismatch(strips.triangles, line, 2), 0.005) << line.back()[0] << ' ' << line.back()[1];
  }
}

TEST(StripBuilder, DotFansFollowTheResolution)
{
  // Radius 1 with resolution 2: 5 sides; resolution 0.5: ceil(12.57) = 13.
  // Resolution 0 or below is clamped to a small positive value.
  for (const auto &c : {std::pair<float, int>{2, 5}, {0.5f, 13}}) {
    RecordingStrips strips(c.first);
    OutlineParamsHQ p = defaultParams();
    p.lineWidth = 2;
    run(strips, pointsOf({{3, 4}}), LineValuesHQ(), p);
    ASSERT_EQ(strips.fanSizes.size(), 1u);
    EXPECT_EQ(strips.fanSizes[0], c.second);
  }
  for (float bad : {0.0f, -1.0f, NAN}) {
    RecordingStrips strips(bad);
    EXPECT_GT(strips.resolution(), 0);
    EXPECT_EQ(strips.fanSides(0.01f), 63);
  }
}

TEST(StripBuilder, SolidOrDottedByDensity)
{
  const std::vector<SbVec2f> line = {{0, 0}, {30, 0}, {30, 30}};
  for (float d : {1.0f, 0.3f}) {
    const float density[] = {d, d, d};
    LineValuesHQ values;
    values.density = density;
    values.numDensity = 3;
    RecordingStrips strips;
    run(strips, pointsOf(line), values, defaultParams());
    if (d >= kPi / 4) {
      EXPECT_EQ(strips.strips, 1);
      EXPECT_TRUE(strips.fanSizes.empty());
    } else {
      EXPECT_EQ(strips.strips, 0);
      EXPECT_GT(strips.fanSizes.size(), 5u);
    }
  }
}

TEST(StripBuilder, UnprojectKeepsDepthThroughThePerspective)
{
  // A perspective-like transform: the offset point projects the given
  // pixel offset away from the point.
  const SbMatrix m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 1, 2);
  RecordingStrips strips;
  strips.setView(m, 200, 100, 2);
  const SbVec3f p(0.3f, -0.2f, 0.5f);
  const SbVec3f q = strips.unproject(p, SbVec2f(10, -5));
  SbVec3f np, nq;
  m.multVecMatrix(p, np);
  m.multVecMatrix(q, nq);
  EXPECT_NEAR((nq[0] - np[0]) * 100, 10, 1e-3);
  EXPECT_NEAR((nq[1] - np[1]) * 50, -5, 1e-3);
  EXPECT_NEAR(nq[2], np[2], 1e-5);
}
