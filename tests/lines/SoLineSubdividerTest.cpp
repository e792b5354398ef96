// Cutting stroke segments into pieces of equal screen length and numbering
// the vertices as dashes.

#include "SoLinePipelineTesting.h"

#include <Lumivar/lines/SoLineSubdivider.h>
#include <Lumivar/stroke/SoGSDashed.h>

#include <gtest/gtest.h>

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
