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
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCallback.h>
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

struct LineSet {
  std::vector<SbVec3f> coords;
  std::vector<int32_t> indices;
  std::vector<float> thickness;
  std::vector<float> density;
};

// The lines in red line strips or black outlines (full width 6 pixels),
// added to the scene.
SoLineShapeHQ *addLines(lvtest::Scene &scene, const LineSet &lines, bool glLines, int mode)
{
  scene.add(new SoBaseColor)->rgb.setValue(1, 0, 0);
  HqLineSource *source = scene.add(new HqLineSource);
  source->coords = lines.coords;
  source->indices = lines.indices;
  source->thickness = lines.thickness;
  source->density = lines.density;
  source->settings = defaultSettings();
  source->settings->lineWidth = 6;
  source->settings->maxWidth = 6;
  SoLineShapeHQ *shape = scene.add(new SoLineShapeHQ);
  shape->glLines = glLines;
  shape->mode = mode;
  return shape;
}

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
    LineSet set{coords, {}, {}, density};
    for (size_t i = 0; i < coords.size(); ++i)
      set.indices.push_back(int32_t(i));
    set.indices.push_back(-1);
    SoLineShapeHQ *shape = addLines(scene, set, lines, mode);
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

// Lines cut to the window: what lies on screen is drawn as the uncut lines
// draw it, and nothing is built for what lies off it.

#include "HqTestMeshes.h"

#include <Lumivar/hq/SoGenerateHeModelHQ.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/C/glue/gl.h>
#include <Inventor/elements/SoGLCacheContextElement.h>

#include <chrono>
#include <cstdio>

namespace {

// Counts the GL primitives that the nodes between its two callbacks send
// (before GL clips them): the work a shape does for what it draws. Also
// takes the time from the first callback to the count's arrival.
struct PrimitiveCount {
  GLuint query = 0;
  GLuint count = 0;
  int frames = 0;
  std::chrono::steady_clock::time_point began;
  double milliseconds = 0;

  void surround(SoGroup *parent, SoNode *node)
  {
    SoCallback *end = new SoCallback;
    end->setCallback(stop, this);
    parent->insertChild(end, parent->findChild(node) + 1);
    SoCallback *begin = new SoCallback;
    begin->setCallback(start, this);
    parent->insertChild(begin, parent->findChild(node));
  }
  static const cc_glglue *glue(SoAction *action)
  {
    return cc_glglue_instance(SoGLCacheContextElement::get(action->getState()));
  }
  static void start(void *data, SoAction *action)
  {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
      return;
    PrimitiveCount *self = static_cast<PrimitiveCount *>(data);
    if (!self->query)
      cc_glglue_glGenQueries(glue(action), 1, &self->query);
    cc_glglue_glBeginQuery(glue(action), GL_PRIMITIVES_GENERATED, self->query);
    self->began = std::chrono::steady_clock::now();
  }
  static void stop(void *data, SoAction *action)
  {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
      return;
    PrimitiveCount *self = static_cast<PrimitiveCount *>(data);
    cc_glglue_glEndQuery(glue(action), GL_PRIMITIVES_GENERATED);
    cc_glglue_glGetQueryObjectuiv(glue(action), self->query, GL_QUERY_RESULT, &self->count);
    const auto took = std::chrono::steady_clock::now() - self->began;
    self->milliseconds = std::chrono::duration<double, std::milli>(took).count();
    ++self->frames;
  }
};

// A line set with its lists (empty: none).
// The point a fraction t of the way from a to b.
SbVec3f along(const SbVec3f &a, const SbVec3f &b, float t)
{
  return a + (b - a) * t;
}

int inkOf(const std::vector<uint8_t> &rgb)
{
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    n += rgb[i] < 250 || rgb[i + 1] < 250 || rgb[i + 2] < 250;
  return n;
}

class LineShapeHQWindow : public lvtest::GLTest {
protected:
  void SetUp() override
  {
    lvtest::GLTest::SetUp();
    initHqTests();
    hqtest::PublishMesh::initClass();
    // A floor under the eye (perspective camera at z = 5), facing up,
    // from far behind to just in front of the eye.
    floor = hqtest::toMesh(hqtest::grid(4, 4, [](double u, double v) {
      return SbVec3f(float(10 * v - 5), -1.5f, float(9.95 * u - 5));
    }));
  }
  void TearDown() override
  {
    EXPECT_EQ(SoLineShapeHQ::pool.liveCount(), 0);
    lvtest::GLTest::TearDown();
  }

  // The lines drawn in red line strips or black outlines (full width 6
  // pixels); the frame and the primitives the shape sent.
  std::vector<uint8_t> draw(const LineSet &lines, lvtest::CameraKind camera, bool onFloor,
                            bool glLines, int mode, GLuint &primitives)
  {
    lvtest::Scene scene(camera);
    if (onFloor) {
      scene.add(new hqtest::PublishMesh(floor.get()));
      scene.add(new SoGenerateHeModelHQ);
    }
    SoLineShapeHQ *shape = addLines(scene, lines, glLines, mode);
    PrimitiveCount count;
    count.surround(scene.root(), shape);
    gl->render(scene.root());
    EXPECT_EQ(count.frames, 1);
    primitives = count.count;
    return gl->readColor();
  }

  std::unique_ptr<WingedEdgeMesh> floor;
};

} // namespace

TEST_F(LineShapeHQWindow, DrawsTheWindowAsTheUncutLinesAndNothingOffIt)
{
  // A 128 x 128 window; the orthographic camera shows -1 .. 1 (64 pixels
  // a unit), the perspective one x / (5 - z). The lines cut a margin of
  // 6.4 pixels outside the window; each case's oracle is a line set that
  // covers what lies on screen and ends inside that margin, past the
  // window and the caps' reach, so nothing of it is cut.
  using lvtest::CameraKind;
  const float y0 = kRow + 0.25f, y1 = kRow - 0.25f, y2 = kRow + 0.5f;
  const SbVec3f bendFrom(0.2f, y2, 0), bendTo(0.3f, y2 - 1e4f, 0);
  // Pixels from the centre at which the oracles end: past the window's 64.
  const float past = 69;
  // Towards the eye: x / (5 - z) = past / 64 at t of (0, 0, 0) -> (4, 0, 3.99).
  const float tSide = past * 5 / (64 * 4 + past * 3.99f);
  // On the floor: 1.5 / (5 - z) = past / 64 at t of z from 0 to 4.9.
  const float tFloor = (5 - 1.5f * 64 / past) / 4.9f;
  const SbVec3f floorFrom(0.3f, -1.5f, 0), floorTo(0.3f, -1.5f, 4.9f);
  const SbVec3f sideFrom(0, y1, 0), sideTo(4, y1, 3.99f);
  const float sidePixels = 64 * 4 / (5 - 3.99f); // x of sideTo on screen

  LineSet offScreen;
  for (int i = 0; i < 40; ++i) // a zigzag to the right
    offScreen.coords.push_back(SbVec3f(1.5f + i * 0.04f, i % 2 ? 0.3f : -0.3f, 0));
  for (int i = 0; i < 40; ++i)
    offScreen.indices.push_back(i);
  offScreen.indices.push_back(-1);
  // A dotted row below the window, a dot above it, and a line that passes
  // its corner outside the margin.
  offScreen.coords.insert(offScreen.coords.end(),
                          {{-3, -2, 0}, {3, -2, 0}, {0, 1.5f, 0}, {1.0f, 1.3f, 0}, {1.3f, 1.0f, 0}});
  offScreen.indices.insert(offScreen.indices.end(), {40, 41, -1, 42, -1, 43, 44, -1});
  offScreen.density.assign(45, 1.0f);
  offScreen.density[40] = offScreen.density[41] = 0.3f;

  struct Case {
    const char *what;
    CameraKind camera;
    bool onFloor;
    bool outlines, strips; // the drawing forms the case runs in
    LineSet far, oracle;
    int inkAtLeast;      // in the oracle's frame
    unsigned extra;      // primitives beyond the oracle's
    int mode = SoLineShapeHQ::M_THICK_DENS;
  } cases[] = {
      {"line from the window to far off", CameraKind::Orthographic, false, true, true,
       {{{0, y0, 0}, {1e4f, y0, 0}}, {0, 1, -1}, {}, {}},
       {{{0, y0, 0}, {past / 64, y0, 0}}, {0, 1, -1}, {}, {}}, 60, 12},
      {"line through the window with a bend, both ends far off", CameraKind::Orthographic, false, true,
       true,
       {{{-1e4f, y2, 0}, bendFrom, bendTo}, {0, 1, 2, -1}, {1, 0.5f, 0.5f}, {}},
       {{{-past / 64, y2, 0}, bendFrom, along(bendFrom, bendTo, (y2 + past / 64) / 1e4f)},
        {0, 1, 2, -1}, {1 - 0.5f * (1e4f - past / 64) / (1e4f + 0.2f), 0.5f, 0.5f}, {}},
       100, 12},
      {"dotted line running far off", CameraKind::Orthographic, false, true, true,
       {{{0.2f, y1, 0}, {-1e3f, y1, 0}}, {0, 1, -1}, {}, {0.3f, 0.3f}},
       {{{0.2f, y1, 0}, {-past / 64, y1, 0}}, {0, 1, -1}, {}, {0.3f, 0.3f}}, 20, 12},
      // Leaves the window and comes back after three segments wholly off
      // it; the resolution colours keep alternating as over the whole line.
      {"line leaving the window and coming back", CameraKind::Orthographic, false, true, true,
       {{{-0.5f, y1, 0}, {-0.5f, 30, 0}, {30, 30, 0}, {0.5f, 30, 0}, {0.5f, y0, 0}},
        {0, 1, 2, 3, 4, -1}, {}, {}},
       {{{-0.5f, y1, 0}, {-0.5f, past / 64, 0}, {0, past / 64, 0}, {0.5f, past / 64, 0},
         {0.5f, y0, 0}},
        {0, 1, 2, 3, 4, -1}, {}, {}},
       100, 16, SoLineShapeHQ::M_RESOLUTION},
      {"lines, dots and a dotted row wholly off screen", CameraKind::Orthographic, false, true, true,
       offScreen, {}, 0, 0},
      {"line running sideways towards the eye", CameraKind::Perspective, false, true, true,
       {{sideFrom, sideTo}, {0, 1, -1}, {}, {}},
       {{sideFrom, along(sideFrom, sideTo, tSide)}, {0, 1, -1}, {}, {}}, 60, 12},
      // An outline's width runs along the screen: so must the cut end's.
      {"line running sideways towards the eye, thinning", CameraKind::Perspective, false, true, false,
       {{sideFrom, sideTo}, {0, 1, -1}, {1, 0.2f}, {}},
       {{sideFrom, along(sideFrom, sideTo, tSide)}, {0, 1, -1}, {1, 1 - 0.8f * past / sidePixels}, {}},
       60, 12},
      {"line on a model running towards the eye", CameraKind::Perspective, true, true, true,
       {{floorFrom, floorTo}, {0, 1, -1}, {}, {}},
       {{floorFrom, along(floorFrom, floorTo, tFloor)}, {0, 1, -1}, {}, {}}, 30, 12},
      // GL shades a line's colours along its object-space points: so must
      // the cut end.
      {"line on a model running towards the eye, fading", CameraKind::Perspective, true, false, true,
       {{floorFrom, floorTo}, {0, 1, -1}, {1, 0.2f}, {}},
       {{floorFrom, along(floorFrom, floorTo, tFloor)}, {0, 1, -1}, {1, 1 - 0.8f * tFloor}, {}}, 30, 2},
  };
  for (const Case &c : cases)
    for (bool glLines : {false, true}) {
      if (!(glLines ? c.strips : c.outlines))
        continue;
      SCOPED_TRACE(std::string(c.what) + (glLines ? ", line strips" : ", outlines"));
      GLuint farPrimitives = 0, oraclePrimitives = 0;
      const std::vector<uint8_t> oracle =
          draw(c.oracle, c.camera, c.onFloor, glLines, c.mode, oraclePrimitives);
      const std::vector<uint8_t> far =
          draw(c.far, c.camera, c.onFloor, glLines, c.mode, farPrimitives);
      const int ink = inkOf(oracle);
      EXPECT_GE(ink, c.inkAtLeast);
      EXPECT_LT(ink, kSize * kSize / 4);
      // The same pixels, within a level of each colour.
      int differ = 0;
      for (size_t i = 0; i < far.size(); ++i)
        differ += std::abs(int(far[i]) - int(oracle[i])) > 1;
      EXPECT_EQ(differ, 0);
      EXPECT_LE(farPrimitives, oraclePrimitives + c.extra) << "oracle " << oraclePrimitives;
    }
}

TEST(LineShapeHQScene, DrawsNothingOfAModelOffTheWindow)
{
  // The sample scene, its camera set for the torus, on a torus ten times
  // larger 30 units to the side: wholly off the window. Its dotted rows
  // and outlines were built all the same, about a second a frame.
  initHqTests();
  lvtest::GLContext gl(400, 300);
  if (!gl.valid())
    GTEST_SKIP() << "no GL context";
  const std::string scene = lvtest::readFile(LUMIVAR_SOURCE_DIR "/examples/Varlo/models/hqlines.iv");
  const struct {
    const char *what;
    lvmodels::Model model;
    bool onScreen;
  } cases[] = {
      {"torus", {"torus", {lvmodels::torus(1.0f, 0.35f, 64, 32)}}, true},
      {"large torus far to the side", {"far", {lvmodels::torus(10.0f, 3.5f, 64, 32, {30, 0, 0})}}, false},
  };
  for (const auto &c : cases)
    for (bool glLines : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (glLines ? ", line strips" : ", outlines"));
      const std::string text = lvmodels::sceneWithModel(scene, c.model);
      SoInput in;
      in.setBuffer(text.data(), text.size());
      SoSeparator *root = SoDB::readAll(&in);
      ASSERT_NE(root, nullptr);
      root->ref();
      SoLineShapeHQ *shape = static_cast<SoLineShapeHQ *>(SoNode::getByName("HQShape"));
      ASSERT_NE(shape, nullptr);
      shape->glLines = glLines;
      PrimitiveCount count;
      count.surround(root, shape);
      testing::internal::CaptureStdout();
      SoDB::getSensorManager()->processDelayQueue(FALSE);
      gl.render(root); // traces the lines
      gl.render(root);
      testing::internal::GetCapturedStdout();
      const int ink = inkOf(gl.readColor());
      std::printf("HQ line shape on the %s, %s: %u primitives, %.1f ms a frame\n", c.what,
                  glLines ? "line strips" : "outlines", count.count, count.milliseconds);
      EXPECT_EQ(count.frames, 2);
      if (c.onScreen) {
        EXPECT_GT(count.count, 1000u);
        EXPECT_GT(ink, 1000);
      } else {
        EXPECT_EQ(count.count, 0u);
        EXPECT_EQ(ink, 0);
      }
      root->unref();
    }
}
