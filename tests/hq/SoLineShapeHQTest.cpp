// The HQ line shape on a GL context: filled outlines and dots in black,
// GL line strips with opacity by thickness or density, alternating colours
// in the resolution mode, modes outside the enum, and the GL state it
// leaves to what is drawn after it (the sample scene over a shaded model).

#include "HqLineSource.h"

#include <Lumivar/hq/SoLineShapeHQ.h>

#include "support/CachingSeparator.h"
#include <support/GLFixture.h>
#include <support/GLStateWatch.h>
#include <support/MeshFixtures.h>
#include <support/PdfTools.h>
#include <support/Traversal.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <string>

using namespace hqtest;

namespace {

// World y of the centre of pixel row 64 (orthographic camera of height 2
// on 128 pixels).
const float kRow = 0.5f / 64.0f;

bool isBlack(const SbColor &c) { return c[0] < 0.1f && c[1] < 0.1f && c[2] < 0.1f; }
bool isWhite(const SbColor &c) { return c[0] > 0.95f && c[1] > 0.95f && c[2] > 0.95f; }
bool isRed(const SbColor &c) { return c[0] > 0.9f && c[1] < 0.1f && c[2] < 0.1f; }
bool isBlue(const SbColor &c) { return c[0] < 0.1f && c[1] < 0.1f && c[2] > 0.9f; }

class LineShapeHQ : public lvtest::GLTest {
protected:
  void SetUp() override
  {
    lvtest::GLTest::SetUp();
    initHqTests();
  }
  void TearDown() override
  {
    EXPECT_EQ(SoLineShapeHQ::pool.liveCount(), 0);
    lvtest::GLTest::TearDown();
  }

  // A horizontal line from x = -0.5 to 0.5 (pixels 32 .. 96 on row 64),
  // drawn in red lines or black outlines.
  SoLineShapeHQ *render(const std::vector<float> &density, bool lines, int mode,
                        std::vector<SbVec3f> coords = {{-0.5f, kRow, 0}, {0.5f, kRow, 0}})
  {
    lvtest::Scene scene(lvtest::CameraKind::Orthographic);
    scene.add(new SoBaseColor)->rgb.setValue(1, 0, 0);
    HqLineSource *source = scene.add(new HqLineSource);
    source->coords = coords;
    for (size_t i = 0; i < coords.size(); ++i)
      source->indices.push_back(int32_t(i));
    source->indices.push_back(-1);
    source->density = density;
    source->settings = defaultSettings();
    source->settings->lineWidth = 6;
    source->settings->maxWidth = 6;
    SoLineShapeHQ *shape = scene.add(new SoLineShapeHQ);
    shape->glLines = lines;
    shape->mode = mode;
    gl->render(scene.root());
    return shape;
  }

  int darkOnRow(int row)
  {
    int n = 0;
    for (int x = 0; x < kSize; ++x)
      n += !isWhite(gl->pixel(x, row));
    return n;
  }
};

} // namespace

TEST_F(LineShapeHQ, FilledOutlineIsBlackWithRoundCaps)
{
  render({}, false, SoLineShapeHQ::M_THICK_DENS);
  // Half-width 3 pixels around row 64, caps reaching 3 pixels past the ends.
  for (int x : {32, 48, 64, 80, 96})
    EXPECT_TRUE(isBlack(gl->pixel(x, 64))) << x;
  EXPECT_TRUE(isBlack(gl->pixel(64, 66)));
  EXPECT_TRUE(isBlack(gl->pixel(64, 62)));
  EXPECT_TRUE(isBlack(gl->pixel(30, 64)));
  EXPECT_TRUE(isWhite(gl->pixel(64, 69)));
  EXPECT_TRUE(isWhite(gl->pixel(26, 64)));
  EXPECT_TRUE(isWhite(gl->pixel(101, 64)));
  // The client arrays are left as they were.
  gl->makeCurrent();
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST_F(LineShapeHQ, LowDensityDrawsOnlyDots)
{
  render({1, 1}, false, SoLineShapeHQ::M_THICK_DENS);
  const int solid = darkOnRow(64);
  render({0.3f, 0.3f}, false, SoLineShapeHQ::M_THICK_DENS);
  const int dotted = darkOnRow(64);
  EXPECT_GT(dotted, 5);
  EXPECT_LT(dotted, solid * 3 / 4);
  EXPECT_TRUE(isBlack(gl->pixel(32, 64))); // a dot at the densest (first) vertex
}

TEST_F(LineShapeHQ, LineStripsShowTheirValuesAsOpacity)
{
  // No density list: M_DENS falls back to opaque lines in the line colour.
  render({}, true, SoLineShapeHQ::M_DENS);
  EXPECT_TRUE(isRed(gl->pixel(64, 64)));
  EXPECT_TRUE(isWhite(gl->pixel(64, 67)));
  // Density 0.5: half the red over white.
  render({0.5f, 0.5f}, true, SoLineShapeHQ::M_DENS);
  const SbColor c = gl->pixel(64, 64);
  EXPECT_NEAR(c[0], 1.0f, 0.02f);
  EXPECT_NEAR(c[1], 0.5f, 0.05f);
  // M_BLACK ignores the values.
  render({0.5f, 0.5f}, true, SoLineShapeHQ::M_BLACK);
  EXPECT_TRUE(isRed(gl->pixel(64, 64)));
}

TEST_F(LineShapeHQ, ResolutionModeAlternatesSegmentColours)
{
  render({}, true, SoLineShapeHQ::M_RESOLUTION,
         {{-0.5f, kRow, 0}, {0, kRow, 0}, {0.5f, kRow, 0}});
  const SbColor left = gl->pixel(48, 64), right = gl->pixel(80, 64);
  EXPECT_TRUE((isRed(left) && isBlue(right)) || (isBlue(left) && isRed(right)));
}

TEST_F(LineShapeHQ, DrawsBelowACachingSeparator)
{
  // The lines come from elements the render cache does not see: moving
  // them between frames must move the drawing, also once the separator
  // would replay its cache.
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  SoSeparator *cached = lvtest::addCachingSeparator(scene, nullptr);
  HqLineSource *source = new HqLineSource;
  cached->addChild(source);
  source->indices = {0, 1, -1};
  source->settings = defaultSettings();
  cached->addChild(new SoLineShapeHQ);
  for (int frame = 0; frame < 4; ++frame) {
    const float y = frame % 2 ? 0.5f + kRow : kRow;
    source->coords = {{-0.5f, y, 0}, {0.5f, y, 0}};
    gl->render(scene.root());
    EXPECT_TRUE(isBlack(gl->pixel(64, frame % 2 ? 96 : 64))) << frame;
    EXPECT_TRUE(isWhite(gl->pixel(64, frame % 2 ? 64 : 96))) << frame;
  }
}

TEST(LineShapeHQValues, ColourBytesAndModeFallbacks)
{
  EXPECT_EQ(SoLineShapeHQ::colorByte(0.5f), 128);
  EXPECT_EQ(SoLineShapeHQ::colorByte(1.0f), 255);
  EXPECT_EQ(SoLineShapeHQ::colorByte(0.0f), 0);
  EXPECT_EQ(SoLineShapeHQ::colorByte(0.999f), 255);
  EXPECT_EQ(SoLineShapeHQ::colorByte(-1.0f), 0);
  EXPECT_EQ(SoLineShapeHQ::colorByte(3.0f), 255);

  using S = SoLineShapeHQ;
  struct Case {
    S::Mode in;
    bool thick, dens;
    S::Mode out;
  } cases[] = {
      {S::M_THICK, false, true, S::M_BLACK},       {S::M_THICK, true, false, S::M_THICK},
      {S::M_DENS, true, false, S::M_BLACK},        {S::M_THICK_DENS, true, false, S::M_THICK},
      {S::M_THICK_DENS, false, false, S::M_BLACK}, {S::M_THICK_DENS, false, true, S::M_DENS},
      {S::M_THICK_DENS, true, true, S::M_THICK_DENS}, {S::M_RESOLUTION, false, false, S::M_RESOLUTION},
  };
  for (const Case &c : cases)
    EXPECT_EQ(S::effectiveMode(c.in, c.thick, c.dens), c.out) << c.in << c.thick << c.dens;
}

TEST_F(LineShapeHQ, ModesOutsideTheEnumDrawAsTheDefault)
{
  render({0.5f, 0.5f}, true, SoLineShapeHQ::M_THICK_DENS);
  const std::vector<uint8_t> byDefault = gl->readColor();
  ASSERT_NEAR(gl->pixel(64, 64)[1], 0.5f, 0.05f); // the density shows
  // Values a program can set, beyond the enum's names.
  for (int mode : {99, -1, int(0x80000000u), 5, 7}) {
    render({0.5f, 0.5f}, true, mode);
    EXPECT_TRUE(gl->readColor() == byDefault) << mode;
  }
}

TEST(LineShapeHQScene, LeavesTheGLStateAsItFoundIt)
{
  // The sample scene over its torus with the model drawn shaded, three
  // frames in one GL context: without the shape, then with it drawing
  // outlines and line strips. What is lit after the shape (the model in
  // the next frame) must look as without it.
  initHqTests();
  const int width = 400, height = 300;
  lvtest::GLContext gl(width, height);
  if (!gl.valid())
    GTEST_SKIP() << "no GL context";
  std::string text = lvtest::readFile(LUMIVAR_SOURCE_DIR "/examples/Varlo/models/hqlines.iv");
  for (const lvmodels::Model &model : lvmodels::sampleModels())
    if (model.name == "torus")
      text = lvmodels::sceneWithModel(text, model);
  ASSERT_NE(text.find("SoGenerateWingedEdge"), std::string::npos);

  enum Shape { NONE, OUTLINES, LINES };
  auto frames = [&](Shape kind, lvtest::GLStateWatch &watch) {
    SoInput in;
    in.setBuffer(text.data(), text.size());
    SoSeparator *root = SoDB::readAll(&in);
    EXPECT_NE(root, nullptr);
    std::vector<std::vector<uint8_t>> out;
    if (!root)
      return out;
    root->ref();
    for (int i = 0; i < root->getNumChildren(); ++i)
      if (root->getChild(i)->isOfType(SoDrawStyle::getClassTypeId())) {
        static_cast<SoDrawStyle *>(root->getChild(i))->style = SoDrawStyle::FILLED;
        break;
      }
    SoLineShapeHQ *shape = static_cast<SoLineShapeHQ *>(SoNode::getByName("HQShape"));
    if (kind == NONE) {
      root->removeChild(shape);
    } else {
      shape->glLines = kind == LINES;
      watch.surround(root, shape);
    }
    testing::internal::CaptureStdout();
    SoDB::getSensorManager()->processDelayQueue(FALSE);
    for (int frame = 0; frame < 3; ++frame) {
      gl.render(root);
      out.push_back(gl.readColor());
    }
    testing::internal::GetCapturedStdout();
    root->unref();
    return out;
  };

  lvtest::GLStateWatch unused;
  const std::vector<std::vector<uint8_t>> plain = frames(NONE, unused);
  ASSERT_EQ(plain.size(), 3u);
  ASSERT_TRUE(plain[1] == plain[0] && plain[2] == plain[0]);
  int model = 0;
  for (size_t i = 0; i < plain[0].size(); i += 3)
    model += plain[0][i] < 250 || plain[0][i + 1] < 250 || plain[0][i + 2] < 250;
  ASSERT_GT(model, width * height / 10);

  for (Shape kind : {OUTLINES, LINES}) {
    lvtest::GLStateWatch watch;
    const std::vector<std::vector<uint8_t>> drawn = frames(kind, watch);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(watch.checks, 3) << kind;
    std::string changed;
    for (const std::string &name : watch.changed)
      changed += name + " ";
    EXPECT_TRUE(watch.changed.empty()) << kind << ": " << changed;
    for (int frame = 1; frame < 3; ++frame)
      EXPECT_TRUE(drawn[frame] == drawn[0]) << kind << " frame " << frame;
    // Each frame is the plain one with darker line pixels on the model.
    for (int frame = 0; frame < 3; ++frame) {
      int ink = 0, lighter = 0;
      for (size_t i = 0; i < plain[0].size(); i += 3) {
        bool differs = false, lighten = false;
        for (size_t k = i; k < i + 3; ++k) {
          differs |= drawn[frame][k] != plain[0][k];
          lighten |= drawn[frame][k] > plain[0][k];
        }
        ink += differs;
        lighter += lighten;
      }
      EXPECT_EQ(lighter, 0) << kind << " frame " << frame;
      EXPECT_GT(ink, model / 50) << kind << " frame " << frame;
      EXPECT_LT(ink, model / 2) << kind << " frame " << frame;
    }
  }
  // The plain scene again, in the same context, after the shape's frames.
  lvtest::GLStateWatch after;
  const std::vector<std::vector<uint8_t>> again = frames(NONE, after);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_TRUE(again[0] == plain[0]);
}
