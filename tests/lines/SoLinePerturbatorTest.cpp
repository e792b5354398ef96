// Random and wave displacement of the coordinate-path line set.

#include "SoLinePipelineTesting.h"

#include <Lumivar/lines/SoLinePerturbator.h>

#include <Inventor/nodes/SoCamera.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using namespace pipeline;
using Points = std::vector<SbVec3f>;

SoLinePerturbator *perturbator(SoLinePerturbator::PerturbateMethod method, float amplitude)
{
  lvtest::initTraversal();
  SoLinePerturbator *node = new SoLinePerturbator;
  node->perturbateMethod = method;
  node->amplitude = amplitude;
  return node;
}

// Runs the node on a line set and returns the coordinates it publishes.
Points perturb(SoLinePerturbator *node, const Points &coords, const Ints &indices,
               unsigned seed = 1)
{
  Pipeline pipeline(nullptr, {node});
  pipeline.set->setLines(coords, indices);
  std::srand(seed);
  pipeline.apply();
  EXPECT_EQ(pipeline.probe->indices, indices);  // the line set stays
  return pipeline.probe->coords;
}

// Five points along x; strips 0-1 and 2-3-4.
const Points kCoords = pixelsOnX({0, 25, 50, 75, 100});
const Ints kStrips{0, 1, -1, 2, 3, 4, -1};

TEST(SoLinePerturbator, RandomObjectOffsetsKeepTheListEnds)
{
  for (bool fixed : {true, false}) {
    SCOPED_TRACE(fixed ? "fixed end points" : "free end points");
    SoLinePerturbator *node = perturbator(SoLinePerturbator::RANDOM, 0.05f);
    node->modifyMethod = SoLineModifier::OBJECT_BASED;
    node->fixedEndPoints = fixed;
    node->ref();
    const Points out = perturb(node, kCoords, kStrips, 7);
    ASSERT_EQ(out.size(), kCoords.size());
    for (size_t i = 0; i < out.size(); ++i) {
      const bool end = i == 0 || i + 1 == out.size();
      if (fixed && end) {
        EXPECT_EQ(out[i], kCoords[i]) << i;
        continue;
      }
      // Strip ends inside the list (1 and 2) move as well.
      EXPECT_NE(out[i], kCoords[i]) << i;
      for (int k = 0; k < 3; ++k)
        EXPECT_LE(std::fabs(out[i][k] - kCoords[i][k]), 0.05f) << i;
    }
    // The same seed gives the same drawing.
    EXPECT_EQ(perturb(node, kCoords, kStrips, 7), out);
    node->unref();
  }
}

TEST(SoLinePerturbator, RandomScreenOffsetsStayWithinTheAmplitude)
{
  SoLinePerturbator *node = perturbator(SoLinePerturbator::RANDOM, 3.0f);
  const Points out = perturb(node, kCoords, kStrips, 3);
  for (size_t i = 1; i + 1 < out.size(); ++i) {
    const SbVec3f moved = (out[i] - kCoords[i]) * kPixels;  // pixel-space units
    EXPECT_GT(moved.length(), 0.0f) << i;
    EXPECT_LE(std::fabs(moved[0]), 3.0f + 1e-3f) << i;
    EXPECT_LE(std::fabs(moved[1]), 3.0f + 1e-3f) << i;
    EXPECT_NEAR(out[i][2], kCoords[i][2], 1e-5f) << i;  // same depth
  }
}

// Inner vertices move by amplitude x wave(length so far / numCycles)
// across the screen direction of the y axis, which is along -x; strip ends
// and coordinates outside the line set stay.
TEST(SoLinePerturbator, WavesAlongStrips)
{
  const Points coords = pixelsOnX({0, 25, 50, 75, 100, 60});
  const Ints strips{0, 1, 2, 3, 4, -1};  // coordinate 5 is in no strip
  const struct {
    SoLinePerturbator::PerturbateMethod method;
    Floats xs;  // pixel-space x afterwards
  } cases[] = {
      {SoLinePerturbator::SINUS, {0, 22, 50, 78, 100, 60}},
      {SoLinePerturbator::COSINUS, {0, 25, 53, 75, 100, 60}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.method == SoLinePerturbator::SINUS ? "sine" : "cosine");
    SoLinePerturbator *node = perturbator(c.method, 3.0f);
    node->numCycles = 100.0f;
    node->fixedEndPoints = FALSE;  // does not matter for waves
    const Points out = perturb(node, coords, strips);
    ASSERT_EQ(out.size(), coords.size());
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_NEAR(out[i][0] * kPixels, c.xs[i], 1e-3f) << i;
      EXPECT_NEAR(out[i][1], 0.0f, 1e-6f) << i;
    }
    EXPECT_EQ(out[0], coords[0]);
    EXPECT_EQ(out[4], coords[4]);
    EXPECT_EQ(out[5], coords[5]);
  }
}

// No wave length, or a view along the y axis (no screen direction to move
// across): the points stay, never NaN.
TEST(SoLinePerturbator, DegenerateWavesStayFinite)
{
  SoLinePerturbator *flat = perturbator(SoLinePerturbator::SINUS, 3.0f);
  flat->numCycles = 0.0f;
  EXPECT_EQ(perturb(flat, kCoords, kStrips), kCoords);

  Pipeline pipeline(nullptr, {perturbator(SoLinePerturbator::COSINUS, 3.0f)});
  pipeline.scene.camera()->position = SbVec3f(0, 5, 0);
  pipeline.scene.camera()->orientation = SbRotation(SbVec3f(1, 0, 0), float(-M_PI / 2));
  pipeline.set->setLines(kCoords, {0, 1, 2, 3, 4, -1});
  pipeline.apply();
  ASSERT_EQ(pipeline.probe->coords.size(), kCoords.size());
  for (size_t i = 0; i < kCoords.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(std::isfinite(pipeline.probe->coords[i][k]));
      EXPECT_NEAR(pipeline.probe->coords[i][k], kCoords[i][k], 1e-5f);
    }
}

// An amplitude of 1e30 overflows the back projection: no displaced point
// may be NaN or infinite; such points stay in place, with a console line.
TEST(SoLinePerturbator, HugeAmplitudesGiveFinitePoints)
{
  const struct {
    const char *what;
    SoLinePerturbator::PerturbateMethod method;
    SoLineModifier::ModifyMethod modify;
  } cases[] = {
      {"random in pixels", SoLinePerturbator::RANDOM, SoLineModifier::PIXEL_BASED},
      {"random in object space", SoLinePerturbator::RANDOM, SoLineModifier::OBJECT_BASED},
      {"sine", SoLinePerturbator::SINUS, SoLineModifier::PIXEL_BASED},
      {"cosine", SoLinePerturbator::COSINUS, SoLineModifier::PIXEL_BASED},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (float amplitude : {1e30f, 3e38f, std::numeric_limits<float>::infinity()}) {
      SoLinePerturbator *node = perturbator(c.method, amplitude);
      node->modifyMethod = c.modify;
      node->numCycles = 30.0f;
      testing::internal::CaptureStdout();
      const Points out = perturb(node, kCoords, kStrips);
      const std::string console = testing::internal::GetCapturedStdout();
      ASSERT_EQ(out.size(), kCoords.size());
      for (size_t i = 0; i < out.size(); ++i)
        for (int k = 0; k < 3; ++k)
          ASSERT_TRUE(std::isfinite(out[i][k])) << amplitude << " point " << i;
      if (std::isinf(amplitude) && c.method == SoLinePerturbator::RANDOM) {
        EXPECT_NE(console.find("SoLinePerturbator: 3 displaced point(s) not finite"),
                  std::string::npos)
            << console;
      }
    }
  }
}

TEST(SoLinePerturbator, BadLineIndexIsReported)
{
  SoLinePerturbator *node = perturbator(SoLinePerturbator::SINUS, 3.0f);
  node->numCycles = 100.0f;
  testing::internal::CaptureStdout();
  const Points out = perturb(node, kCoords, {0, 1, 99, 3, -1, 2, 3, 4, -1});
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("SoLinePerturbator: a line index outside the coordinates"),
            std::string::npos);
  ASSERT_EQ(out.size(), kCoords.size());
  EXPECT_EQ(out[1], kCoords[1]);    // in the bad strip only
  EXPECT_NE(out[3], kCoords[3]);    // inner vertex of the good strip
}

TEST(SoLinePerturbator, TooSmallLineSetIsLeftAlone)
{
  Pipeline pipeline(nullptr, {perturbator(SoLinePerturbator::RANDOM, 3.0f)});
  pipeline.set->setLines(kCoords, {0, 1});
  pipeline.apply();
  EXPECT_EQ(pipeline.probe->coords, kCoords);
}

} // namespace
