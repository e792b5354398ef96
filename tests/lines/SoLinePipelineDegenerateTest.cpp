// Single-vertex and empty polylines (the visibility filter makes them) pass
// every node of the stroke pipeline: single vertices are copied, empty
// polylines dropped, nothing is read outside the lists.

#include "SoLinePipelineTesting.h"

#include <Lumivar/lines/SoLineConcatenator.h>
#include <Lumivar/lines/SoLineCoordinateOrientation.h>
#include <Lumivar/lines/SoLineParameterization.h>
#include <Lumivar/lines/SoLinePerturbator.h>
#include <Lumivar/lines/SoLinePurifier.h>
#include <Lumivar/lines/SoLineSubdivider.h>
#include <Lumivar/lines/SoLineThickener.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSOrientation.h>
#include <Lumivar/stroke/SoGSPriority.h>
#include <Lumivar/stroke/SoGSThickness.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace pipeline;

// Zig-zagging points so that every purification pass has work to do.
const std::vector<SbVec3f> kPoints =
    pixelPoints({{0, 0}, {30, 0}, {2, 3}, {40, 40}, {60, 0}, {62, 2}, {64, 0}, {90, 0}});

// Lists with a single vertex (3), empty polylines, and one without its
// final separator.
const Ints kLists[] = {
    {0, 1, 2, -1, 3, -1, -1, 4, 5, 6, 7, -1, -1},
    {-1, 3, -1, 0, 1, -1, 1, 2, -1},
    {-1, -1, 0, 1, 2, -1, 3},
    {3, -1, -1, -1},
};

// True when vertex 3 forms a polyline of its own: it is first or follows a -1, and it is followed
// by a -1 or ends the list. For {3, -1, -1, -1} the loop matches at i = 0.
bool hasSingleVertex3(const Ints &list)
{
  // The bound i + 1 < size keeps list[i + 1] in range, so the loop never looks at the last entry;
  // the return below covers a 3 there.
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i] == 3 && list[i + 1] == -1 && (i == 0 || list[i - 1] == -1))
      return true;
  // This handles a last polyline without a separator, as in kLists[2], which ends in -1, 3. For
  // that list size - 2 is the -1, so the result is true. An empty list gives false.
  return !list.empty() && list.back() == 3 && (list.size() == 1 || list[list.size() - 2] == -1);
}

// initTraversal runs before the node is constructed, as in every test here that creates nodes.
// Only the method is set, so the threshold keeps the node's default.
SoLinePurifier *purifier(SoLinePurifier::PurifyMethod method)
{
  lvtest::initTraversal();
  SoLinePurifier *node = new SoLinePurifier;
  node->purifyMethod = method;
  return node;
}

// make is a factory rather than a node list, so each (rewriter, list) pair builds a Pipeline from
// newly created nodes.
struct Rewriter {
  const char *name;
  std::function<std::vector<SoNode *>()> make;
};

// Every rewriting node runs over every list in kLists. The output must have no empty polyline and
// must keep 3 alone. It must end with -1, even for kLists[2], whose input does not.
TEST(SoLinePipelineDegenerate, RewritingNodesCopySingleVerticesAndDropEmptyPolylines)
{
  lvtest::initTraversal();
  const Rewriter rewriters[] = {
      {"concatenation", [] { return std::vector<SoNode *>{new SoLineConcatenator}; }},
      {"parameterization",
       [] { return std::vector<SoNode *>{texture(16, 16), new SoLineParameterization}; }},
      {"subpixel lengths",
       [] { return std::vector<SoNode *>{purifier(SoLinePurifier::ELIMINATE_SUBPIXEL_LENGTHS)}; }},
      {"zig-zags", [] { return std::vector<SoNode *>{purifier(SoLinePurifier::ELIMINATE_ZIG_ZAGS)}; }},
      {"sharp angles",
       [] { return std::vector<SoNode *>{purifier(SoLinePurifier::ELIMINATE_SHARP_ANGLES)}; }},
      {"short segments",
       [] { return std::vector<SoNode *>{purifier(SoLinePurifier::ELIMINATE_SHORT_SEGMENTS)}; }},
      {"subdivision", [] { return std::vector<SoNode *>{new SoLineSubdivider}; }},
  };
  for (const Rewriter &rewriter : rewriters) {
    for (const Ints &list : kLists) {
      SCOPED_TRACE(std::string(rewriter.name) + ", list of " + std::to_string(list.size()));
      auto stroke = lvtest::makeStroke(kPoints, list);
      Ints kinds;
      for (int32_t entry : list)
        kinds.push_back(entry == -1 ? -1 : 1);
      // The edge ids mark vertices 1 and separators -1, so the attribute lines up entry for entry
      // with the list.
      lvtest::attach<SoGSEdgeID>(*stroke, kinds);
      // Priority 0 is set on every entry, separators included. Priority 1 stops the purification
      // passes from touching a vertex, so with 0 everywhere they may act on any of them.
      Ints priorities(list.size(), 0);
      lvtest::attach<SoGSPriority>(*stroke, priorities);
      Pipeline pipeline(stroke.get(), rewriter.make());
      pipeline.apply();
      const Ints out = readList(*stroke);
      EXPECT_TRUE(hasNoEmptyPolyline(out)) << testing::PrintToString(out);
      EXPECT_TRUE(hasSingleVertex3(out)) << testing::PrintToString(out);
      EXPECT_TRUE(out.empty() || out.back() == -1) << testing::PrintToString(out);
      // The edge ids must be rewritten along with the list, dropped and copied entries included,
      // so that their count stays equal to the output's.
      EXPECT_EQ(values<SoGSEdgeID>(*stroke).size(), out.size());
    }
  }
}

// The orientation and thickener nodes leave the list as it is, so each input position must receive
// one value.
TEST(SoLinePipelineDegenerate, AttributeNodesGiveEveryPositionAValue)
{
  for (const Ints &list : kLists) {
    SCOPED_TRACE(testing::PrintToString(list));
    auto stroke = lvtest::makeStroke(kPoints, list);
    Pipeline pipeline(stroke.get(), {new SoLineCoordinateOrientation, new SoLineThickener});
    pipeline.apply();
    EXPECT_EQ(readList(*stroke), list);
    const std::vector<SbVec2f> orientation = values<SoGSOrientation>(*stroke);
    const Floats thickness = values<SoGSThickness>(*stroke);
    ASSERT_EQ(orientation.size(), list.size());
    ASSERT_EQ(thickness.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      // Only the single vertex 3 and the separators have fixed orientations. Vertices of longer
      // polylines are not checked.
      const bool single = list[i] == 3;
      if (list[i] == -1) {
        EXPECT_EQ(orientation[i], SbVec2f(-1, -1));
      } else if (single) {
        EXPECT_EQ(orientation[i], SbVec2f(0, 0));
      }
      // 1 is the thickener's default amplitude, given to every vertex. Separators get -1.
      EXPECT_EQ(thickness[i], list[i] == -1 ? -1.0f : 1.0f);
    }
  }
}

// The whole chain of the demo's textured pipeline, twice in a row.
TEST(SoLinePipelineDegenerate, WholeChainTwice)
{
  // The stroke keeps its state between runs, so the second apply works on the first run's output.
  auto stroke = lvtest::makeStroke(kPoints, kLists[0]);
  Pipeline pipeline(stroke.get(),
                    {new SoLineConcatenator, texture(16, 16), new SoLineParameterization,
                     purifier(SoLinePurifier::ELIMINATE_ZIG_ZAGS),
                     purifier(SoLinePurifier::ELIMINATE_SHORT_SEGMENTS),
                     purifier(SoLinePurifier::ELIMINATE_SHARP_ANGLES),
                     purifier(SoLinePurifier::ELIMINATE_SUBPIXEL_LENGTHS),
                     new SoLineCoordinateOrientation, new SoLineSubdivider, new SoLineThickener});
  for (int run = 0; run < 2; ++run) {
    pipeline.apply();
    const Ints out = readList(*stroke);
    EXPECT_TRUE(hasNoEmptyPolyline(out));
    EXPECT_EQ(values<SoGSThickness>(*stroke).size(), out.size());
    // The zig-zag pass appends merged midpoints to the coordinates. Every vertex index must
    // therefore be below the current count; -1 passes trivially.
    for (int32_t index : out)
      EXPECT_LT(index, stroke->coords.getNum());
  }
}

// The perturbator moves coordinates and leaves the lists alone. The Probe's coords are compared
// with kPoints entry for entry.
TEST(SoLinePipelineDegenerate, PerturbatorOnSingleVerticesAndEmptyStrips)
{
  lvtest::initTraversal();
  for (auto method : {SoLinePerturbator::SINUS, SoLinePerturbator::COSINUS,
                      SoLinePerturbator::RANDOM}) {
    for (const Ints &list : kLists) {
      SoLinePerturbator *node = new SoLinePerturbator;
      node->perturbateMethod = method;
      // No stroke is given, so the SetStroke is fed a line set through setLines instead.
      Pipeline pipeline(nullptr, {node});
      pipeline.set->setLines(kPoints, list);
      pipeline.apply();
      // Perturbation must neither add nor drop coordinates, even for single vertices and empty
      // strips.
      ASSERT_EQ(pipeline.probe->coords.size(), kPoints.size());
      for (const SbVec3f &point : pipeline.probe->coords)
        EXPECT_TRUE(std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]));
      // RANDOM is skipped because its single-vertex output is not fixed.
      if (method != SoLinePerturbator::RANDOM) {
        EXPECT_EQ(pipeline.probe->coords[3], kPoints[3]);  // a strip of its own
      }
    }
  }
}

} // namespace
