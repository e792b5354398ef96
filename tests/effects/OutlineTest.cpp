// Screen outlines through feedback and the tessellator, and back-face edge
// emphasis.

#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/effects/FeedbackRecords.h>
#include <Lumivar/effects/SoEdgeEmphasize.h>
#include <Lumivar/effects/SoOutline.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

TEST(FeedbackRecords, WalksPolygonsAndSkipsOtherRecords)
{
  const float P = GL_POLYGON_TOKEN, L = GL_LINE_TOKEN, T = GL_POINT_TOKEN, X = GL_PASS_THROUGH_TOKEN;
  struct Case {
    const char *what;
    std::vector<float> buffer;
    std::vector<int> polygonSizes;
  };
  const Case cases[] = {
      {"one triangle", {P, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {3}},
      {"point, line, pass-through between polygons",
       {T, 1, 1, 1, P, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, L, 0, 0, 0, 1, 1, 1, X, 7, P, 4, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0},
       {3, 4}},
      {"truncated polygon", {P, 3, 0, 0, 0, 1, 0}, {}},
      {"count missing", {P}, {}},
      {"negative count", {P, -2, 0, 0, 0}, {}},
      {"unknown token stops", {P, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 12345, P, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {3}},
      {"empty", {}, {}},
  };
  for (const Case &c : cases) {
    std::vector<int> sizes;
    const int n = lmv::forEachFeedbackPolygon(c.buffer.data(), int(c.buffer.size()),
                                              [&](int count, const float *) { sizes.push_back(count); });
    EXPECT_EQ(sizes, c.polygonSizes) << c.what;
    EXPECT_EQ(n, int(c.polygonSizes.size())) << c.what;
  }
}

namespace {

// Cubes seen along the diagonal (1, 1, 1) by an orthographic camera, below
// an outline node in red.
struct OutlineScene {
  SoSeparator *root = new SoSeparator;
  SoOrthographicCamera *camera = new SoOrthographicCamera;
  lmv::SoOutline *outline = new lmv::SoOutline;

  explicit OutlineScene(int cubes)
  {
    root->ref();
    camera->height = 4.0f * float(cubes);
    camera->position.setValue(5, 5, 5);
    camera->pointAt(SbVec3f(0, 0, 0), SbVec3f(0, 1, 0));
    root->addChild(camera);
    outline->outlineColor.setValue(1, 0, 0);
    outline->outlineWidth = 2;
    root->addChild(outline);
    auto *model = new SoLightModel;
    model->model = SoLightModel::BASE_COLOR;
    outline->addChild(model);
    auto *colour = new SoBaseColor;
    colour->rgb.setValue(0.5f, 0.5f, 0.5f);
    outline->addChild(colour);
    for (int i = 0; i < cubes; ++i) {
      if (i > 0) {
        auto *shift = new SoTranslation;
        shift->translation.setValue(3, 0, -3);
        outline->addChild(shift);
      }
      outline->addChild(new SoCube);
    }
  }
  ~OutlineScene() { root->unref(); }
};

bool isRed(const SbColor &c) { return c[0] > 0.8f && c[1] < 0.2f && c[2] < 0.2f; }

} // namespace

class OutlineGL : public lvtest::GLTest {};

TEST_F(OutlineGL, CubeAlongItsDiagonalHasAHexagonOutline)
{
  OutlineScene scene(1);
  gl->render(scene.root);
  EXPECT_EQ(scene.outline->outlinePointCount, 6);
  // Every outline point is a cube corner other than the two on the axis.
  for (const SbVec3f &p : scene.outline->outlinePoints) {
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(std::fabs(p[k]), 1.0f, 0.05f) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_LT(std::fabs(p[0] + p[1] + p[2]), 1.1f);
  }
  // The loop is drawn in the outline colour: red on the border, grey inside.
  int red = 0;
  for (int x = 0; x < kSize; ++x)
    red += isRed(gl->pixel(x, kSize / 2));
  EXPECT_GE(red, 2);
  EXPECT_FALSE(isRed(gl->pixel(kSize / 2, kSize / 2)));
}

TEST_F(OutlineGL, SeparateContoursMakeOneLoopThroughAll)
{
  OutlineScene scene(2);
  gl->render(scene.root);
  EXPECT_EQ(scene.outline->outlinePointCount, 12);
}

TEST_F(OutlineGL, TranslationKeepsTheOutlineAndRotationCapturesAgain)
{
  OutlineScene scene(1);
  gl->render(scene.root);
  const std::vector<SbVec3f> first = scene.outline->outlinePoints;
  ASSERT_EQ(first.size(), 6u);

  // A camera translation: the stored points are reused unchanged.
  scene.camera->position.setValue(5.5f, 5, 5);
  scene.outline->outlinePoints.push_back(SbVec3f(9, 9, 9)); // marks the stored list
  gl->render(scene.root);
  EXPECT_EQ(scene.outline->outlinePoints.size(), 7u);

  // A rotation captures again: a cube seen along z has a square outline.
  scene.camera->position.setValue(0, 0, 5);
  scene.camera->pointAt(SbVec3f(0, 0, 0), SbVec3f(0, 1, 0));
  gl->render(scene.root);
  EXPECT_EQ(scene.outline->outlinePointCount, 4);
}

// Children that keep render caches, seen by a turning camera: capturing
// them in feedback mode must neither open nor close a cache (closing one
// opened in feedback mode crashes the software GL), the outline is drawn in
// every frame, and the children still replay their caches when rendered
// normally. The probe counts how often its separator's children are
// traversed.
TEST_F(OutlineGL, CachingChildrenUnderATurningCamera)
{
  lvtest::initTraversal();
  const char *const kLook = "outlineColor 1 0 0 outlineWidth 2 "
                            "LightModel { model BASE_COLOR } BaseColor { rgb 0.5 0.5 0.5 } ";
  struct Case {
    const char *what;
    std::string scene;
    float viewHeight;
    int minRed, maxRed; // red pixels of the outline: a line, not nothing and not a filled shape
    bool childCaches;   // the probe's separator caches for normal rendering
  };
  const Case cases[] = {
      {"auto-caching child",
       std::string("SoOutline { ") + kLook +
           "Complexity { value 1 } "
           "Separator { Translation { translation 1 0 0 } Sphere { radius 0.3 } DEF P Probe { } } }",
       3, 40, 250, false},
      {"two cached children",
       std::string("SoOutline { renderCaching OFF ") + kLook +
           "Separator { renderCaching ON Cube { } DEF P Probe { } } "
           "Separator { renderCaching ON Translation { translation 0 0 -2 } Sphere { } } }",
       6, 100, 1000, true},
      {"outline below a cached separator",
       std::string("Separator { renderCaching ON SoOutline { renderCaching OFF ") + kLook +
           "Separator { renderCaching ON Cube { } DEF P Probe { } } } }",
       6, 100, 1000, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SoInput in;
    in.setBuffer(c.scene.data(), c.scene.size());
    SoSeparator *read = SoDB::readAll(&in);
    ASSERT_NE(read, nullptr);
    auto *probe = static_cast<lvtest::Probe *>(SoNode::getByName("P"));
    ASSERT_NE(probe, nullptr);
    SoSeparator *root = new SoSeparator;
    root->ref();
    auto *camera = new SoOrthographicCamera;
    camera->height = c.viewHeight;
    root->addChild(camera);
    root->addChild(read);

    // Turning frames capture again each time; still frames reuse the outline.
    const int kTurning = 6, kStill = 4;
    std::vector<int> visits;
    for (int frame = 0; frame < kTurning + kStill; ++frame) {
      const float angle = 0.35f * float(std::min(frame, kTurning - 1));
      camera->position.setValue(5 * std::sin(angle), 1, 5 * std::cos(angle));
      camera->pointAt(SbVec3f(0, 0, 0), SbVec3f(0, 1, 0));
      gl->render(root);
      int red = 0;
      const std::vector<uint8_t> rgb = gl->readColor();
      for (size_t i = 0; i < rgb.size(); i += 3)
        red += rgb[i] > 200 && rgb[i + 1] < 50 && rgb[i + 2] < 50;
      EXPECT_GE(red, c.minRed) << "frame " << frame;
      EXPECT_LE(red, c.maxRed) << "frame " << frame;
      visits.push_back(probe->visits);
    }
    // Still frames: no capture, and a cached child is not traversed at all.
    if (c.childCaches) {
      EXPECT_EQ(visits.back(), visits[kTurning - 1]);
      // Turning frames after the cache was built: the capture alone
      // traverses the children.
      for (int frame = 3; frame < kTurning; ++frame)
        EXPECT_EQ(visits[size_t(frame)] - visits[size_t(frame - 1)], 1) << "frame " << frame;
    }
    root->unref();
  }
}

TEST_F(OutlineGL, ZeroWidthDrawsNoOutlineButTheChildren)
{
  OutlineScene scene(1);
  scene.outline->outlineWidth = 0;
  gl->render(scene.root);
  EXPECT_EQ(scene.outline->outlinePointCount, 0);
  int red = 0, grey = 0;
  for (int x = 0; x < kSize; ++x) {
    const SbColor c = gl->pixel(x, kSize / 2);
    red += isRed(c);
    grey += std::fabs(c[0] - 0.5f) < 0.05f;
  }
  EXPECT_EQ(red, 0);
  EXPECT_GT(grey, kSize / 4);
}

namespace {

// A grey cube turned so that two front faces meet in a vertical crease at
// the view centre, below an edge-emphasis node drawing black lines.
SoSeparator *emphasisScene(lmv::SoEdgeEmphasize *&emphasis)
{
  auto *root = new SoSeparator;
  auto *camera = new SoOrthographicCamera;
  camera->height = 4;
  camera->position.setValue(5, 0, 5);
  camera->pointAt(SbVec3f(0, 0, 0), SbVec3f(0, 1, 0));
  root->addChild(camera);
  emphasis = new lmv::SoEdgeEmphasize;
  emphasis->outlineWidth = 3;
  root->addChild(emphasis);
  auto *model = new SoLightModel;
  model->model = SoLightModel::BASE_COLOR;
  emphasis->addChild(model);
  auto *colour = new SoBaseColor;
  colour->rgb.setValue(0.5f, 0.5f, 0.5f);
  emphasis->addChild(colour);
  emphasis->addChild(new SoCube);
  return root;
}

bool isBlack(const SbColor &c) { return c[0] < 0.1f && c[1] < 0.1f && c[2] < 0.1f; }

} // namespace

TEST_F(OutlineGL, EdgeEmphasisDrawsTheRimButNotCreasesBetweenFrontFaces)
{
  lmv::SoEdgeEmphasize *emphasis = nullptr;
  SoSeparator *root = emphasisScene(emphasis);
  root->ref();
  gl->render(root);
  // Along the middle row: white background, a black rim on each side of the
  // cube, grey faces; the crease between the two front faces (at the
  // centre) stays grey.
  std::vector<SbColor> row;
  for (int x = 0; x < kSize; ++x)
    row.push_back(gl->pixel(x, kSize / 2));
  int firstCube = -1, lastCube = -1;
  for (int x = 0; x < kSize; ++x)
    if (row[std::size_t(x)][0] < 0.9f) {
      if (firstCube < 0)
        firstCube = x;
      lastCube = x;
    }
  ASSERT_GT(firstCube, 0);
  ASSERT_GT(lastCube, firstCube + 10);
  EXPECT_TRUE(isBlack(row[std::size_t(firstCube)]) || isBlack(row[std::size_t(firstCube + 1)]));
  EXPECT_TRUE(isBlack(row[std::size_t(lastCube)]) || isBlack(row[std::size_t(lastCube - 1)]));
  for (int x = kSize / 2 - 2; x <= kSize / 2 + 2; ++x)
    EXPECT_FALSE(isBlack(row[std::size_t(x)])) << x;

  // Without width the rim is gone.
  emphasis->outlineWidth = 0;
  gl->render(root);
  for (int x = 0; x < kSize; ++x)
    EXPECT_FALSE(isBlack(gl->pixel(x, kSize / 2))) << x;
  root->unref();
}
