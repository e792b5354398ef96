// Cutting stroke segments into pieces of equal screen length and numbering
// the vertices as dashes.

#include "SoLinePipelineTesting.h"
#include "support/ThreadCpuTime.h"

#include <Lumivar/lines/SoLineSubdivider.h>
#include <Lumivar/stroke/SoGSDashed.h>
#include <Lumivar/stroke/SoGSPriority.h>
#include <Lumivar/stroke/SoGSThickness.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

namespace {

using namespace pipeline;

// 128 window pixels: lengths that are whole pixel-space units are exact.
constexpr short kWindow = 128;

SoLineSubdivider *subdivider(float length, int32_t dashes)
{
  lvtest::initTraversal();
  SoLineSubdivider *node = new SoLineSubdivider;
  node->subdivideLength = length;
  node->numDashes = dashes;
  return node;
}

TEST(SoLineSubdivider, CutsSegmentsAndNumbersDashes)
{
  const struct {
    const char *what;
    std::vector<float> xs;  // pixel-space x
    Ints indices;
    float length;
    int32_t dashes;
    Ints expected;
    Ints expectedDashes;
    Floats insertedXs;
  } cases[] = {
      {"9.9 units: one piece", {0, 9.9f}, {0, 1, -1}, 5, 2, {0, 1, -1}, {0, 1, -1}, {}},
      {"10 units: a midpoint", {0, 10}, {0, 1, -1}, 5, 2, {0, 2, 1, -1}, {0, 1, 0, -1}, {5}},
      {"15 units: three pieces", {0, 15}, {0, 1, -1}, 5, 3, {0, 2, 3, 1, -1},
       {0, 1, 2, 0, -1}, {5, 10}},
      {"two polylines", {0, 10, 40, 50}, {0, 1, -1, 2, 3, -1}, 5, 2,
       {0, 4, 1, -1, 2, 5, 3, -1}, {0, 1, 0, -1, 0, 1, 0, -1}, {5, 45}},
      {"numDashes 0 counts as 1", {0, 10}, {0, 1, -1}, 5, 0, {0, 2, 1, -1}, {0, 0, 0, -1}, {5}},
      {"negative numDashes counts as 1", {0, 10}, {0, 1, -1}, 5, -3, {0, 2, 1, -1},
       {0, 0, 0, -1}, {5}},
      {"length 0: no cuts, dashes still numbered", {0, 10, 20}, {0, 1, 2, -1}, 0, 2,
       {0, 1, 2, -1}, {0, 1, 0, -1}, {}},
      {"single vertex copied, empty polyline dropped", {0, 10, 30}, {0, 1, -1, -1, 2, -1}, 5,
       2, {0, 3, 1, -1, 2, -1}, {0, 1, 0, -1, 0, -1}, {5}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SbVec3f> points;
    for (float x : c.xs)
      points.emplace_back(x / kWindow, 0.0f, 0.0f);
    auto stroke = lvtest::makeStroke(points, c.indices);
    Pipeline pipeline(stroke.get(), {subdivider(c.length, c.dashes)});
    pipeline.apply(kWindow);
    EXPECT_EQ(readList(*stroke), c.expected);
    EXPECT_EQ(values<SoGSDashed>(*stroke), c.expectedDashes);
    ASSERT_EQ(stroke->coords.getNum(), int(points.size() + c.insertedXs.size()));
    for (size_t i = 0; i < c.insertedXs.size(); ++i)
      EXPECT_NEAR(stroke->coords[int(points.size() + i)][0] * kWindow, c.insertedXs[i], 1e-4f);
  }
}

TEST(SoLineSubdivider, OnlyPixelBasedSubdivides)
{
  for (auto method : {SoLineModifier::SCREEN_BASED, SoLineModifier::OBJECT_BASED}) {
    auto stroke = lvtest::makeStroke(pixelsOnX({0, 50}, kWindow), {0, 1, -1});
    SoLineSubdivider *node = subdivider(5, 2);
    node->modifyMethod = method;
    Pipeline pipeline(stroke.get(), {node});
    pipeline.apply(kWindow);
    EXPECT_EQ(pipeline.probe->stroke, stroke.get());
    EXPECT_EQ(readList(*stroke), (Ints{0, 1, -1}));
    EXPECT_EQ(find<SoGSDashed>(*stroke), nullptr);
  }
}

TEST(SoLineSubdivider, UnusedFieldsChangeNothing)
{
  auto plain = lvtest::makeStroke(pixelsOnX({0, 17, 40}, kWindow), {0, 1, 2, -1});
  Pipeline first(plain.get(), {subdivider(5, 2)});
  first.apply(kWindow);

  auto other = lvtest::makeStroke(pixelsOnX({0, 17, 40}, kWindow), {0, 1, 2, -1});
  SoLineSubdivider *node = subdivider(5, 2);
  node->numSubdivides = 7;
  node->subdivideMethod = SoLineSubdivider::RANDOM;
  Pipeline second(other.get(), {node});
  second.apply(kWindow);
  EXPECT_EQ(readList(*other), readList(*plain));
  EXPECT_EQ(values<SoGSDashed>(*other), values<SoGSDashed>(*plain));
  EXPECT_EQ(other->coords.getNum(), plain->coords.getNum());
}

// A point close to the eye plane projects very far away: the piece count
// per segment is bounded.
TEST(SoLineSubdivider, HugeProjectedLengthsAreBounded)
{
  auto stroke = lvtest::makeStroke({{0, 0, 0}, {0.5f, 0, 4.99999f}}, {0, 1, -1});
  Pipeline pipeline(stroke.get(), {subdivider(0.01f, 2)}, lvtest::CameraKind::Perspective);
  pipeline.apply();
  EXPECT_GT(stroke->coords.getNum(), 2);
  EXPECT_LE(stroke->coords.getNum(), 10002);
}

} // namespace

namespace {

// A stroke of `segments` segments of `length` pixel-space units along x
// (one polyline), with a priority and (when asked) a thickness attribute
// that must follow the insertions.
std::unique_ptr<SoStroke> longStroke(int32_t segments, float length, bool thick = true)
{
  std::vector<SbVec3f> points;
  Ints indices;
  for (int32_t i = 0; i <= segments; ++i) {
    points.emplace_back(-0.9f + float(i) * length / kWindow, 0.0f, 0.0f);
    indices.push_back(i);
  }
  indices.push_back(-1);
  auto stroke = lvtest::makeStroke(points, indices);
  Ints priorities(indices.size(), 0);
  priorities.front() = priorities[indices.size() - 2] = 1;
  priorities.back() = -1;
  lvtest::attach<SoGSPriority>(*stroke, priorities);
  if (thick) {
    Floats thickness(indices.size(), 2.0f);
    thickness.back() = -1.0f;
    lvtest::attach<SoGSThickness>(*stroke, thickness);
  }
  return stroke;
}

// A tiny piece length on many segments: the new vertices of one pass are
// bounded in total (each segment keeps its share), with one console line,
// also with the largest dash period.
TEST(SoLineSubdivider, TotalNewVerticesPerPassAreBounded)
{
  auto stroke = longStroke(300, 0.5f, false);
  Pipeline pipeline(stroke.get(), {subdivider(1e-30f, 2147483647)});
  testing::internal::CaptureStdout();
  pipeline.apply(kWindow);
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(console,
            "SoLineSubdivider: 2999700 new vertices requested, cut down to at most 1000000 "
            "(subdivideLength 1e-30)\n");
  const int32_t inserted = stroke->coords.getNum() - 301;
  EXPECT_GT(inserted, 900000);
  EXPECT_LE(inserted, 1000000);
  const Ints list = readList(*stroke);
  ASSERT_EQ(int32_t(list.size()), 301 + inserted + 1);
  // Every segment is cut alike: the original vertices stand evenly spaced.
  const int32_t step = (int32_t(list.size()) - 2) / 300;
  for (int32_t i = 0; i <= 300; ++i)
    EXPECT_EQ(list[size_t(i * step)], i) << "vertex " << i;
  const Ints dashes = values<SoGSDashed>(*stroke);
  ASSERT_EQ(dashes.size(), list.size());
  EXPECT_EQ(dashes[123456], 123456);  // the period is never reached
  EXPECT_EQ(values<SoGSPriority>(*stroke).size(), list.size());
}

// CPU seconds this thread spends in one pass inserting about `inserted`
// vertices.
double passCpuSeconds(int32_t inserted)
{
  auto stroke = longStroke(inserted / 100, 0.2f);
  Pipeline pipeline(stroke.get(), {subdivider(0.002f, 2)});
  const double start = lvtest::threadCpuSeconds();
  pipeline.apply(kWindow);
  const double seconds = lvtest::threadCpuSeconds() - start;
  EXPECT_GT(stroke->coords.getNum(), inserted * 9 / 10);
  const Ints priorities = values<SoGSPriority>(*stroke);
  EXPECT_EQ(priorities.size(), readList(*stroke).size());
  EXPECT_EQ(priorities.front(), 1);
  EXPECT_EQ(priorities[priorities.size() - 2], 1);
  return seconds;
}

// A pass costs time linear in what it writes: sixteen times the insertions
// cost about sixteen times the CPU time, where a quadratic pass costs 256
// times (and seconds for 100k vertices). The bound lies between the two, far
// from either, so that caches shared with other processes cannot cross it.
// The thread's own CPU time does not grow when the machine is busy; the best
// of a few rounds leaves out a round that started with cold caches.
TEST(SoLineSubdivider, PassTimeIsLinearInItsOutput)
{
  double small = 1e9, large = 1e9;
  for (int round = 0; round < 3; ++round) {
    small = std::min(small, passCpuSeconds(25000));
    large = std::min(large, passCpuSeconds(400000));
  }
  std::cout << "25k insertions " << small << " CPU s, 400k " << large << " CPU s" << std::endl;
  EXPECT_LT(large, 64.0 * std::max(small, 1e-3));
}

} // namespace
