// The text annotation: placement at the anchor's projection, the box, the
// text, and the cases that draw nothing.
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/effects/BitmapText.h>
#include <Lumivar/effects/SoTextAnnotation.h>

#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Grey of the translucent white box over the black background.
bool isBox(const SbColor &c)
{
  return c[0] > 0.55f && c[0] < 0.65f && c[0] == c[1] && c[1] == c[2];
}

int countPixels(lvtest::GLContext &gl, int x0, int y0, int x1, int y1,
                bool (*test)(const SbColor &))
{
  const std::vector<uint8_t> pixels = gl.readColor();
  int count = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const uint8_t *p = &pixels[3 * (size_t(y) * gl.width() + x)];
      count += test(SbColor(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f));
    }
  return count;
}

bool isBlack(const SbColor &c)
{
  return c[0] < 0.1f && c[1] < 0.1f && c[2] < 0.1f;
}

bool notBlack(const SbColor &c)
{
  return !isBlack(c);
}

} // namespace

class TextAnnotationGL : public lvtest::GLTest {
protected:
  // Renders a scene (orthographic unless asked) holding the annotation.
  void render(lmv::SoTextAnnotation *annotation,
              lvtest::CameraKind kind = lvtest::CameraKind::Orthographic)
  {
    lvtest::Scene scene(kind);
    scene.add(annotation);
    gl->render(scene.root(), SbColor(0, 0, 0));
  }
  int lit() { return countPixels(*gl, 0, 0, kSize - 1, kSize - 1, notBlack); }
};

// The anchor (0, 0, 0) projects to the centre (64, 64): the box reaches
// from 3 pixels left of the anchor and 7 below it to 14 above; the text
// starts at the anchor.
TEST_F(TextAnnotationGL, DrawsBoxAndTextAtTheAnchor)
{
  lmv::SoTextAnnotation *annotation = new lmv::SoTextAnnotation;
  annotation->string = "Hello";
  annotation->ref();
  const int width = annotation->getLineWidth(0);
  ASSERT_GT(width, 10);
  render(annotation);
  EXPECT_TRUE(isBox(gl->pixel(62, 75)));
  EXPECT_TRUE(isBox(gl->pixel(64 + width + 1, 58)));
  EXPECT_TRUE(isBlack(gl->pixel(59, 64)));
  EXPECT_TRUE(isBlack(gl->pixel(64, 80)));
  EXPECT_GT(countPixels(*gl, 64, 58, 64 + width, 77, isBlack), 10);  // the letters
  // Nothing outside the box.
  const int box = (width + 6) * (14 + 7);
  EXPECT_LE(lit(), box);
  EXPECT_GT(lit(), box / 2);
  annotation->unref();
}

TEST_F(TextAnnotationGL, AnchorFollowsModelViewAndProjection)
{
  struct {
    lvtest::CameraKind camera;
    SbVec3f anchor;
    int x, y;  // its pixel
  } cases[] = {
      {lvtest::CameraKind::Orthographic, SbVec3f(0.5f, 0.25f, 0.0f), 96, 80},
      {lvtest::CameraKind::Perspective, SbVec3f(2.5f, -2.5f, 0.0f), 96, 32},
  };
  for (const auto &c : cases) {
    lmv::SoTextAnnotation *annotation = new lmv::SoTextAnnotation;
    annotation->ref();
    annotation->string = "x";
    annotation->translation = c.anchor;
    render(annotation, c.camera);
    EXPECT_TRUE(isBox(gl->pixel(c.x - 2, c.y + 10))) << c.x;
    EXPECT_TRUE(isBlack(gl->pixel(c.x - 5, c.y + 10))) << c.x;
    EXPECT_TRUE(isBlack(gl->pixel(c.x - 2, c.y + 16))) << c.x;
    annotation->unref();
  }
}

// An anchor behind the camera (at z = 5) would be mirrored into the view
// by the perspective divide; it is not drawn with either camera. Nor is an
// annotation that is off or has no lines.
TEST_F(TextAnnotationGL, DrawsNothingBehindTheEyeOffOrWithoutLines)
{
  struct {
    const char *name;
    lvtest::CameraKind camera;
    SbVec3f anchor;
    bool on;
    int lines;
    bool drawn;
  } cases[] = {
      {"in front, perspective", lvtest::CameraKind::Perspective, {0.5f, 0.5f, 0.0f}, true, 1, true},
      {"behind, perspective", lvtest::CameraKind::Perspective, {0.5f, 0.5f, 9.0f}, true, 1, false},
      {"at the eye", lvtest::CameraKind::Perspective, {0.0f, 0.0f, 5.0f}, true, 1, false},
      {"behind, orthographic", lvtest::CameraKind::Orthographic, {0.2f, 0.2f, 9.0f}, true, 1, false},
      {"off", lvtest::CameraKind::Orthographic, {0, 0, 0}, false, 1, false},
      {"no lines", lvtest::CameraKind::Orthographic, {0, 0, 0}, true, 0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    lmv::SoTextAnnotation *annotation = new lmv::SoTextAnnotation;
    annotation->ref();
    annotation->translation = c.anchor;
    annotation->on = c.on;
    annotation->string.setValue("Behind");
    annotation->string.setNum(c.lines);
    render(annotation, c.camera);
    EXPECT_EQ(lit() > 0, c.drawn);
    annotation->unref();
  }
}

// The default string is one empty line: a box of the two 3-pixel margins.
TEST_F(TextAnnotationGL, EmptyLineDrawsSixPixelWideBox)
{
  lmv::SoTextAnnotation *annotation = new lmv::SoTextAnnotation;
  annotation->ref();
  render(annotation);
  EXPECT_EQ(countPixels(*gl, 0, 66, kSize - 1, 66, isBox), 6);
  EXPECT_TRUE(isBox(gl->pixel(61, 66)));
  EXPECT_TRUE(isBox(gl->pixel(66, 66)));
  annotation->unref();
}

// An anchor 13 pixels left of the window: the text that reaches into the
// window is still drawn.
TEST_F(TextAnnotationGL, TextStartingLeftOfTheWindowShowsItsVisiblePart)
{
  lmv::SoTextAnnotation *annotation = new lmv::SoTextAnnotation;
  annotation->ref();
  annotation->translation = SbVec3f(-1.2f, 0.0f, 0.0f);
  annotation->string.set1Value(0, "HHHHHHHHHH");
  annotation->string.set1Value(1, "HHHHHHHHHH");
  render(annotation);
  EXPECT_GT(countPixels(*gl, 0, 58, 30, 77, isBlack), 10);  // first line
  EXPECT_GT(countPixels(*gl, 0, 34, 30, 53, isBlack), 10);  // second line, 24 lower
  annotation->unref();
}

// Frames replayed from a separator's render cache still show the
// annotation.
TEST_F(TextAnnotationGL, DrawnInEveryFrameUnderACachingSeparator)
{
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  SoSeparator *cached = scene.add(new SoSeparator);
  cached->renderCaching = SoSeparator::ON;
  lmv::SoTextAnnotation *annotation = new lmv::SoTextAnnotation;
  annotation->string = "cached";
  cached->addChild(annotation);
  for (int frame = 0; frame < 4; ++frame) {
    gl->render(scene.root(), SbColor(0, 0, 0));
    EXPECT_TRUE(isBox(gl->pixel(62, 75))) << frame;
  }
}

TEST(TextAnnotation, LineOffsetsFollowJustificationAndSpacing)
{
  lvtest::initLibrary();
  if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "no display for the font";
  lmv::SoTextAnnotation *annotation = new lmv::SoTextAnnotation;
  annotation->ref();
  annotation->string.set1Value(0, "Hello");
  annotation->string.set1Value(1, "Hi");
  const float w0 = float(annotation->getLineWidth(0));
  const float w1 = float(annotation->getLineWidth(1));
  ASSERT_GT(w0, w1);
  ASSERT_GT(w1, 0.0f);
  struct {
    int justification;
    float spacing;
    SbVec3f first, second;
  } cases[] = {
      {lmv::SoTextAnnotation::LEFT, 1.0f, {0, 0, 0}, {0, -24, 0}},
      {lmv::SoTextAnnotation::CENTER, 1.0f, {-w0 / 2, 0, 0}, {-w1 / 2, -24, 0}},
      {lmv::SoTextAnnotation::RIGHT, 2.0f, {-w0, 0, 0}, {-w1, -48, 0}},
  };
  for (const auto &c : cases) {
    annotation->justification = c.justification;
    annotation->spacing = c.spacing;
    EXPECT_EQ(annotation->getLineOffset(0), c.first);
    EXPECT_EQ(annotation->getLineOffset(1), c.second);
  }
  // The box around both lines: 12 above the first baseline, 5 below the
  // second, as wide as the wider line.
  annotation->justification = lmv::SoTextAnnotation::LEFT;
  annotation->spacing = 1.0f;
  const SbBox3f box = annotation->getTextBox(SbVec3f(10, 50, 0), SbViewportRegion(100, 100));
  EXPECT_EQ(box.getMin(), SbVec3f(10, 50 - 24 - 5, 0));
  EXPECT_EQ(box.getMax(), SbVec3f(10 + w0, 50 + 12, 0));
  annotation->unref();
}

// Without a display GLUT cannot start: the font reports no width, draws
// nothing and warns once, and the process goes on. Run in a fresh process,
// where GLUT has not been started yet.
TEST(BitmapText, WithoutDisplayWarnsOnceAndNeverExits)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        testing::internal::CaptureStdout();
        const bool available = lmv::bitmapTextAvailable();
        const int width = lmv::bitmapTextWidth("text");
        lmv::bitmapTextDraw("text");
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string warning =
            "Warning: no display for GLUT, text annotations are drawn without text\n";
        std::exit(!available && width == 0 && out == warning ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
