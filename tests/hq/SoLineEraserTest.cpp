// The line eraser empties the line set and the line parameterization.

#include "support/Traversal.h"

#include <Lumivar/hq/SoLineEraser.h>
#include <Lumivar/stroke/SoLineParameterizationElement.h>

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoFieldData.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Run alone (as CTest runs each case), this registers the eraser before
// anything registered the parameterization element it enables.
TEST(SoLineEraser, RegistersItsElementFirst)
{
  // Inventor's database is set up before any node type is looked up or created.
  SoDB::init();
  // Only a first registration runs initClass, so repeated runs in one process do not register the
  // type twice.
  if (SoLineEraser::getClassTypeId() == SoType::badType())
    SoLineEraser::initClass();
  // Nothing else registers the element in this test, so its valid type shows that the eraser's own
  // initClass registers it.
  EXPECT_FALSE(SoLineParameterizationElement::getClassTypeId().isBad());
  const SoType type = SoType::fromName("SoLineEraser");
  ASSERT_FALSE(type.isBad());
  // The eraser derives straight from SoNode, with no group or shape in between.
  EXPECT_EQ(type.getParent(), SoNode::getClassTypeId());
  lvtest::initTraversal();
  SoLineEraser *node = new SoLineEraser;
  node->ref();
  // The eraser has no fields to set, so it behaves the same wherever it is placed.
  EXPECT_EQ(static_cast<SoFieldContainer *>(node)->getFieldData()->getNumFields(), 0);
  node->unref();
}

TEST(SoLineEraser, EmptiesLinesAndParameters)
{
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  lvtest::SetStroke *lines = scene.add(new lvtest::SetStroke);
  // Three coordinates and five indices make one segment (0 to 1) and a single vertex (2), giving
  // the "Coords 3 Indices 5" line.
  lines->setLines({{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}}, {0, 1, -1, 2, -1});
  lines->setParameters({{0, 0}, {1, 0}, {2, 0}});
  scene.add(new SoLineEraser);
  lvtest::Probe *probe = scene.add(new lvtest::Probe);
  testing::internal::CaptureStdout();
  scene.apply(SbViewportRegion(100, 100));
  // Output still held in stdio's buffer is flushed before the capture is read, so none of the
  // trace is lost.
  std::fflush(stdout);
  // The trace shows two steps in a fixed order: the coordinates and indices are emptied first,
  // then the parameters.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "In SoEraser: Coords 3 Indices 5\nAfter SoEraser: Coords 0 Indices 0\n"
            "In SoLineEraser: Parameters 3\nAfter SoLineEraser: Parameters 0\n");
  EXPECT_TRUE(probe->coords.empty());
  EXPECT_TRUE(probe->indices.empty());
  // The parameters are emptied but stay enabled for the nodes after the eraser.
  EXPECT_TRUE(probe->parametersEnabled);
  EXPECT_TRUE(probe->parameters.empty());
}

} // namespace
