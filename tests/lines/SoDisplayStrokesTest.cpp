// Stroke drawing as coloured GL segments.

#include "support/CachingSeparator.h"
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/stroke/SoGSColor.h>

#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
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

// The picture as the node drew it segment by segment: every segment its
// own coloured GL_LINES pair, then its end points as GL_POINTS.
struct ReferenceDrawing {
  SbColor color;
  float width;
  bool antialiasing, fillCracks, depthTest;

  static void draw(void *data, SoAction *action)
  {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
      return;
    const ReferenceDrawing &d = *static_cast<ReferenceDrawing *>(data);
    SoStroke *stroke = SoStrokeElement::get(action->getState());
    if (!stroke || stroke->coords.getNum() < 2 || stroke->readList().getNum() < 3)
      return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    if (!d.depthTest)
      glDisable(GL_DEPTH_TEST);
    if (d.antialiasing) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
      glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
      glEnable(GL_LINE_SMOOTH);
      glEnable(GL_POINT_SMOOTH);
    }
    SoGSColor *colors = nullptr;
    stroke->getColorAttribute(colors, nullptr, false);
    const int numColors = colors ? colors->values.getNum() : 0;
    glLineWidth(d.width);
    glPointSize(d.width);
    const SoMFInt32 &list = stroke->readList();
    for (int p = 0; p + 1 < list.getNum(); ++p) {
      if (list[p] == -1 || list[p + 1] == -1)
        continue;
      glColor3fv(p < numColors ? colors->values[p].getValue() : d.color.getValue());
      for (GLenum mode : {GLenum(GL_LINES), GLenum(GL_POINTS)}) {
        if (mode == GL_POINTS && !d.fillCracks)
          break;
        glBegin(mode);
        glVertex3fv(stroke->coords[list[p]].getValue());
        glVertex3fv(stroke->coords[list[p + 1]].getValue());
        glEnd();
      }
    }
    glPopAttrib();
  }
};

// Points on a curve through the view, some segments shorter than the
// widest line, with depths from -0.5 to 0.5.
std::vector<SbVec3f> curve(int n, float scale)
{
  std::vector<SbVec3f> points;
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / float(n - 1);
    points.emplace_back(scale * (1.6f * t - 0.8f) + 0.013f * float(i % 3),
                        scale * 0.7f * std::sin(9.0f * t), t - 0.5f);
  }
  return points;
}

// Batched drawing gives the pixels of segment-by-segment drawing, for every
// combination of the node's fields, on strokes whose colours change per
// vertex or in runs, that cross themselves, whose segments are far below a
// pixel, and whose lists hold single-vertex and empty polylines (as the
// visibility and dash filters leave them).
TEST_F(DisplayStrokes, PicturesEqualSegmentBySegmentDrawing)
{
  const SbVec3f kGreen(0, 1, 0), kGrey(0.5f, 0.5f, 0.5f);
  struct Case {
    const char *name;
    std::vector<SbVec3f> coords;
    std::vector<int32_t> list;
    Colors colors;  // empty: no colour attribute
  };
  std::vector<Case> cases;
  const std::vector<SbVec3f> zigzag = curve(24, 1.0f);
  std::vector<int32_t> whole;
  for (int i = 0; i < 24; ++i)
    whole.push_back(i);
  whole.push_back(-1);
  cases.push_back({"one colour", zigzag, whole, {}});
  Colors perVertex, runs;
  for (int i = 0; i < 24; ++i) {
    perVertex.push_back(i % 3 == 0 ? kRed : i % 3 == 1 ? kGreen : kBlue);
    runs.push_back(i < 7 ? kRed : i < 15 ? kGrey : kBlue);
  }
  perVertex.push_back(kNone);
  runs.push_back(kNone);
  cases.push_back({"colour per vertex", zigzag, whole, perVertex});
  cases.push_back({"colour runs", zigzag, whole, runs});
  cases.push_back({"colour attribute shorter than the list", zigzag, whole, Colors(runs.begin(), runs.begin() + 10)});
  // Polylines of 1, 0, 2, 3 and 4 vertices, the last without its separator.
  const std::vector<int32_t> pieces = {0, -1, -1, 2, 3, -1, 5, 6, 7, -1, 9, -1, 12, 13, 14, 15};
  Colors pieceColors;
  for (size_t i = 0; i < pieces.size(); ++i)
    pieceColors.push_back(pieces[i] == -1 ? kNone : (i / 4) % 2 ? kRed : kBlue);
  cases.push_back({"single-vertex and empty polylines", zigzag, pieces, pieceColors});
  // A crossing: the second polyline runs over the first, in another colour.
  cases.push_back({"crossing polylines",
                   {{-0.8f, -0.6f, 0}, {0.8f, 0.6f, 0.2f}, {-0.8f, 0.6f, -0.2f}, {0.8f, -0.6f, 0}},
                   {0, 1, -1, 2, 3, -1, 0, 3, 1, -1},
                   {kRed, kRed, kNone, kBlue, kBlue, kNone, kGreen, kGrey, kRed, kNone}});
  // Segments of a thousandth of a pixel and less, as a tiny subdivision
  // length leaves them, over one changing colour per polyline.
  std::vector<SbVec3f> dense = curve(600, 0.02f);
  std::vector<int32_t> denseList;
  Colors denseColors;
  for (int i = 0; i < 600; ++i) {
    denseList.push_back(i);
    denseColors.push_back(i < 300 ? kRed : kBlue);
    if (i == 299) {
      denseList.push_back(-1);
      denseColors.push_back(kNone);
    }
  }
  denseList.push_back(-1);
  denseColors.push_back(kNone);
  cases.push_back({"sub-pixel segments", dense, denseList, denseColors});

  for (const Case &c : cases) {
    auto stroke = lvtest::makeStroke(c.coords, c.list);
    if (!c.colors.empty())
      lvtest::attach<SoGSColor>(*stroke, c.colors);
    for (int fields = 0; fields < 16; ++fields) {
      ReferenceDrawing reference{SbColor(0.1f, 0.6f, 0.2f), fields & 1 ? 5.0f : 1.0f,
                                 (fields & 2) != 0, (fields & 4) != 0, (fields & 8) != 0};
      const std::string where = std::string(c.name) + ", width " +
                                std::to_string(int(reference.width)) + ", antialiasing " +
                                std::to_string(reference.antialiasing) + ", cracks " +
                                std::to_string(reference.fillCracks) + ", depth test " +
                                std::to_string(reference.depthTest);
      lvtest::Scene drawn(CameraKind::Orthographic);
      SoDisplayStrokes *display = draw(stroke.get(), drawn);
      display->mColor.setValue(reference.color);
      display->mLineWidth = reference.width;
      display->mAntialiasing = reference.antialiasing;
      display->mFillLineCracks = reference.fillCracks;
      display->mEnableDepthTest = reference.depthTest;
      gl->render(drawn.root());
      const std::vector<uint8_t> actual = gl->readColor();

      lvtest::Scene referenceScene(CameraKind::Orthographic);
      referenceScene.add(new lvtest::SetStroke)->setStroke(stroke.get());
      referenceScene.add(new SoCallback)->setCallback(&ReferenceDrawing::draw, &reference);
      gl->render(referenceScene.root());
      const std::vector<uint8_t> expected = gl->readColor();

      int differing = 0, inked = 0;
      for (size_t i = 0; i < expected.size(); i += 3) {
        differing += actual[i] != expected[i] || actual[i + 1] != expected[i + 1] ||
                     actual[i + 2] != expected[i + 2];
        inked += expected[i] < 250 || expected[i + 1] < 250 || expected[i + 2] < 250;
      }
      EXPECT_EQ(differing, 0) << where;
      EXPECT_GT(inked, 0) << where;
    }
  }
}

} // namespace
