// The four purification passes over strokes, measured in pixel space.

#include "SoLinePipelineTesting.h"

#include <Lumivar/lines/SoLineConcatenator.h>
#include <Lumivar/lines/SoLinePurifier.h>
#include <Lumivar/stroke/SoGSPriority.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pipeline;
using Method = SoLinePurifier::PurifyMethod;

SoLinePurifier *purifier(Method method, float threshold = -1.0f)
{
  lvtest::initTraversal();
  SoLinePurifier *node = new SoLinePurifier;
  node->purifyMethod = method;
  node->threshold = threshold;
  return node;
}

// A V with its tip at the origin, arms of 50 pixel-space units, the first
// along +x and the second `degrees` away from it.
std::vector<SbVec3f> vee(float degrees)
{
  const float a = float(degrees * M_PI / 180.0);
  return pixelPoints({{50, 0}, {0, 0}, {50 * std::cos(a), 50 * std::sin(a)}});
}

// A zig-zag strip (b and c merge) and a straight strip with a short segment
// between 60 and 62.
std::vector<SbVec3f> mergeThenStraight()
{
  return pixelPoints({{0, 0}, {4, 0}, {1, 0.5f}, {5, 1}, {50, 0}, {60, 0}, {62, 0}, {80, 0}});
}

struct Case {
  const char *what;
  Method method;
  float threshold;
  std::vector<SbVec3f> points;
  Ints indices;
  Ints priorities;  // empty: the stroke has no priority attribute
  Ints expected;
  Ints expectedPriorities;  // checked when not empty
};

void run(const Case &c)
{
  SCOPED_TRACE(c.what);
  auto stroke = lvtest::makeStroke(c.points, c.indices);
  if (!c.priorities.empty())
    lvtest::attach<SoGSPriority>(*stroke, c.priorities);
  Pipeline pipeline(stroke.get(), {purifier(c.method, c.threshold)});
  pipeline.apply();
  EXPECT_EQ(readList(*stroke), c.expected);
  if (!c.expectedPriorities.empty()) {
    EXPECT_EQ(values<SoGSPriority>(*stroke), c.expectedPriorities);
  }
}

TEST(SoLinePurifier, SubpixelLengths)
{
  const Method m = SoLinePurifier::ELIMINATE_SUBPIXEL_LENGTHS;
  const Case cases[] = {
      {"points closer than the threshold go", m, 2, pixelsOnX({0, 1, 5, 5.5f, 10}),
       {0, 1, 2, 3, 4, -1}, {}, {0, 2, 4, -1}, {}},
      {"a strip within the threshold of its start vanishes with its separator", m, 2,
       pixelsOnX({0, 1, 1.5f, 0, 10}), {0, 1, 2, -1, 3, 4, -1}, {}, {3, 4, -1}, {}},
      {"an anchor of priority 1 keeps the next point", m, 2, pixelsOnX({0, 1, 1.5f, 10}),
       {0, 1, 2, 3, -1}, {1, 0, 0, 1, -1}, {0, 1, 3, -1}, {}},
      {"default threshold 2", m, -1, pixelsOnX({0, 1.9f, 4.5f}), {0, 1, 2, -1}, {}, {0, 2, -1},
       {}},
  };
  for (const Case &c : cases)
    run(c);
}

TEST(SoLinePurifier, ShortSegments)
{
  const Method m = SoLinePurifier::ELIMINATE_SHORT_SEGMENTS;
  const Case cases[] = {
      {"a short step in the same direction is skipped", m, 5, pixelsOnX({0, 20, 22, 50}),
       {0, 1, 2, 3, -1}, {}, {0, 1, 3, -1}, {}},
      {"unless it has priority 1", m, 5, pixelsOnX({0, 20, 22, 50}), {0, 1, 2, 3, -1},
       {0, 0, 1, 0, -1}, {0, 1, 2, 3, -1}, {}},
      {"a turn back keeps the old anchor", m, 5, pixelsOnX({0, 20, 18, 40}), {0, 1, 2, 3, -1},
       {}, {0, 1, 2, 3, -1}, {}},
      {"but not when the vertex before has priority 0", m, 5, pixelsOnX({0, 20, 18, 40}),
       {0, 1, 2, 3, -1}, {0, 0, 0, 0, -1}, {0, 2, 3, -1}, {}},
      {"a short last segment keeps only its end", m, 5, pixelsOnX({0, 20, 22}),
       {0, 1, 2, -1}, {}, {0, 2, -1}, {}},
      {"both, when the vertex before it has priority 1", m, 5, pixelsOnX({0, 20, 22}),
       {0, 1, 2, -1}, {0, 1, 0, -1}, {0, 1, 2, -1}, {}},
      {"a strip shorter than the threshold vanishes", m, 5, pixelsOnX({0, 3, 0, 10}),
       {0, 1, -1, 2, 3, -1}, {}, {2, 3, -1}, {}},
  };
  for (const Case &c : cases)
    run(c);
}

TEST(SoLinePurifier, SharpAngles)
{
  const Method m = SoLinePurifier::ELIMINATE_SHARP_ANGLES;
  const Case cases[] = {
      {"30 degrees: split at the tip, which ends one strip and starts the next", m, -1,
       vee(30), {0, 1, 2, -1}, {0, 0, 0, -1}, {0, 1, -1, 1, 2, -1}, {0, 1, -1, 1, 0, -1}},
      {"60 degrees: whole, the tip must stay", m, -1, vee(60), {0, 1, 2, -1}, {0, 0, 0, -1},
       {0, 1, 2, -1}, {0, 1, 0, -1}},
      {"two vertices pass", m, -1, pixelsOnX({0, 10}), {0, 1, -1}, {}, {0, 1, -1}, {}},
      {"a wider threshold splits the 60 degree V", m, 70, vee(60), {0, 1, 2, -1}, {},
       {0, 1, -1, 1, 2, -1}, {}},
  };
  for (const Case &c : cases)
    run(c);
}

TEST(SoLinePurifier, ZigZags)
{
  const Method m = SoLinePurifier::ELIMINATE_ZIG_ZAGS;
  // b and c zig-zag: each turn is sharper than 90 degrees, legs <= 5.
  const std::vector<SbVec3f> zigZag = pixelPoints({{0, 0}, {4, 0}, {0, 2}, {4, 3}, {30, 3}});
  const Case cases[] = {
      {"two and three vertices are copied", m, -1, pixelsOnX({0, 4, 1, 0, 1}),
       {0, 1, 2, -1, 3, 4, -1}, {0, 0, 0, -1, 0, 0, -1}, {0, 1, 2, -1, 3, 4, -1}, {}},
      {"b and c merge into their midpoint", m, -1, zigZag, {0, 1, 2, 3, -1},
       {0, 0, 0, 0, -1}, {0, 5, 3, -1}, {}},
      {"the merged point is written once", m, -1, zigZag, {0, 1, 2, 3, 4, -1},
       {0, 0, 0, 0, 0, -1}, {0, 5, 3, 4, -1}, {}},
      {"no priority attribute: zig-zags stay", m, -1, zigZag, {0, 1, 2, 3, -1}, {},
       {0, 1, 2, 3, -1}, {}},
      {"a vertex of priority 1 stays", m, -1, zigZag, {0, 1, 2, 3, -1}, {0, 1, 0, 0, -1},
       {0, 1, 2, 3, -1}, {}},
      {"legs longer than 5 are shape", m, -1,
       pixelPoints({{0, 0}, {8, 0}, {0, 4}, {8, 6}}), {0, 1, 2, 3, -1}, {0, 0, 0, 0, -1},
       {0, 1, 2, 3, -1}, {}},
      {"turns wider than the threshold are shape", m, 20, zigZag, {0, 1, 2, 3, -1},
       {0, 0, 0, 0, -1}, {0, 1, 2, 3, -1}, {}},
      // Two vertices dropped, one inserted: the priorities stay with their
      // entries, the second strip's included.
      {"priorities stay aligned after a merge", m, -1, mergeThenStraight(),
       {0, 1, 2, 3, -1, 4, 5, 6, 7, -1}, {1, 0, 0, 1, -1, 1, 0, 0, 1, -1},
       {0, 8, 3, -1, 4, 5, 6, 7, -1}, {1, 0, 1, -1, 1, 0, 0, 1, -1}},
  };
  for (const Case &c : cases)
    run(c);

  // The merged coordinate is the object-space midpoint of b and c.
  auto stroke = lvtest::makeStroke(zigZag, {0, 1, 2, 3, -1});
  lvtest::attach<SoGSPriority>(*stroke, Ints{0, 0, 0, 0, -1});
  Pipeline pipeline(stroke.get(), {purifier(m)});
  pipeline.apply();
  ASSERT_EQ(stroke->coords.getNum(), 6);
  EXPECT_EQ(stroke->coords[5], (zigZag[1] + zigZag[2]) * 0.5f);
}

// The chain of the demo's textured pipeline: concatenation marks the strip
// ends, the zig-zag pass merges a pair, and the short-segment pass after it
// sees every vertex with its own priority: 6 (priority 0) goes, the strip
// ends stay.
TEST(SoLinePurifier, ChainAfterConcatenationKeepsPrioritiesAligned)
{
  auto stroke = lvtest::makeStroke(mergeThenStraight(), {0, 1, 2, 3, -1, 4, 5, 6, 7, -1});
  SoLinePurifier *zigZags = purifier(SoLinePurifier::ELIMINATE_ZIG_ZAGS);
  Pipeline first(stroke.get(), {new SoLineConcatenator, zigZags});
  first.apply();
  EXPECT_EQ(readList(*stroke), (Ints{0, 8, 3, -1, 4, 5, 6, 7, -1}));
  EXPECT_EQ(values<SoGSPriority>(*stroke), (Ints{1, 0, 1, -1, 1, 0, 0, 1, -1}));

  Pipeline second(stroke.get(), {purifier(SoLinePurifier::ELIMINATE_SHORT_SEGMENTS, 5)});
  second.apply();
  EXPECT_EQ(readList(*stroke), (Ints{0, 3, -1, 4, 5, 7, -1}));
  EXPECT_EQ(values<SoGSPriority>(*stroke), (Ints{1, 1, -1, 1, 0, 1, -1}));
}

// A negative threshold takes the method's default once and keeps it, also
// when the method changes afterwards.
TEST(SoLinePurifier, DefaultThresholdIsWrittenBack)
{
  auto stroke = lvtest::makeStroke(pixelsOnX({0, 50}), {0, 1, -1});
  SoLinePurifier *node = purifier(SoLinePurifier::ELIMINATE_ZIG_ZAGS);
  Pipeline pipeline(stroke.get(), {node});
  pipeline.apply();
  EXPECT_FLOAT_EQ(node->threshold.getValue(), 90.0f);
  EXPECT_EQ(readList(*stroke), (Ints{0, 1, -1}));

  // Now a minimal length of 90: the 50-unit strip is too short.
  node->purifyMethod = SoLinePurifier::ELIMINATE_SHORT_SEGMENTS;
  pipeline.apply();
  EXPECT_FLOAT_EQ(node->threshold.getValue(), 90.0f);
  EXPECT_EQ(readList(*stroke), (Ints{}));

  const struct {
    Method method;
    float threshold;
  } defaults[] = {{SoLinePurifier::ELIMINATE_SUBPIXEL_LENGTHS, 2},
                  {SoLinePurifier::ELIMINATE_SHARP_ANGLES, 45},
                  {SoLinePurifier::ELIMINATE_SHORT_SEGMENTS, 5}};
  for (const auto &d : defaults) {
    auto other = lvtest::makeStroke(pixelsOnX({0, 50}), {0, 1, -1});
    SoLinePurifier *fresh = purifier(d.method);
    Pipeline run(other.get(), {fresh});
    run.apply();
    EXPECT_FLOAT_EQ(fresh->threshold.getValue(), d.threshold);
    EXPECT_EQ(readList(*other), (Ints{0, 1, -1}));
  }
}

TEST(SoLinePurifier, InactiveLeavesTheStroke)
{
  auto stroke = lvtest::makeStroke(pixelsOnX({0, 1, 2}), {0, 1, 2, -1});
  SoLinePurifier *node = purifier(SoLinePurifier::ELIMINATE_SUBPIXEL_LENGTHS);
  node->active = FALSE;
  const bool readFromA = stroke->readFromListA;
  Pipeline pipeline(stroke.get(), {node});
  pipeline.apply();
  EXPECT_EQ(readList(*stroke), (Ints{0, 1, 2, -1}));
  EXPECT_EQ(stroke->readFromListA, readFromA);  // no pass ran
  EXPECT_FLOAT_EQ(node->threshold.getValue(), -1.0f);
}

} // namespace
