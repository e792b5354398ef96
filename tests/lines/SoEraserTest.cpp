// The eraser empties the coordinate-path line set.

#include "support/Traversal.h"

#include <Lumivar/lines/SoEraser.h>
#include <Lumivar/lines/SoLineBezifier.h>
#include <Lumivar/lines/SoLineTextureCoordinateElement.h>
#include <Lumivar/lines/SoLineTextureCoordinateGenerator.h>

#include <Inventor/actions/SoAction.h>
#include <Inventor/fields/SoFieldData.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using lvtest::CameraKind;

// Every callback pass in this file runs over a 100 x 100 viewport.
const SbViewportRegion kRegion(100, 100);

TEST(SoEraser, RegistersUnderNodeWithoutFields)
{
  lvtest::initTraversal();
  const SoType type = SoType::fromName("SoEraser");
  ASSERT_FALSE(type.isBad());
  EXPECT_EQ(type.getParent(), SoNode::getClassTypeId());
  SoEraser *node = new SoEraser;
  node->ref();
  // Zero fields: the node takes no settings, so erasing is all it does.
  EXPECT_EQ(static_cast<SoFieldContainer *>(node)->getFieldData()->getNumFields(), 0);
  node->unref();
}

// Later nodes of the coordinate path see no lines and do nothing with them;
// the messages give the counts before and after.
TEST(SoEraser, LaterNodesSeeNoLines)
{
  lvtest::Scene scene(CameraKind::Orthographic);
  // Three coordinates and five indices, a two-point polyline and a single vertex, which the
  // eraser's first message reports as "Coords 3 Indices 5".
  scene.add(new lvtest::SetStroke)
      ->setLines({{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}}, {0, 1, -1, 2, -1});
  scene.add(new SoEraser);
  // This probe sits straight after the eraser, so it records the emptied set before any later node
  // can touch it.
  lvtest::Probe *erased = scene.add(new lvtest::Probe);
  SoLineBezifier *bezifier = scene.add(new SoLineBezifier);
  // Object-based, so the bezifier prints none of the pixel-based "bez:segments" lines and the
  // captured output holds only the eraser's two messages.
  bezifier->modifyMethod = SoLineModifier::OBJECT_BASED;
  scene.add(new SoLineTextureCoordinateGenerator);
  lvtest::Probe *last = scene.add(new lvtest::Probe);
  // A -1 start shows whether the probe ran and read the element at all.
  int texParameters = -1;
  last->onVisit = [&](SoAction *action) {
    SoState *state = action->getState();
    texParameters = SoLineTextureCoordinateElement::getInstance(state)->numTexParameters;
  };
  testing::internal::CaptureStdout();
  scene.apply(kRegion);
  // The flush pushes buffered console output into the capture before it is read.
  fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "In SoEraser: Coords 3 Indices 5\nAfter SoEraser: Coords 0 Indices 0\n");
  EXPECT_TRUE(erased->coords.empty());
  EXPECT_TRUE(erased->indices.empty());
  EXPECT_TRUE(last->coords.empty());
  EXPECT_TRUE(last->indices.empty());
  // Zero texture parameters: the generator found no lines to give them to.
  EXPECT_EQ(texParameters, 0);
}

} // namespace
