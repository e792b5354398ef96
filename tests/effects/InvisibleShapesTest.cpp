// The invisible shapes take part in every action except GL rendering, and
// the library render action renders like the GL render action.
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/effects/SoLvCube.h>
#include <Lumivar/effects/SoLvIndexedTriangleStripSet.h>
#include <Lumivar/effects/SoLvLineStyle.h>
#include <Lumivar/effects/SoLvRenderAction.h>

#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoSeparator.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A unit square at z = 0 as one strip of two triangles, coordinates first.
SoSeparator *stripScene(SoIndexedTriangleStripSet *strip)
{
  SoSeparator *root = new SoSeparator;
  SoCoordinate3 *coords = new SoCoordinate3;
  const SbVec3f points[] = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f},
                            {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}};
  coords->point.setValues(0, 4, points);
  // The strip's four indices are ended by -1; a strip of four vertices gives 4 - 2 = 2 triangles,
  // the count given for this scene in kCases.
  const int32_t indices[] = {0, 1, 2, 3, -1};
  strip->coordIndex.setValues(0, 5, indices);
  root->addChild(coords);
  root->addChild(strip);
  return root;
}

// Sizes the cube to 1 on each side so it spans -0.5 to 0.5 on every axis, like the square in x and
// y, so one set of bounding-box and pick checks fits both scenes.
SoSeparator *cubeScene(SoCube *cube)
{
  SoSeparator *root = new SoSeparator;
  cube->width = 1.0f;
  cube->height = 1.0f;
  cube->depth = 1.0f;
  root->addChild(cube);
  return root;
}

// Pairs a builder for the library's invisible shape with one for the plain shape in the same
// geometry; triangles is the count a callback action must report for either. Each builder returns
// a new, unreferenced separator.
struct InvisibleCase {
  const char *name;
  std::function<SoSeparator *()> invisible;
  std::function<SoSeparator *()> visible;
  int triangles;
};

// The cube's 12 triangles are its 6 faces with 2 each; the strip gives 2.
const InvisibleCase kCases[] = {
    {"cube", [] { return cubeScene(new SoLvCube); }, [] { return cubeScene(new SoCube); }, 12},
    {"strip set", [] { return stripScene(new SoLvIndexedTriangleStripSet); },
     [] { return stripScene(new SoIndexedTriangleStripSet); }, 2},
};

// The callback is registered for SoShape, so every shape type derived from it is counted; the
// counter travels as the user-data pointer, and the lambda captures nothing so it converts to the
// plain function pointer the action takes.
int triangleCount(SoNode *root)
{
  int count = 0;
  SoCallbackAction action;
  action.addTriangleCallback(
      SoShape::getClassTypeId(),
      [](void *data, SoCallbackAction *, const SoPrimitiveVertex *, const SoPrimitiveVertex *,
         const SoPrimitiveVertex *) { ++*static_cast<int *>(data); },
      &count);
  action.apply(root);
  return count;
}

// Reads tightly packed RGB bytes and counts pixels that differ from white in any channel; the i +
// 2 bound skips a trailing partial pixel.
int changedPixels(const std::vector<uint8_t> &pixels)
{
  int count = 0;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3)
    count += pixels[i] != 255 || pixels[i + 1] != 255 || pixels[i + 2] != 255;
  return count;
}

} // namespace

TEST(InvisibleShapes, TakePartInBoundingBoxPickAndCallbackActions)
{
  lvtest::initLibrary();
  for (const InvisibleCase &c : kCases) {
    SCOPED_TRACE(c.name);
    SoSeparator *root = c.invisible();
    // The reference keeps the separator alive across all three actions; the unref at the end of
    // the loop frees it.
    root->ref();

    SoGetBoundingBoxAction box(SbViewportRegion(100, 100));
    box.apply(root);
    const SbBox3f bounds = box.getBoundingBox();
    ASSERT_FALSE(bounds.isEmpty());
    EXPECT_NEAR(bounds.getMin()[0], -0.5f, 1e-6f);
    EXPECT_NEAR(bounds.getMax()[1], 0.5f, 1e-6f);

    SoRayPickAction pick(SbViewportRegion(100, 100));
    // Straight down at (0.1, 0.2), inside both shapes' x and y range, so the ray meets the cube's
    // top at z = 0.5 or the square at z = 0.
    pick.setRay(SbVec3f(0.1f, 0.2f, 5.0f), SbVec3f(0.0f, 0.0f, -1.0f));
    pick.apply(root);
    const SoPickedPoint *hit = pick.getPickedPoint();
    ASSERT_NE(hit, nullptr);
    // In both scenes the shape is the separator's last child (the strip follows its coordinates),
    // so the picked path must end there.
    EXPECT_EQ(hit->getPath()->getTail(), root->getChild(root->getNumChildren() - 1));

    EXPECT_EQ(triangleCount(root), c.triangles);
    root->unref();
  }
}

class InvisibleShapesGL : public lvtest::GLTest {};

// The plain shapes draw in this scene, so an empty image means the
// invisible ones were skipped, not missed by the camera.
TEST_F(InvisibleShapesGL, GLRenderDrawsNoPixel)
{
  for (const InvisibleCase &c : kCases) {
    SCOPED_TRACE(c.name);
    // The plain shape is drawn first as a control: it must mark pixels and depth, so an empty
    // result for the invisible one comes from the shape and not from the view.
    for (bool invisible : {false, true}) {
      lvtest::Scene scene(lvtest::CameraKind::Orthographic);
      scene.add(new SoLightModel)->model = SoLightModel::BASE_COLOR;
      scene.add(new SoBaseColor)->rgb = SbColor(1, 0, 0);
      scene.add(invisible ? c.invisible() : c.visible());
      gl->render(scene.root());
      const int changed = changedPixels(gl->readColor());
      const std::vector<float> depth = gl->readDepth();
      // Depth below 1, the cleared far value, means some fragment wrote depth.
      const bool depthWritten =
          std::any_of(depth.begin(), depth.end(), [](float d) { return d < 1.0f; });
      if (invisible) {
        EXPECT_EQ(changed, 0);
        EXPECT_FALSE(depthWritten);
      } else {
        EXPECT_GT(changed, 100);
        EXPECT_TRUE(depthWritten);
      }
    }
  }
}

TEST(LvRenderAction, IsATypeOfTheGLRenderActionWithoutFactory)
{
  lvtest::initLibrary();
  // The lookup by name only succeeds once initLibrary has registered the type.
  const SoType type = SoType::fromName("SoLvRenderAction");
  ASSERT_FALSE(type.isBad());
  EXPECT_EQ(type, SoLvRenderAction::getClassTypeId());
  EXPECT_TRUE(type.isDerivedFrom(SoGLRenderAction::getClassTypeId()));
  EXPECT_FALSE(type.canCreateInstance());
}

class LvRenderActionGL : public lvtest::GLTest {};

// Node classes registered after the action (the library's shapes, the
// test harness's probe) are traversed with the GL render action's methods.
TEST_F(LvRenderActionGL, RendersLikeTheGLRenderAction)
{
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  scene.add(new SoLightModel)->model = SoLightModel::BASE_COLOR;
  scene.add(new SoBaseColor)->rgb = SbColor(0, 0, 1);
  scene.add(cubeScene(new SoCube));
  SoSeparator *moved = scene.add(new SoSeparator);
  moved->addChild(new SoLvLineStyle);
  moved->addChild(cubeScene(new SoLvCube));
  lvtest::Probe *probe = scene.add(new lvtest::Probe);

  gl->render(scene.root());
  const std::vector<uint8_t> expected = gl->readColor();
  EXPECT_GT(changedPixels(expected), 100);
  ASSERT_EQ(probe->visits, 1);

  // Clears to white with depth testing before the second pass, so it starts from the same
  // background that changedPixels measures against.
  gl->makeCurrent();
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  SoLvRenderAction action(SbViewportRegion(kSize, kSize));
  // Gives the action its own GL cache context id.
  action.setCacheContext(SoGLCacheContextElement::getUniqueCacheContext());
  EXPECT_EQ(action.getTypeId(), SoLvRenderAction::getClassTypeId());
  action.apply(scene.root());
  glFinish();
  // Both images must match byte for byte.
  EXPECT_EQ(gl->readColor(), expected);
  // A second visit shows the library action also traversed the probe registered after it.
  EXPECT_EQ(probe->visits, 2);
}
