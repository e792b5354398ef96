// Stroke drawing as coloured GL segments.

#include "support/CachingSeparator.h"
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/stroke/SoGSColor.h>

#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using lvtest::CameraKind;
using Colors = std::vector<SbVec3f>;

const SbVec3f kRed(1, 0, 0), kBlue(0, 0, 1), kNone(-1, -1, -1);
const SbColor kWhite(1, 1, 1);

void expectColor(const SbColor &actual, const SbColor &expected, const char *where)
{
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(actual[i], expected[i], 0.1f) << where << " channel " << i;
}

class DisplayStrokes : public lvtest::GLTest {
protected:
  // A scene drawing `stroke` with a new SoDisplayStrokes (returned).
  SoDisplayStrokes *draw(SoStroke *stroke, lvtest::Scene &scene)
  {
    scene.add(new lvtest::SetStroke)->setStroke(stroke);
    SoDisplayStrokes *display = scene.add(new SoDisplayStrokes);
    display->mLineWidth = 3.0f;
    return display;
  }
};

// Window pixel of world x (orthographic camera of height 2 on 128 pixels).
int px(float x) { return int(64 + 64 * x); }

// Each segment takes the colour of its first vertex; without a colour
// attribute, or where the attribute holds no value, mColor.
TEST_F(DisplayStrokes, SegmentColourFromFirstVertexElseFieldColour)
{
  struct Case {
    const char *name;
    bool attach;
    Colors colors;
    SbColor left, right;
  } cases[] = {
      {"attribute", true, {kRed, kBlue, kRed, kNone}, kRed, kBlue},
      {"no attribute", false, {}, kBlue, kBlue},
      {"attribute too short", true, {kRed}, kRed, kBlue},
  };
  for (const Case &c : cases) {
    auto stroke = lvtest::makeStroke({{-0.5f, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}}, {0, 1, 2, -1});
    if (c.attach)
      lvtest::attach<SoGSColor>(*stroke, c.colors);
    lvtest::Scene scene(CameraKind::Orthographic);
    draw(stroke.get(), scene)->mColor.setValue(0, 0, 1);
    gl->render(scene.root());
    expectColor(gl->pixel(px(-0.25f), 64), c.left, c.name);
    expectColor(gl->pixel(px(0.25f), 64), c.right, c.name);
    expectColor(gl->pixel(64, 80), kWhite, c.name);
  }
}

// The last polyline need not end with -1: its last segment is drawn, and
// nothing past the list is read.
TEST_F(DisplayStrokes, ListWithoutFinalSeparator)
{
  auto stroke = lvtest::makeStroke({{-0.5f, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}}, {0, 1, 2});
  lvtest::attach<SoGSColor>(*stroke, Colors{kRed, kRed, kRed});
  lvtest::Scene scene(CameraKind::Orthographic);
  draw(stroke.get(), scene);
  gl->render(scene.root());
  expectColor(gl->pixel(px(0.25f), 64), kRed, "second segment");
}

// Separators break the line: no segment joins two polylines.
TEST_F(DisplayStrokes, SeparatorsBreakTheLine)
{
  auto stroke = lvtest::makeStroke({{-0.5f, 0, 0}, {-0.1f, 0, 0}, {0.1f, 0, 0}, {0.5f, 0, 0}},
                                   {0, 1, -1, 2, 3, -1});
  lvtest::Scene scene(CameraKind::Orthographic);
  draw(stroke.get(), scene)->mColor.setValue(1, 0, 0);
  gl->render(scene.root());
  expectColor(gl->pixel(px(-0.3f), 64), kRed, "first polyline");
  expectColor(gl->pixel(px(0.3f), 64), kRed, "second polyline");
  expectColor(gl->pixel(64, 64), kWhite, "gap");
}

// Crack filling draws the segment ends as points of the line width: left
// of a wide horizontal segment's start only the point covers pixels.
TEST_F(DisplayStrokes, CrackFillingDrawsEndPoints)
{
  for (bool fill : {true, false}) {
    auto stroke = lvtest::makeStroke({{-0.5f, 0, 0}, {0.5f, 0, 0}}, {0, 1, -1});
    lvtest::Scene scene(CameraKind::Orthographic);
    SoDisplayStrokes *display = draw(stroke.get(), scene);
    display->mColor.setValue(1, 0, 0);
    display->mLineWidth = 12.0f;
    display->mAntialiasing = FALSE;
    display->mFillLineCracks = fill;
    gl->render(scene.root());
    expectColor(gl->pixel(px(-0.5f) - 4, 64), fill ? SbColor(1, 0, 0) : kWhite,
                fill ? "filled" : "not filled");
    expectColor(gl->pixel(64, 64), SbColor(1, 0, 0), "segment");
  }
}

// The depth test is off unless asked for: a box in front hides the line
// only with mEnableDepthTest.
TEST_F(DisplayStrokes, DepthTestOnlyWhenEnabled)
{
  for (bool depthTest : {false, true}) {
    auto stroke = lvtest::makeStroke({{-0.5f, 0, 0}, {0.5f, 0, 0}}, {0, 1, -1});
    lvtest::Scene scene(CameraKind::Orthographic);
    scene.add(new SoTranslation)->translation.setValue(0, 0, 0.5f);
    SoCube *box = scene.add(new SoCube);
    box->width = 0.4f;
    box->depth = 0.2f;
    scene.add(new SoTranslation)->translation.setValue(0, 0, -0.5f);
    SoDisplayStrokes *display = draw(stroke.get(), scene);
    display->mColor.setValue(1, 0, 0);
    display->mEnableDepthTest = depthTest;
    gl->render(scene.root());
    const SbColor centre = gl->pixel(64, 64);
    if (depthTest)
      EXPECT_LT(centre[0] - centre[1], 0.5f) << "line shows through the box";
    else
      expectColor(centre, SbColor(1, 0, 0), "line over the box");
    expectColor(gl->pixel(px(-0.4f), 64), SbColor(1, 0, 0), "line beside the box");
  }
}

// Strokes too small to draw, and no stroke at all, draw nothing.
TEST_F(DisplayStrokes, TooSmallStrokesDrawNothing)
{
  auto oneCoord = lvtest::makeStroke({{0, 0, 0}}, {0, 0, -1});
  auto shortList = lvtest::makeStroke({{-0.5f, 0, 0}, {0.5f, 0, 0}}, {0, 1});
  for (SoStroke *stroke : {oneCoord.get(), shortList.get(), static_cast<SoStroke *>(nullptr)}) {
    lvtest::Scene scene(CameraKind::Orthographic);
    draw(stroke, scene)->mColor.setValue(1, 0, 0);
    gl->render(scene.root());
    expectColor(gl->pixel(64, 64), kWhite, "centre");
    expectColor(gl->pixel(px(-0.25f), 64), kWhite, "on the segment");
  }
}

// A caching separator must not replay an old frame: the drawing follows
// the stroke, which changes without any field changing.
TEST_F(DisplayStrokes, CachingSeparatorDrawsTheCurrentStroke)
{
  auto stroke = lvtest::makeStroke({{-0.5f, 0, 0}, {0.5f, 0, 0}}, {0, 1, -1});
  SoGSColor *colors = lvtest::attach<SoGSColor>(*stroke, Colors{kRed, kRed, kNone});
  lvtest::Scene scene(CameraKind::Orthographic);
  SoSeparator *cached = lvtest::addCachingSeparator(scene, stroke.get());
  SoDisplayStrokes *display = new SoDisplayStrokes;
  display->mLineWidth = 3.0f;
  cached->addChild(display);
  gl->render(scene.root());
  gl->render(scene.root());
  expectColor(gl->pixel(64, 64), kRed, "second frame");
  colors->values.set1Value(0, kBlue);
  gl->render(scene.root());
  expectColor(gl->pixel(64, 64), kBlue, "after the stroke changed");
}

} // namespace
