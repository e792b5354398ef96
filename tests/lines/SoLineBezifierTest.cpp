// Bezier smoothing of the coordinate-path line set.

#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/lines/SoLineBezifier.h>

#include <Inventor/fields/SoFieldData.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <cmath>
#include <string>
#include <vector>

namespace {

using lvtest::CameraKind;
using Coords = std::vector<SbVec3f>;
using Ints = std::vector<int32_t>;
using Params = std::vector<SbVec2f>;

// Window 100 x 100: one world unit is 100 pixel-space units.
const SbViewportRegion kRegion(100, 100);

struct Result {
  Coords coords;
  Ints indices;
  Params parameters;
  std::string out;  // console
};

SoLineBezifier *makeBezifier(int method, int segments, float fitness = 0.25f)
{
  lvtest::initTraversal();
  SoLineBezifier *node = new SoLineBezifier;
  node->modifyMethod = method;
  node->segments = segments;
  node->fitness = fitness;
  return node;
}

Result smooth(SoLineBezifier *node, const Coords &coords, const Ints &indices,
              const Params &parameters = {})
{
  lvtest::Scene scene(CameraKind::Orthographic);
  lvtest::SetStroke *input = scene.add(new lvtest::SetStroke);
  input->setLines(coords, indices);
  if (!parameters.empty())
    input->setParameters(parameters);
  scene.add(node);
  lvtest::Probe *probe = scene.add(new lvtest::Probe);
  testing::internal::CaptureStdout();
  scene.apply(kRegion);
  fflush(stdout);
  Result result;
  result.out = testing::internal::GetCapturedStdout();
  result.coords = probe->coords;
  result.indices = probe->indices;
  result.parameters = probe->parameters;
  return result;
}

Ints sequence(int32_t from, int32_t to)
{
  Ints result;
  for (int32_t i = from; i < to; ++i)
    result.push_back(i);
  return result;
}

int count(const std::string &text, const std::string &line)
{
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
    ++n;
  return n;
}

TEST(SoLineBezifier, RegistersUnderNodeWithItsOwnFields)
{
  lvtest::initTraversal();
  const SoType type = SoType::fromName("SoLineBezifier");
  ASSERT_FALSE(type.isBad());
  EXPECT_EQ(type.getParent(), SoNode::getClassTypeId());
  SoLineBezifier *node = new SoLineBezifier;
  node->ref();
  const SoFieldData *fields = static_cast<SoFieldContainer *>(node)->getFieldData();
  ASSERT_EQ(fields->getNumFields(), 2);
  EXPECT_EQ(fields->getFieldName(0), "fitness");
  EXPECT_EQ(fields->getFieldName(1), "segments");
  EXPECT_FLOAT_EQ(node->fitness.getValue(), 0.25f);
  EXPECT_EQ(node->segments.getValue(), 8);
  EXPECT_EQ(node->modifyMethod.getValue(), SoLineModifier::PIXEL_BASED);
  node->unref();
}

// Collinear points: every handle lies on the line, so every sample does;
// 8 pieces per segment put 7 inner points between the original vertices,
// and the strip's last vertex comes once at the end.
TEST(SoLineBezifier, CollinearStripStaysOnTheLine)
{
  const Coords in = {{-0.5f, 0.2f, 0}, {0, 0.2f, 0}, {0.5f, 0.2f, 0}};
  const Result r = smooth(makeBezifier(SoLineModifier::OBJECT_BASED, 8), in, {0, 1, 2, -1});
  ASSERT_EQ(r.coords.size(), 17u);
  Ints expected = sequence(0, 17);
  expected.push_back(-1);
  EXPECT_EQ(r.indices, expected);
  EXPECT_EQ(r.coords[0], in[0]);
  EXPECT_EQ(r.coords[8], in[1]);
  EXPECT_EQ(r.coords[16], in[2]);
  for (size_t i = 0; i < r.coords.size(); ++i) {
    EXPECT_FLOAT_EQ(r.coords[i][1], 0.2f) << i;
    EXPECT_EQ(r.coords[i][2], 0.0f) << i;
    if (i > 0) {
      EXPECT_GT(r.coords[i][0], r.coords[i - 1][0]) << i;
    }
  }
  EXPECT_TRUE(r.out.empty()) << r.out;
}

// A fitness without finite handles (NaN, infinity, or so large that the
// handle length overflows) keeps the segments straight: every point of the
// line set is finite and on the chord, with one console line per pass.
TEST(SoLineBezifier, NonFiniteFitnessKeepsSegmentsStraight)
{
  const Coords in = {{-0.5f, 0.2f, 0}, {0, 0.4f, 0}, {0.5f, 0.2f, 0}};
  for (float fitness : {std::nanf(""), std::numeric_limits<float>::infinity(), 3e38f}) {
    SCOPED_TRACE(fitness);
    const Result r =
        smooth(makeBezifier(SoLineModifier::OBJECT_BASED, 4, fitness), in, {0, 1, 2, -1});
    ASSERT_EQ(r.coords.size(), 9u);
    for (size_t i = 0; i < r.coords.size(); ++i) {
      for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(std::isfinite(r.coords[i][k])) << i;
      // On the chord of its segment: y follows x linearly.
      const float expectedY = 0.4f - 0.4f * std::fabs(r.coords[i][0]);
      EXPECT_NEAR(r.coords[i][1], expectedY, 1e-5f) << i;
    }
    EXPECT_EQ(count(r.out, "SoLineBezifier: fitness"), 1) << r.out;
  }
}

// At a corner, the handle at A follows prev->B and the one at B follows
// next->A: the midpoint of the first segment of an L, worked by hand.
TEST(SoLineBezifier, HandlesFollowTheNeighbouringChords)
{
  const Result r = smooth(makeBezifier(SoLineModifier::OBJECT_BASED, 2),
                          {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2, -1});
  ASSERT_EQ(r.coords.size(), 5u);
  // P0 (0,0), P1 (0.25,0), P2 = (1,0) + 0.25 (-1,-1)/sqrt 2, P3 (1,0);
  // at t = 1/2: (P0 + 3 P1 + 3 P2 + P3) / 8.
  const float d = 0.25f / std::sqrt(2.0f);
  EXPECT_NEAR(r.coords[1][0], (0.75f + 3.0f * (1.0f - d) + 1.0f) / 8.0f, 1e-6f);
  EXPECT_NEAR(r.coords[1][1], -3.0f * d / 8.0f, 1e-6f);
  // Second segment, mirrored: prev (0,0) -> B (1,1) at A, next = B at B.
  EXPECT_NEAR(r.coords[3][0], (1.0f + 3.0f * (1.0f + d) + 3.0f + 1.0f) / 8.0f, 1e-6f);
  EXPECT_EQ(r.coords[2], SbVec3f(1, 0, 0));
  EXPECT_EQ(r.coords[4], SbVec3f(1, 1, 0));
}

// Pixel-based: one piece per `segments` pixel-space units, counted per
// segment and reported; a segment shorter than that keeps only its start.
// `segments` <= 0 means one piece per segment whatever the method.
TEST(SoLineBezifier, PieceCountPerMethod)
{
  struct Case {
    const char *name;
    int method;
    int segments;
    size_t coords;
    std::string out;
  };
  // Segments of 50 and 5 pixel-space units.
  const Coords in = {{0, 0, 0}, {0.5f, 0, 0}, {0.55f, 0, 0}};
  const std::vector<Case> cases = {
      {"pixel based", SoLineModifier::PIXEL_BASED, 10, 5 + 1 + 1,
       "bez:segments=5\nbez:segments=0\n"},
      {"pixel based, zero", SoLineModifier::PIXEL_BASED, 0, 3,
       "bez:segments=1\nbez:segments=1\n"},
      {"object based, negative", SoLineModifier::OBJECT_BASED, -3, 3, ""},
      {"screen based", SoLineModifier::SCREEN_BASED, 3, 3 + 3 + 1,
       "BEZIFIER WARNING! SCREEN_BASED method not implemented!\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = smooth(makeBezifier(c.method, c.segments), in, {0, 1, 2, -1});
    EXPECT_EQ(r.coords.size(), c.coords);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.coords.front(), in[0]);
    EXPECT_EQ(r.coords.back(), in[2]);
  }
}

// Single vertices are copied, empty polylines dropped with the message, and
// a last polyline without -1 is closed.
TEST(SoLineBezifier, SingleVerticesAndEmptyPolylines)
{
  const Coords in = {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}};
  const Result r =
      smooth(makeBezifier(SoLineModifier::OBJECT_BASED, 2), in, {-1, 0, -1, -1, 1, 2});
  ASSERT_EQ(r.coords.size(), 4u);
  EXPECT_EQ(r.indices, (Ints{0, -1, 1, 2, 3, -1}));
  EXPECT_EQ(r.coords[0], in[0]);
  EXPECT_EQ(r.coords[1], in[1]);
  EXPECT_EQ(r.coords[3], in[2]);
  EXPECT_EQ(count(r.out, "SoLineBezifier: ERROR! linecoordindex->get(end) == -1\n"), 2);
}

// Line parameters ride along: originals keep their pairs, inner points get
// (start + fraction of the segment's screen length x change, -1), and each
// polyline end is followed by (-1, -1). On a straight line whose parameter is
// its x coordinate, every inner point's parameter is its x.
TEST(SoLineBezifier, ParametersSpreadByScreenLength)
{
  const Result r = smooth(makeBezifier(SoLineModifier::OBJECT_BASED, 4),
                          {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}}, {0, 1, 2, -1},
                          {{0, 7}, {0.5f, 7}, {1, 7}, {-1, -1}});
  ASSERT_EQ(r.coords.size(), 9u);
  ASSERT_EQ(r.parameters.size(), r.indices.size());
  for (size_t i = 0; i < r.coords.size(); ++i) {
    EXPECT_NEAR(r.parameters[i][0], r.coords[i][0], 1e-5f) << i;
    EXPECT_EQ(r.parameters[i][1], i % 4 == 0 ? 7.0f : -1.0f) << i;
  }
  EXPECT_EQ(r.parameters.back(), SbVec2f(-1, -1));
}

TEST(SoLineBezifier, ParameterEdgeCases)
{
  const Ints lines = {0, 1, 2, -1};
  // A segment that starts at exactly 1 starts from 0: 1 -> 0.5 runs 0 .. 0.5.
  Result r = smooth(makeBezifier(SoLineModifier::OBJECT_BASED, 2),
                    {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}}, lines,
                    {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}});
  ASSERT_EQ(r.parameters.size(), 6u);
  EXPECT_NEAR(r.parameters[1][0], 0.5f, 1e-5f);
  EXPECT_NEAR(r.parameters[3][0], 0.25f, 1e-5f);

  // No screen length at all: the inner points take the start's value.
  r = smooth(makeBezifier(SoLineModifier::OBJECT_BASED, 2), {{0.3f, 0, 0}, {0.3f, 0, 0}},
             {0, 1, 1, -1}, {{0.2f, 0}, {0.6f, 0}, {0.8f, 0}, {0, 0}});
  ASSERT_EQ(r.parameters.size(), 6u);
  for (const SbVec2f &p : r.parameters)
    EXPECT_FALSE(std::isnan(p[0]));
  EXPECT_FLOAT_EQ(r.parameters[1][0], 0.2f);
  EXPECT_FLOAT_EQ(r.parameters[3][0], 0.6f);

  // Fewer parameters than list positions: smoothed without them, and the
  // parameters in force are not replaced.
  const Params shortList = {{0, 0}, {1, 0}};
  r = smooth(makeBezifier(SoLineModifier::OBJECT_BASED, 2), {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}},
             lines, shortList);
  EXPECT_EQ(r.coords.size(), 5u);
  EXPECT_EQ(r.parameters, shortList);
}

// Bad input leaves the line set as it was.
TEST(SoLineBezifier, UnusableLineSetIsLeftAlone)
{
  struct Case {
    const char *name;
    Coords coords;
    Ints indices;
    bool message;
  };
  const std::vector<Case> cases = {
      {"two indices", {{0, 0, 0}, {1, 0, 0}}, {0, 1}, false},
      {"one coordinate", {{0, 0, 0}}, {0, 0, -1}, false},
      {"index past the coordinates", {{0, 0, 0}, {1, 0, 0}}, {0, 1, 5, -1}, true},
      {"index below -1", {{0, 0, 0}, {1, 0, 0}}, {0, -7, 1, -1}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = smooth(makeBezifier(SoLineModifier::OBJECT_BASED, 4), c.coords, c.indices);
    EXPECT_EQ(r.coords, c.coords);
    EXPECT_EQ(r.indices, c.indices);
    EXPECT_EQ(r.out.find("SoLineBezifier: line index") != std::string::npos, c.message) << r.out;
  }
}

// One node used twice reads its own earlier result, and a separator that
// makes the earlier result current again finds it intact.
TEST(SoLineBezifier, NodeUsedTwice)
{
  lvtest::Scene scene(CameraKind::Orthographic);
  scene.add(new lvtest::SetStroke)->setLines({{0, 0, 0}, {1, 0, 0}}, {0, 1, -1});
  SoLineBezifier *node = scene.add(makeBezifier(SoLineModifier::OBJECT_BASED, 2));
  SoSeparator *group = scene.add(new SoSeparator);
  group->addChild(node);
  lvtest::Probe *inner = new lvtest::Probe;
  group->addChild(inner);
  lvtest::Probe *after = scene.add(new lvtest::Probe);
  scene.apply(kRegion);
  EXPECT_EQ(inner->indices, (Ints{0, 1, 2, 3, 4, -1}));
  ASSERT_EQ(after->coords.size(), 3u);
  EXPECT_EQ(after->indices, (Ints{0, 1, 2, -1}));
  EXPECT_EQ(after->coords[1], SbVec3f(0.5f, 0, 0));
}

class SoLineBezifierGL : public lvtest::GLTest {};

// In GL rendering the node reads and publishes the line set and the
// parameters as in the callback action.
TEST_F(SoLineBezifierGL, SmoothsDuringRendering)
{
  lvtest::Scene scene(CameraKind::Orthographic);
  lvtest::SetStroke *input = scene.add(new lvtest::SetStroke);
  input->setLines({{0, 0, 0}, {0.5f, 0, 0}}, {0, 1, -1});
  input->setParameters({{0, 0}, {1, 0}, {-1, -1}});
  scene.add(makeBezifier(SoLineModifier::OBJECT_BASED, 4));
  lvtest::Probe *probe = scene.add(new lvtest::Probe);
  gl->render(scene.root());
  EXPECT_EQ(probe->indices, (Ints{0, 1, 2, 3, 4, -1}));
  EXPECT_EQ(probe->parameters.size(), 6u);
}

} // namespace
