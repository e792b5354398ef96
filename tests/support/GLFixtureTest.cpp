#include "support/GLFixture.h"

#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

using lvtest::GLTest;

// A red square covering the left half of the window, drawn unlit in front of
// an orthographic camera: colour and depth must show exactly that.
TEST_F(GLTest, RendersKnownShapeIntoColourAndDepth)
{
  SoSeparator *root = new SoSeparator;
  root->ref();
  SoOrthographicCamera *camera = new SoOrthographicCamera;
  camera->position.setValue(0, 0, 5);
  camera->height = 2.0f;
  camera->nearDistance = 1.0f;
  camera->farDistance = 9.0f;
  root->addChild(camera);
  SoLightModel *model = new SoLightModel;
  model->model = SoLightModel::BASE_COLOR;
  root->addChild(model);
  SoBaseColor *colour = new SoBaseColor;
  colour->rgb.setValue(1, 0, 0);
  root->addChild(colour);
  SoTranslation *shift = new SoTranslation;
  shift->translation.setValue(-0.5f, 0, 0);
  root->addChild(shift);
  SoCube *cube = new SoCube;
  cube->width = 1.0f;
  cube->height = 2.0f;
  cube->depth = 0.2f;
  root->addChild(cube);

  gl->render(root);

  const SbColor left = gl->pixel(kSize / 4, kSize / 2);
  const SbColor right = gl->pixel(3 * kSize / 4, kSize / 2);
  EXPECT_NEAR(left[0], 1.0f, 0.01f);
  EXPECT_NEAR(left[1], 0.0f, 0.01f);
  EXPECT_NEAR(right[0], 1.0f, 0.01f);
  EXPECT_NEAR(right[1], 1.0f, 0.01f);

  // The front face lies at eye distance 4.9: (4.9 - 1) / 8 of the depth range.
  EXPECT_NEAR(gl->depth(kSize / 4, kSize / 2), 3.9f / 8.0f, 1e-3f);
  EXPECT_FLOAT_EQ(gl->depth(3 * kSize / 4, kSize / 2), 1.0f);

  const std::vector<float> depths = gl->readDepth();
  ASSERT_EQ(depths.size(), static_cast<size_t>(kSize * kSize));
  EXPECT_LT(depths[kSize / 2 * kSize + kSize / 4], 1.0f);
  root->unref();
}
