// Screen directions of stroke vertices along their polylines.

#include "SoLinePipelineTesting.h"

#include <Lumivar/lines/SoLineCoordinateOrientation.h>
#include <Lumivar/stroke/SoGSOrientation.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pipeline;
using Vecs = std::vector<SbVec2f>;

TEST(SoLineCoordinateOrientation, DirectionsInPixelSpace)
{
  // For "diagonal then up", an inner vertex gets the sum of the unit vectors of its two segments:
  // (r, r) + (0, 1) = (r, 1 + r). The right-angle corner likewise gives (1, 0) + (0, 1) = (1, 1).
  // End vertices keep their segment's unscaled pixel vector, such as (10, 0).
  const float r = float(M_SQRT1_2);
  const struct {
    const char *what;
    std::vector<SbVec3f> points;
    Ints indices;
    // There is one direction per list position; separators get (-1, -1), and a single vertex gets
    // (0, 0).
    Vecs expected;
  } cases[] = {
      {"straight segment", pixelPoints({{0, 0}, {10, 0}}), {0, 1, -1},
       {{10, 0}, {10, 0}, {-1, -1}}},
      {"right-angle corner", pixelPoints({{0, 0}, {10, 0}, {10, 10}}), {0, 1, 2, -1},
       {{10, 0}, {1, 1}, {0, 10}, {-1, -1}}},
      {"diagonal then up", pixelPoints({{0, 0}, {20, 20}, {20, 40}}), {0, 1, 2, -1},
       {{20, 20}, {r, 1 + r}, {0, 20}, {-1, -1}}},
      {"coincident interior point", pixelPoints({{0, 0}, {0, 0}, {10, 0}}), {0, 1, 2, -1},
       {{0, 0}, {1, 0}, {10, 0}, {-1, -1}}},
      {"single vertex and empty polyline", pixelPoints({{0, 0}, {10, 0}, {5, 5}}),
       {0, 1, -1, 2, -1, -1}, {{10, 0}, {10, 0}, {-1, -1}, {0, 0}, {-1, -1}, {-1, -1}}},
      {"missing final separator", pixelPoints({{0, 0}, {0, 10}}), {0, 1}, {{0, 10}, {0, 10}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto stroke = lvtest::makeStroke(c.points, c.indices);
    Pipeline pipeline(stroke.get(), {new SoLineCoordinateOrientation});
    pipeline.apply();
    // The pass adds orientations but leaves the index list as it was.
    EXPECT_EQ(readList(*stroke), c.indices);  // the lists stay
    const Vecs actual = values<SoGSOrientation>(*stroke);
    // Sizes must match first, so that the loop below never reads past either vector.
    ASSERT_EQ(actual.size(), c.expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
      for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(actual[i][k], c.expected[i][k], 1e-4f) << "position " << i;
  }
}

// Pixel space follows the window, not the viewport: a segment of 10
// pixel-space units in a window twice as wide doubles in x.
TEST(SoLineCoordinateOrientation, MeasuresInWindowPixelSpace)
{
  auto stroke = lvtest::makeStroke(pixelPoints({{0, 0}, {10, 0}}), {0, 1, -1});
  Pipeline pipeline(stroke.get(), {new SoLineCoordinateOrientation});
  // Here the window is twice as wide as the 100 x 100 viewport, so the 10-unit segment should
  // measure 20 in x.
  pipeline.scene.apply(lvtest::region(200, 100, 50, 0, 100, 100));
  const Vecs actual = values<SoGSOrientation>(*stroke);
  // Three entries: two vertices and the separator.
  ASSERT_EQ(actual.size(), 3u);
  EXPECT_NEAR(actual[0][0], 20.0f, 1e-4f);
  EXPECT_NEAR(actual[0][1], 0.0f, 1e-4f);
}

} // namespace
