// The line modifier node and the projection functions of pixel space.

#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using lvtest::CameraKind;

// Window 400 x 300 with a 200 x 100 viewport at (50, 20): pixel space must
// use the window size, the camera the viewport's aspect ratio (2).
SbViewportRegion offsetViewport()
{
  return lvtest::region(400, 300, 50, 20, 200, 100);
}

TEST(LineModifier, RegistersUnderNodeWithItsField)
{
  // Type lookup by name only works once the classes are registered, so this runs before
  // SoType::fromName.
  lvtest::initTraversal();
  const SoType type = SoType::fromName("SoLineModifier");
  ASSERT_EQ(type, SoLineModifier::getClassTypeId());
  EXPECT_EQ(type.getParent(), SoNode::getClassTypeId());

  // Made through the type system rather than new, so this also checks that the class can create
  // instances; the ref/unref pair at the end then frees it.
  SoLineModifier *node = static_cast<SoLineModifier *>(type.createInstance());
  node->ref();
  EXPECT_EQ(node->modifyMethod.getValue(), int(SoLineModifier::PIXEL_BASED));
  const struct {
    int value;
    const char *name;
  } names[] = {{0, "SCREEN_BASED"}, {1, "PIXEL_BASED"}, {2, "OBJECT_BASED"}};
  // Asserted rather than expected, so that the loop below never asks for an enum index the field
  // lacks.
  ASSERT_EQ(node->modifyMethod.getNumEnums(), 3);
  for (int i = 0; i < 3; ++i) {
    SbName name;
    const int value = node->modifyMethod.getEnum(i, name);
    EXPECT_EQ(value, names[i].value);
    EXPECT_EQ(name, SbName(names[i].name));
  }
  node->unref();
}

TEST(LineModifier, BareNodeLeavesTheStateAlone)
{
  lvtest::Scene scene(CameraKind::Orthographic);
  auto stroke = lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}}, {0, 1, -1});
  scene.add(new lvtest::SetStroke)->setStroke(stroke.get());
  scene.add(new SoLineModifier);
  lvtest::Probe *probe = scene.add(new lvtest::Probe);
  scene.apply(offsetViewport());
  EXPECT_EQ(probe->stroke, stroke.get());
  // The read list is unchanged, so a node with no setup runs no pass over the stroke.
  EXPECT_EQ(lvtest::toVector(stroke->readList()), (std::vector<int32_t>{0, 1, -1}));
}

struct PixelCase {
  CameraKind camera;
  SbVec3f point;
  SbVec2f pixel;
};

// In every case the expected pixel is the normalized device coordinate times the window size (400
// x 300, not the 200 x 100 viewport), with the origin at the view centre. Orthographic (1, 0.5) is
// halfway to the edge on both axes: 0.5 * 400 = 200 and 0.5 * 300 = 150. Perspective (2, 1, -5) at
// distance 10 gives 2 / 20 and 1 / 10, hence 40 and 30.
TEST(LineModifier, ProjectsToWindowSizedPixelSpace)
{
  // Orthographic: view 4 x 2 units. Perspective: 90 degrees, so at distance
  // 5 the view is 20 x 10 units, at distance 10 it is 40 x 20.
  const PixelCase cases[] = {
      {CameraKind::Orthographic, {0, 0, 0}, {0, 0}},
      {CameraKind::Orthographic, {0, 0, -4}, {0, 0}},
      {CameraKind::Orthographic, {1, 0.5f, 0}, {200, 150}},
      {CameraKind::Orthographic, {2, 0, 0}, {400, 0}},  // right window edge
      {CameraKind::Orthographic, {-2, -1, 3}, {-400, -300}},
      {CameraKind::Perspective, {0, 0, 2}, {0, 0}},
      {CameraKind::Perspective, {2, 1, 0}, {80, 60}},
      {CameraKind::Perspective, {2, 1, -5}, {40, 30}},
      {CameraKind::Perspective, {10, 0, 0}, {400, 0}},
  };
  for (const PixelCase &c : cases) {
    // A fresh state per case, so the camera kind is the only thing that changes between cases.
    lvtest::withState(c.camera, offsetViewport(), [&](SoState *state) {
      const SbVec2f pixel = SoLineModifier::projectToPixel(state, c.point);
      EXPECT_NEAR(pixel[0], c.pixel[0], 1e-3) << int(c.camera) << " x of " << c.point[0];
      EXPECT_NEAR(pixel[1], c.pixel[1], 1e-3) << int(c.camera) << " y of " << c.point[1];
    });
  }
}

TEST(LineModifier, UsesTheModelMatrix)
{
  lvtest::Scene scene(CameraKind::Orthographic);
  // The origin lands at (1, 0, -2) in world space. Orthographic x = 1 gives 200 pixels, as in the
  // case table. The eye depth is 5 + 2 = 7 from a camera five units in front of the origin.
  scene.add(new SoTranslation)->translation = SbVec3f(1, 0, -2);
  SbVec2f pixel;
  float depth = 0;
  scene.add(new lvtest::Probe)->onVisit = [&](SoAction *action) {
    pixel = SoLineModifier::projectToPixel(action->getState(), SbVec3f(0, 0, 0));
    depth = SoLineModifier::eyeDepth(action->getState(), SbVec3f(0, 0, 0));
  };
  scene.apply(offsetViewport());
  EXPECT_NEAR(pixel[0], 200, 1e-3);
  EXPECT_NEAR(pixel[1], 0, 1e-3);
  EXPECT_NEAR(depth, 7, 1e-5);
}

TEST(LineModifier, DistancesDifferencesAndPerpendiculars)
{
  lvtest::withState(CameraKind::Orthographic, offsetViewport(), [](SoState *state) {
    const SbVec3f a(0, 0, 0), b(1, 0.5f, 0);
    const SbVec2f difference = SoLineModifier::pixelDifference(state, a, b);
    EXPECT_NEAR(difference[0], 200, 1e-3);
    EXPECT_NEAR(difference[1], 150, 1e-3);
    // The distance is the length of the pixel difference: sqrt(200^2 + 150^2) = 250.
    EXPECT_NEAR(SoLineModifier::pixelDistance(state, a, b), 250, 1e-3);
    const SbVec2f perpendicular = SoLineModifier::pixelPerpendicular(state, a, b);
    // The perpendicular is the difference turned a quarter turn counter-clockwise, (x, y) -> (-y,
    // x). rotate90 does the same turn, so (3, -2) -> (2, 3).
    EXPECT_NEAR(perpendicular[0], -150, 1e-3);
    EXPECT_NEAR(perpendicular[1], 200, 1e-3);
  });
  // Passes no state; the quarter turn needs none here.
  const SbVec2f turned = SoLineModifier::rotate90(nullptr, SbVec2f(3, -2));
  EXPECT_NEAR(turned[0], 2, 1e-5);
  EXPECT_NEAR(turned[1], 3, 1e-5);
}

TEST(LineModifier, EyeAndNormalizedDepth)
{
  for (CameraKind camera : {CameraKind::Orthographic, CameraKind::Perspective}) {
    lvtest::withState(camera, offsetViewport(), [](SoState *state) {
      // Depth is measured along the view axis, not as a straight-line distance: (0.5, 0.5, 0) lies
      // at 5 for both cameras.
      EXPECT_NEAR(SoLineModifier::eyeDepth(state, SbVec3f(0.5f, 0.5f, 0)), 5, 1e-5);
      EXPECT_NEAR(SoLineModifier::normalizedDepth(state, SbVec3f(0, 0, 4)), 0, 1e-5);
      // Normalized depth is linear in eye depth between 1 (gives 0) and 10 (gives 1). Eye depth 5
      // gives (5 - 1) / 9 = 4/9 for both camera kinds.
      EXPECT_NEAR(SoLineModifier::normalizedDepth(state, SbVec3f(0.3f, 0, 0)), 4.0 / 9.0, 1e-5);
      EXPECT_NEAR(SoLineModifier::normalizedDepth(state, SbVec3f(1, 1, -5)), 1, 1e-5);
    });
  }
}

TEST(LineModifier, BackProjectionRoundTrip)
{
  const SbVec3f points[] = {{0, 0, 0}, {0.7f, -0.4f, 1.5f}, {-1.2f, 0.3f, -3}};
  const SbVec2f offsets[] = {{0, 0}, {10, 0}, {0, -25}, {-33.5f, 12.25f}};
  for (CameraKind camera : {CameraKind::Orthographic, CameraKind::Perspective}) {
    lvtest::withState(camera, offsetViewport(), [&](SoState *state) {
      for (const SbVec3f &p : points) {
        for (const SbVec2f &offset : offsets) {
          const SbVec3f q =
              SoLineModifier::backProjectPixelOffset(state, offset[0], offset[1], p);
          const SbVec2f moved = SoLineModifier::pixelDifference(state, p, q);
          EXPECT_NEAR(moved[0], offset[0], 2e-2) << int(camera);
          EXPECT_NEAR(moved[1], offset[1], 2e-2) << int(camera);
          EXPECT_NEAR(SoLineModifier::normalizedDepth(state, q),
                      SoLineModifier::normalizedDepth(state, p), 1e-4);
          if (offset == SbVec2f(0, 0)) {
            // A zero offset must give back p itself, not just a point that projects to the same
            // pixel.
            EXPECT_LT((q - p).length(), 1e-5) << int(camera);
          }
        }
      }
    });
  }
}

TEST(LineModifier, PointOnTheEyePlaneStaysFinite)
{
  lvtest::withState(CameraKind::Perspective, offsetViewport(), [](SoState *state) {
    // Eye depth 0 puts this point on the camera plane, where the perspective divide has no usable
    // depth. Only finiteness is required.
    const SbVec2f pixel = SoLineModifier::projectToPixel(state, SbVec3f(1, 1, 5));
    EXPECT_TRUE(std::isfinite(pixel[0]) && std::isfinite(pixel[1]));
  });
}

class LineModifierGL : public lvtest::GLTest {};

// getGLMatrices + projectGL give what gluProject gives for the matrices
// that the render action loaded, also for a viewport that does not start
// at the window origin.
TEST_F(LineModifierGL, ProjectGLMatchesGluProject)
{
  for (CameraKind camera : {CameraKind::Orthographic, CameraKind::Perspective}) {
    lvtest::Scene scene(camera);
    scene.add(new SoTranslation)->translation = SbVec3f(0.25f, -0.5f, 0.5f);
    int checked = 0;
    scene.add(new lvtest::Probe)->onVisit = [&](SoAction *action) {
      // Other actions may visit the probe without GL matrices loaded, so only the render pass is
      // checked.
      if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
        return;
      SbMatrix matrix;
      int16_t x, y, width, height;
      SoLineModifier::getGLMatrices(matrix, x, y, width, height);
      // The reported origin and size are those of the viewport region passed to render below, not
      // the window.
      EXPECT_EQ(x, 10);
      EXPECT_EQ(y, 20);
      EXPECT_EQ(width, 100);
      EXPECT_EQ(height, 80);
      GLdouble modelview[16], projection[16];
      GLint viewport[4];
      glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
      glGetDoublev(GL_PROJECTION_MATRIX, projection);
      glGetIntegerv(GL_VIEWPORT, viewport);
      for (const SbVec3f &p : {SbVec3f(0, 0, 0), SbVec3f(0.8f, -0.3f, 1), SbVec3f(-1, 0.6f, -3)}) {
        double wx, wy, wz, gx, gy, gz;
        // Depth is in window units from 0 to 1, so its tolerance is tighter than that of x and y.
        SoLineModifier::projectGL(p, matrix, width, height, x, y, wx, wy, wz);
        gluProject(p[0], p[1], p[2], modelview, projection, viewport, &gx, &gy, &gz);
        EXPECT_NEAR(wx, gx, 1e-3);
        EXPECT_NEAR(wy, gy, 1e-3);
        EXPECT_NEAR(wz, gz, 1e-5);
        ++checked;
      }
    };
    gl->render(scene.root(), lvtest::region(kSize, kSize, 10, 20, 100, 80));
    // Three points per camera. This fails if the render action never reached the probe.
    EXPECT_EQ(checked, 3);
  }
}

} // namespace
