// The coverage function, its table and the density-to-spacing lookup.

#include <Lumivar/hq/SbLineSettingsHQ.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const float kPi = 3.14159265358979f;

TEST(SbLineSettings, Coverage)
{
  const struct {
    float spacing;
    float coverage;
  } cases[] = {
      {0.0f, 1.0f},      {-3.0f, 1.0f},         {1e-7f, 1.0f},
      {1.0f, 0.9566115f}, {2.0f, kPi / 4.0f},    {4.0f, kPi / 8.0f},
      {100.0f, kPi / 200.0f}, {1.999f, 0.7857805f},
  };
  for (const auto &c : cases)
    EXPECT_NEAR(SbLineSettingsHQ::coverage(c.spacing), c.coverage, 2e-6f) << c.spacing;
  // falls steadily from 1 to pi/4 between 0 and 2
  for (float x = 0.01f; x < 2.0f; x += 0.01f)
    EXPECT_LT(SbLineSettingsHQ::coverage(x + 0.01f), SbLineSettingsHQ::coverage(x)) << x;
}

TEST(SbLineSettings, ConstructedState)
{
  SbLineSettingsHQ settings;
  EXPECT_EQ(settings.n, 40);
  ASSERT_EQ(settings.table.size(), 41u);
  EXPECT_EQ(settings.minDistance, 0.0f);
  EXPECT_EQ(settings.maxDistance, 100.0f);
  EXPECT_FLOAT_EQ(settings.highBound, 0.999999f);
  EXPECT_FLOAT_EQ(settings.lowBound, kPi / 200.0f);
  EXPECT_EQ(settings.lineWidth, 20.0f);
  EXPECT_EQ(settings.maxWidth, 30.0f);
  EXPECT_TRUE(settings.rebalance);
  EXPECT_TRUE(std::isfinite(settings.tolerance));
}

// table[k] is the spacing whose coverage is pi/4 + k (1 - pi/4) / n.
TEST(SbLineSettings, TableHitsItsCoverageTargets)
{
  SbLineSettingsHQ settings;
  const int n = settings.n;
  const float e = (1.0f - kPi / 4.0f) / n;
  EXPECT_EQ(settings.table[0], 2.0f);
  EXPECT_EQ(settings.table[size_t(n)], 0.0f);
  for (int k = 1; k < n; ++k) {
    EXPECT_LT(settings.table[size_t(k)], settings.table[size_t(k - 1)]) << k;
    EXPECT_NEAR(SbLineSettingsHQ::coverage(settings.table[size_t(k)]), kPi / 4.0f + k * e, 2e-4f)
        << k;
  }
}

TEST(SbLineSettings, LookupWithTheNodeDefaults)
{
  SbLineSettingsHQ settings;
  settings.setRange(100.0f, 2.0f); // either order
  EXPECT_EQ(settings.minDistance, 2.0f);
  EXPECT_EQ(settings.maxDistance, 100.0f);
  const struct {
    float density;
    float spacing;
  } cases[] = {
      {1.0f, 2.0f},       {kPi / 4.0f, 2.0f}, {0.9f, 2.0f},     {0.5f, kPi},
      {0.25f, 2.0f * kPi}, {kPi / 200.0f, 100.0f}, {0.001f, 100.0f}, {-1.0f, 100.0f},
      {NAN, 100.0f},
  };
  for (const auto &c : cases)
    EXPECT_NEAR(settings.lookup(c.density), c.spacing, 1e-4f) << c.density;
}

// Below a spacing of 2 the table answers: exactly at its points, linearly
// between them, and always close to the inverse of the coverage.
TEST(SbLineSettings, LookupFromTheTable)
{
  SbLineSettingsHQ settings;
  settings.setRange(0.5f, 100.0f);
  EXPECT_NEAR(settings.highBound, SbLineSettingsHQ::coverage(0.5f), 1e-7f);
  const int n = settings.n;
  const double e = (1.0 - M_PI / 4.0) / n;
  for (int k : {1, 10, 25}) {
    const float at = float(M_PI / 4.0 + k * e);
    const float between = float(M_PI / 4.0 + (k + 0.5) * e);
    const float *table = settings.table.data();
    EXPECT_NEAR(settings.lookup(at), table[k], 1e-4f) << k;
    EXPECT_NEAR(settings.lookup(between), 0.5f * (table[k] + table[k + 1]), 1e-4f) << k;
    EXPECT_NEAR(SbLineSettingsHQ::coverage(settings.lookup(between)), between, 1e-3f) << k;
  }
  EXPECT_EQ(settings.lookup(0.995f), 0.5f); // at or above highBound
}

// Distances from a scene file are clamped to 0 .. kMaxDistance, NaN to 0:
// a negative one would start the dot walk millions of pixels before its
// segment, one pixel per step.
TEST(SbLineSettings, RangeIsClampedToUsableDistances)
{
  const float inf = INFINITY;
  const struct {
    float a, b;
    float minDistance, maxDistance;
    bool clamped;
  } cases[] = {
      {2.0f, 100.0f, 2.0f, 100.0f, false},
      {0.0f, 10000.0f, 0.0f, 10000.0f, false},
      {-1e30f, 100.0f, 0.0f, 100.0f, true},
      {2.0f, -1e30f, 0.0f, 2.0f, true},
      {-1.0f, -1000.0f, 0.0f, 0.0f, true},
      {NAN, 40.0f, 0.0f, 40.0f, true},
      {2.0f, NAN, 0.0f, 2.0f, true},
      {2.0f, inf, 2.0f, 10000.0f, true},
      {-inf, 1e30f, 0.0f, 10000.0f, true},
      {10001.0f, 40.0f, 40.0f, 10000.0f, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    SbLineSettingsHQ settings;
    EXPECT_EQ(settings.setRange(c.a, c.b), c.clamped);
    EXPECT_EQ(settings.minDistance, c.minDistance);
    EXPECT_EQ(settings.maxDistance, c.maxDistance);
    EXPECT_NEAR(settings.highBound, std::min(SbLineSettingsHQ::coverage(c.minDistance), 0.999999f), 1e-7f);
    EXPECT_NEAR(settings.lowBound, std::max(SbLineSettingsHQ::coverage(c.maxDistance), 1e-6f), 1e-7f);
    for (float density : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
      const float spacing = settings.lookup(density);
      EXPECT_GE(spacing, c.minDistance) << density;
      EXPECT_LE(spacing, c.maxDistance) << density;
    }
  }
}

// Pen widths from a scene file or a program are clamped to 0 .. kMaxWidth
// pixels, NaN to 0 (draws nothing); widths in range stay as they are. A
// width of 1e6 drew each dot as a fan of 100000 sides over the whole view.
TEST(SbLineSettings, WidthsAreClampedToUsablePenWidths)
{
  const float inf = INFINITY;
  const struct {
    float width, used;
  } cases[] = {
      {4.0f, 4.0f},     {0.0f, 0.0f},      {1e-30f, 1e-30f}, {0.1f, 0.1f},
      {255.99998f, 255.99998f}, {256.0f, 256.0f}, {256.00003f, 256.0f},
      {1e6f, 256.0f},   {1e30f, 256.0f},   {inf, 256.0f},
      {-1e-30f, 0.0f},  {-1.0f, 0.0f},     {-1e30f, 0.0f},   {-inf, 0.0f},
      {NAN, 0.0f},
  };
  for (const auto &c : cases) {
    const float used = SbLineSettingsHQ::clampWidth(c.width);
    EXPECT_EQ(used, c.used) << c.width;
    EXPECT_FALSE(std::signbit(used)) << c.width;
  }
}

} // namespace
