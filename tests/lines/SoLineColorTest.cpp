// Colouring the current stroke: one colour, or by object id or edge kind
// from the colour table.

#include "support/CachingSeparator.h"
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/lines/SoLineColor.h>
#include <Lumivar/stroke/SoGSColor.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSObjectID.h>

#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using lvtest::CameraKind;
using Ints = std::vector<int32_t>;
using Colors = std::vector<SbVec3f>;

const SbViewportRegion kRegion(100, 100);
const SbVec3f kNone(-1, -1, -1);
const SbVec3f kGreen(0, 1, 0);  // the default mColor

std::unique_ptr<SoStroke> fourPoints()
{
  return lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 1, -1, 2, 3, -1});
}

// Applies a callback action with the node after the stroke and returns the
// stroke's colours (empty when it has no colour attribute).
Colors colorsAfter(SoStroke *stroke, SoLineColor *node)
{
  lvtest::Scene scene(CameraKind::Orthographic);
  scene.add(new lvtest::SetStroke)->setStroke(stroke);
  scene.add(node);
  scene.apply(kRegion);
  SoGSColor *color = nullptr;
  stroke->getColorAttribute(color, nullptr, false);
  return color ? lvtest::toVector(color->values) : Colors{};
}

// Colour by edge kind and by object id through a colour table (id modulo
// its size); separators get (-1, -1, -1), lines without an object (id -2)
// the single colour. With the six-colour table, edge kinds 1, 2, 3 are
// dark blue, blue, dark red; with the eleven-colour table of the older
// builds red, green, blue, and object id 12 (12 modulo 11 = 1) is red.
TEST(LineColor, ByIdFromTheTable)
{
  const auto &six = SoLineColor::sixColorTable();
  const auto &eleven = SoLineColor::elevenColorTable();
  EXPECT_EQ(six.size(), 6u);
  EXPECT_EQ(eleven.size(), 11u);
  struct Case {
    const char *name;
    const std::vector<SbVec3f> &table;
    SoLineColor::eColorChooser_ chooser;
    bool edges;
    Ints ids;
    Colors expected;
  } cases[] = {
      {"edge kinds", six, SoLineColor::COLOR_EDGES_DIFFERENTLY, true, {1, 2, -1, 3, 0, -1},
       {{0, 0, 0.5f}, {0, 0, 1}, kNone, {0.5f, 0, 0}, {0, 0, 0}, kNone}},
      {"object ids", six, SoLineColor::COLOR_OBJECTS_DIFFERENTLY, false, {7, 5, -1, 12, -2, -1},
       {{0, 0, 0.5f}, {0.5f, 0, 0.5f}, kNone, {0, 0, 0}, kGreen, kNone}},
      {"ids shorter than the list", six, SoLineColor::COLOR_EDGES_DIFFERENTLY, true, {4},
       {{1, 0, 0}, kGreen, kNone, kGreen, kGreen, kNone}},
      {"eleven: edge kinds", eleven, SoLineColor::COLOR_EDGES_DIFFERENTLY, true,
       {1, 2, -1, 3, 3, -1}, {{1, 0, 0}, {0, 1, 0}, kNone, {0, 0, 1}, {0, 0, 1}, kNone}},
      {"eleven: object ids", eleven, SoLineColor::COLOR_OBJECTS_DIFFERENTLY, false,
       {12, 0, -1, 10, -2, -1},
       {{1, 0, 0}, {0.3f, 0.3f, 0.3f}, kNone, {1, 1, 0.3f}, kGreen, kNone}},
  };
  for (const Case &c : cases) {
    auto stroke = fourPoints();
    if (c.edges)
      lvtest::attach<SoGSEdgeID>(*stroke, c.ids);
    else
      lvtest::attach<SoGSObjectID>(*stroke, c.ids);
    lvtest::initTraversal();
    SoLineColor *node = new SoLineColor;
    node->colorTable = c.table;
    node->mColorChooser = c.chooser;
    EXPECT_EQ(colorsAfter(stroke.get(), node), c.expected) << c.name;
    // Attached to the stroke in place: no pass, same list.
    EXPECT_EQ(lvtest::toVector(stroke->readList()), (Ints{0, 1, -1, 2, 3, -1})) << c.name;
  }
}

// mSetColor colours every vertex alike, whatever the chooser says.
TEST(LineColor, SetColorOverridesChooser)
{
  auto stroke = fourPoints();
  lvtest::attach<SoGSEdgeID>(*stroke, Ints{1, 2, -1, 3, 3, -1});
  lvtest::initTraversal();
  SoLineColor *node = new SoLineColor;
  node->mSetColor = TRUE;
  node->mColor.setValue(0.25f, 0.5f, 0.75f);
  node->mColorChooser = SoLineColor::COLOR_EDGES_DIFFERENTLY;
  const SbVec3f c(0.25f, 0.5f, 0.75f);
  EXPECT_EQ(colorsAfter(stroke.get(), node), (Colors{c, c, kNone, c, c, kNone}));
}

// Colours already on the stroke stay when nothing is to be coloured: the
// chooser says everything equally without mSetColor, or the id attribute
// to colour by is missing.
TEST(LineColor, KeepsColoursWhenNothingToColour)
{
  const Colors before{{1, 1, 0}, {1, 1, 0}, kNone, {0, 1, 1}, {0, 1, 1}, kNone};
  for (SoLineColor::eColorChooser_ chooser :
       {SoLineColor::COLOR_EVERYTHING_EQUALLY, SoLineColor::COLOR_OBJECTS_DIFFERENTLY,
        SoLineColor::COLOR_EDGES_DIFFERENTLY}) {
    auto stroke = fourPoints();
    lvtest::attach<SoGSColor>(*stroke, before);
    lvtest::initTraversal();
    SoLineColor *node = new SoLineColor;
    node->mColorChooser = chooser;
    EXPECT_EQ(colorsAfter(stroke.get(), node), before) << "chooser " << int(chooser);
  }
}

// Strokes too small are left alone.
TEST(LineColor, TooSmallStrokes)
{
  auto oneCoord = lvtest::makeStroke({{0, 0, 0}}, {0, 0, -1});
  auto shortList = lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}}, {0, 1});
  for (SoStroke *stroke : {oneCoord.get(), shortList.get()}) {
    lvtest::initTraversal();
    SoLineColor *node = new SoLineColor;
    node->mSetColor = TRUE;
    EXPECT_EQ(colorsAfter(stroke, node), Colors{});
  }
}

using LineColorRendering = lvtest::GLTest;

// Under a caching separator the colours are still written every frame:
// they follow the stroke, which changes without any field changing.
TEST_F(LineColorRendering, ColoursEveryFrameUnderCaching)
{
  auto stroke = fourPoints();
  SoGSEdgeID *kinds = lvtest::attach<SoGSEdgeID>(*stroke, Ints{1, 1, -1, 2, 2, -1});
  lvtest::Scene scene(CameraKind::Orthographic);
  SoSeparator *cached = lvtest::addCachingSeparator(scene, stroke.get());
  SoLineColor *node = new SoLineColor;
  node->mColorChooser = SoLineColor::COLOR_EDGES_DIFFERENTLY;
  cached->addChild(node);
  gl->render(scene.root());
  gl->render(scene.root());
  kinds->values.set1Value(0, 3);
  gl->render(scene.root());
  SoGSColor *color = nullptr;
  stroke->getColorAttribute(color, nullptr, false);
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->values[0], SbVec3f(0.5f, 0, 0));
}

} // namespace
