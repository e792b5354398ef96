// Texture parameters along strokes in pixel-space arc length, with a
// vertex inserted at every tile end.

#include "SoLinePipelineTesting.h"

#include "support/GLFixture.h"

#include <Lumivar/lines/SoLineParameterization.h>
#include <Lumivar/stroke/SoGSPriority.h>
#include <Lumivar/stroke/SoGSTexParameter.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pipeline;

void expectNear(const Floats &actual, const Floats &expected, const char *what)
{
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " at " << i;
}

// One polyline along x (pixel-space positions) under a texture whose
// larger side is the tile length.
TEST(SoLineParameterization, TilesAlongThePolyline)
{
  const struct {
    const char *what;
    std::vector<float> xs;
    short tile;
    Ints indices;
    Floats parameters;
    Floats insertedXs;  // pixel-space x of the inserted coordinates
  } cases[] = {
      {"50 px, tile 100", {0, 50}, 100, {0, 1, -1}, {0, 0.5f, -1}, {}},
      {"50 px, tile 20", {0, 50}, 20, {0, 2, 3, 1, -1}, {0, 1, 1, 0.5f, -1}, {20, 40}},
      {"exactly one tile", {0, 100}, 100, {0, 1, -1}, {0, 1, -1}, {}},
      {"exactly two tiles", {-100, 100}, 100, {0, 2, 1, -1}, {0, 1, 1, -1}, {0}},
      {"tile carries over a vertex", {0, 30, 80}, 50, {0, 1, 3, 2, -1}, {0, 0.6f, 1, 0.6f, -1},
       {50}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SbVec3f> points;
    for (float x : c.xs)
      points.emplace_back(x / kPixels, 0.0f, 0.0f);
    Ints input;
    for (size_t i = 0; i < points.size(); ++i)
      input.push_back(int32_t(i));
    input.push_back(-1);
    auto stroke = lvtest::makeStroke(points, input);
    Pipeline pipeline(stroke.get(), {texture(c.tile, 2), new SoLineParameterization});
    pipeline.apply();
    EXPECT_EQ(readList(*stroke), c.indices);
    expectNear(values<SoGSTexParameter>(*stroke), c.parameters, "parameters");
    ASSERT_EQ(stroke->coords.getNum(), int(points.size() + c.insertedXs.size()));
    for (size_t i = 0; i < c.insertedXs.size(); ++i)
      EXPECT_NEAR(stroke->coords[int(points.size() + i)][0] * kPixels, c.insertedXs[i], 1e-3f);
    EXPECT_FLOAT_EQ(find<SoGSTexParameter>(*stroke)->textureSize, c.tile);
  }
}

// Polyline starts, inserted tile ends and exact tile ends get priority 1;
// other attributes follow the inserted vertices.
TEST(SoLineParameterization, PrioritiesOfTileEnds)
{
  auto stroke = lvtest::makeStroke(pixelsOnX({0, 50, 60}), {0, 1, 2, -1});
  lvtest::attach<SoGSPriority>(*stroke, Ints{0, 0, 0, -1});
  Pipeline pipeline(stroke.get(), {texture(20, 20), new SoLineParameterization});
  pipeline.apply();
  // 0 (start), 20, 40 (tile ends), 50 (0.5), 60 (exactly a tile end).
  EXPECT_EQ(readList(*stroke), (Ints{0, 3, 4, 1, 2, -1}));
  expectNear(values<SoGSTexParameter>(*stroke), {0, 1, 1, 0.5f, 1, -1}, "parameters");
  EXPECT_EQ(values<SoGSPriority>(*stroke), (Ints{1, 1, 1, 0, 1, -1}));
}

// Each polyline starts a new tile; a polyline without pixel length
// collapses onto its first vertex and ends at 1; a single vertex stays at
// 0; empty polylines are dropped.
TEST(SoLineParameterization, PolylinesOfTheirOwn)
{
  // 0-1: 30 px; 2-3-4: one pixel (differ in depth only); 5 alone.
  std::vector<SbVec3f> points = pixelsOnX({0, 30, 0, 0, 0, 70});
  points[3][2] = 0.5f;
  points[4][2] = 1.0f;
  auto stroke = lvtest::makeStroke(points, {0, 1, -1, 2, 3, 4, -1, -1, 5, -1});
  Pipeline pipeline(stroke.get(), {texture(50, 50), new SoLineParameterization});
  pipeline.apply();
  EXPECT_EQ(readList(*stroke), (Ints{0, 1, -1, 2, 2, 2, -1, 5, -1}));
  expectNear(values<SoGSTexParameter>(*stroke), {0, 0.6f, -1, 0, 0, 1, -1, 0, -1}, "parameters");
}

TEST(SoLineParameterization, WithoutTextureTheStrokeStays)
{
  auto stroke = lvtest::makeStroke(pixelsOnX({0, 50}), {0, 1, -1});
  Pipeline pipeline(stroke.get(), {new SoLineParameterization});
  pipeline.apply();
  EXPECT_EQ(readList(*stroke), (Ints{0, 1, -1}));
  EXPECT_EQ(find<SoGSTexParameter>(*stroke), nullptr);
}

// A point close to the eye plane projects hundreds of thousands of pixels
// away: the segment restarts the texture instead of taking a vertex per
// tile.
TEST(SoLineParameterization, HugeProjectedLengthsAreBounded)
{
  auto stroke = lvtest::makeStroke({{0, 0, 0}, {0.5f, 0, 4.9999f}, {0.5f, 0.1f, 4.9999f}},
                                   {0, 1, 2, -1});
  Pipeline pipeline(stroke.get(), {texture(2, 2), new SoLineParameterization},
                    lvtest::CameraKind::Perspective);
  pipeline.apply();
  EXPECT_LT(stroke->coords.getNum(), 20010);
  const Floats parameters = values<SoGSTexParameter>(*stroke);
  ASSERT_EQ(parameters.size(), size_t(stroke->readList().getNum()));
  for (float value : parameters)
    EXPECT_TRUE(std::isfinite(value));
  EXPECT_EQ(parameters[1], 0.0f);  // the texture restarts at the far vertex
}

class SoLineParameterizationGL : public lvtest::GLTest {};

// In GL render the texture image element reports no size; the tile length
// must still come from the active texture.
TEST_F(SoLineParameterizationGL, TileLengthUnderGLRender)
{
  // 128 window pixels: one unit is 128 pixel-space units; 64 units long.
  auto stroke = lvtest::makeStroke({{0, 0, 0}, {0.5f, 0, 0}}, {0, 1, -1});
  Pipeline pipeline(stroke.get(), {texture(64, 8), new SoLineParameterization});
  gl->render(pipeline.scene.root());
  ASSERT_EQ(pipeline.probe->stroke, stroke.get());
  SoGSTexParameter *parameter = find<SoGSTexParameter>(*stroke);
  ASSERT_NE(parameter, nullptr);
  EXPECT_FLOAT_EQ(parameter->textureSize, 64.0f);
  expectNear(values<SoGSTexParameter>(*stroke), {0, 1, -1}, "parameters");
}

} // namespace
