// Per-vertex illumination, cartoon bands and the alpha-tested screen shape.

#include "support/GLFixture.h"

#include <Lumivar/effects/Illumination.h>
#include <Lumivar/effects/SoAlphaScreenShape.h>
#include <Lumivar/effects/SoCartoonShader.h>
#include <Lumivar/effects/SoGenerateIlluminatedGeometry.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

using lmv::IlluminationLights;

// The expected values fit this rule: the sum over directional lights of -d·n, plus, over point
// lights, (q - p)·n with the unnormalised offset. Results below 0 read as 0 and above 1 as 1. For
// example the 60 degree direction (0, -√3/2, -0.5) against n = (0, 0, 1) gives 0.5, and a point
// light 5 above gives 5, which reads as 1.
TEST(Illumination, FormulaCases)
{
  struct Case {
    const char *what;
    // The first brace list holds directional light directions and the second point light
    // locations, as the case names show.
    IlluminationLights lights;
    SbVec3f point, normal;
    float expected;
  };
  // In the two-light case the directional (0, 0, -0.5) adds 0.5 and the point light at (1, 0,
  // 0.25) over the point (1, 0, 0) adds 0.25, which gives 0.75.
  const Case cases[] = {
      {"directional along the normal", {{SbVec3f(0, 0, -1)}, {}}, {0, 0, 0}, {0, 0, 1}, 1.0f},
      {"directional from behind", {{SbVec3f(0, 0, 1)}, {}}, {0, 0, 0}, {0, 0, 1}, 0.0f},
      {"directional at 60 degrees", {{SbVec3f(0, -std::sqrt(3.0f) / 2, -0.5f)}, {}}, {0, 0, 0}, {0, 0, 1}, 0.5f},
      {"point light 0.25 above", {{}, {SbVec3f(0, 0, 0.25f)}}, {0, 0, 0}, {0, 0, 1}, 0.25f},
      {"point light 0.75 above", {{}, {SbVec3f(0, 0, 0.75f)}}, {0, 0, 0}, {0, 0, 1}, 0.75f},
      {"point light far above clamps", {{}, {SbVec3f(0, 0, 5)}}, {0, 0, 0}, {0, 0, 1}, 1.0f},
      {"point light below", {{}, {SbVec3f(0, 0, -1)}}, {0, 0, 0}, {0, 0, 1}, 0.0f},
      {"two lights add", {{SbVec3f(0, 0, -0.5f)}, {SbVec3f(1, 0, 0.25f)}}, {1, 0, 0}, {0, 0, 1}, 0.75f},
      {"no lights", {{}, {}}, {0, 0, 0}, {0, 0, 1}, 0.0f},
  };
  for (const Case &c : cases)
    EXPECT_NEAR(lmv::computeIllumination(c.lights, c.point, c.normal), c.expected, 1e-6f) << c.what;
}

// illuminateIndexed returns one value per coordIndex entry that is not -1. Any other index outside
// the coordinate or normal array still takes a slot with value 0, so each value stays at its
// vertex's place. The normal comes from normalIndex at the same place, or, when normalIndex is
// just {-1}, from the normal numbered by that place.
TEST(Illumination, IndexedListsStayAlignedWithTheirPositions)
{
  // The light sits 0.5 above the origin. A vertex in the plane z = 0 with normal +z gets 0.5, and
  // one with normal -z gets -0.5, which reads as 0.
  const IlluminationLights lights{{}, {SbVec3f(0, 0, 0.5f)}};
  const SbVec3f coords[] = {{0, 0, 0}, {1, 0, 0}};
  const SbVec3f normals[] = {{0, 0, 1}, {0, 0, -1}};
  struct Case {
    const char *what;
    std::vector<int32_t> coordIndex, normalIndex;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"by normal index", {0, 1, -1, 1}, {0, 0, -1, 1}, {0.5f, 0.5f, 0.0f}},
      {"normals by position", {0, 1, -1}, {-1}, {0.5f, 0.0f}},
      {"coordinate past the end", {0, 7, 1, -1}, {0, 0, 0, -1}, {0.5f, 0.0f, 0.5f}},
      {"negative coordinate", {0, -5, -1}, {0, 0, -1}, {0.5f, 0.0f}},
      {"normal index past the end", {0, 1, -1}, {0, 9, -1}, {0.5f, 0.0f}},
      {"position past the normals", {0, 0, 0}, {-1}, {0.5f, 0.0f, 0.0f}},
  };
  // The sizes passed are two coordinates and two normals, so indices 2 and up are out of range.
  // Values are compared exactly, which 0.5 and 0 allow.
  for (const Case &c : cases) {
    const std::vector<float> values = lmv::illuminateIndexed(
        lights, coords, 2, normals, 2, c.coordIndex.data(), int(c.coordIndex.size()),
        c.normalIndex.data(), int(c.normalIndex.size()));
    EXPECT_EQ(values, c.expected) << c.what;
  }
}

namespace {

// A flat patch in the xy plane (normal +z) with a point light 0.5 above
// its centre and a camera that tests move.
struct PatchScene {
  SoSeparator *root = new SoSeparator;
  SoPerspectiveCamera *camera = new SoPerspectiveCamera;
  // Points at the third child of the read separator and is set by the constructor.
  SoGenerateIlluminatedGeometry *generator = nullptr;

  explicit PatchScene(bool withLight = true)
  {
    // The root is referenced here and released in the destructor, which frees the whole graph,
    // camera and generator included.
    root->ref();
    camera->position.setValue(0, 0, 5);
    root->addChild(camera);
    if (withLight) {
      auto *light = new SoPointLight;
      light->location.setValue(0, 0, 0.5f);
      root->addChild(light);
    }
    // Five points with the last at the centre. coordIndex entry 99 lies past them and so yields 0
    // in the fourth slot, while every normal index picks +z.
    const char text[] = "#Inventor V2.1 ascii\n"
                        "Separator {\n"
                        "  Coordinate3 { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0, 0 0 0 ] }\n"
                        "  Normal { vector [ 0 0 1 ] }\n"
                        "  SoGenerateIlluminatedGeometry { coordIndex [ 0, 1, 2, 99, 4, -1 ]\n"
                        "                                  normalIndex [ 0, 0, 0, 0, 0, -1 ] }\n"
                        "}\n";
    SoInput in;
    in.setBuffer(text, sizeof(text) - 1);
    SoSeparator *patch = SoDB::readAll(&in);
    root->addChild(patch);
    // getChild(2) relies on the read separator holding Coordinate3, Normal and the generator in
    // that order.
    generator = static_cast<SoGenerateIlluminatedGeometry *>(patch->getChild(2));
  }
  ~PatchScene() { root->unref(); }

  // Copies the generator's field into a vector holding what the last render published.
  std::vector<float> values() const
  {
    const SoMFFloat &v = generator->illuminationValues;
    return std::vector<float>(v.getValues(0), v.getValues(0) + v.getNum());
  }
};

} // namespace

class IlluminationGL : public lvtest::GLTest {};

// The values come from world positions. After the camera is moved and turned, the second render
// must publish the same five values.
TEST_F(IlluminationGL, PointLightAbovePatchGivesTheFormulaWhereverTheCameraIs)
{
  PatchScene scene;
  gl->render(scene.root);
  // (q - p) . n = 0.5 at every vertex; the index past the end gives 0.
  const std::vector<float> expected = {0.5f, 0.5f, 0.5f, 0.0f, 0.5f};
  std::vector<float> values = scene.values();
  ASSERT_EQ(values.size(), expected.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_NEAR(values[i], expected[i], 1e-5f) << i;

  scene.camera->position.setValue(3, -2, 4);
  // pointAt with +z as up turns the camera back onto the patch from the new place.
  scene.camera->pointAt(SbVec3f(0, 0, 0), SbVec3f(0, 0, 1));
  gl->render(scene.root);
  values = scene.values();
  ASSERT_EQ(values.size(), expected.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_NEAR(values[i], expected[i], 1e-5f) << i;
}

// Each render prints the message once, so two renders give it twice, and illuminationValues stays
// empty.
TEST_F(IlluminationGL, WithoutLightsSaysSoAndPublishesNothing)
{
  PatchScene scene(false);
  testing::internal::CaptureStdout();
  gl->render(scene.root);
  gl->render(scene.root);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "NO LIGHTS DEFINED!\nNO LIGHTS DEFINED!\n");
  EXPECT_EQ(scene.generator->illuminationValues.getNum(), 0);
}

namespace {

// A unit sphere as separate triangles (coordinate k is the k-th vertex of
// the index list), with outward normals.
void addSphere(SoSeparator *parent, int rings, int sectors, std::vector<int32_t> &index)
{
  std::vector<SbVec3f> points;
  // at(r, s) maps ring r and sector s onto the unit sphere, with theta measured from the +z pole
  // and phi around z. r = rings is the -z pole.
  auto at = [&](int r, int s) {
    const double theta = M_PI * r / rings, phi = 2 * M_PI * s / sectors;
    return SbVec3f(float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)),
                   float(std::cos(theta)));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sectors; ++s) {
      const SbVec3f a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      // Each cell gives two triangles, a b c and a c d, as six separate points, so no vertex is
      // shared and coordinate k is index entry k. With 24 rings and 48 sectors that makes 6912
      // points.
      for (const SbVec3f &p : {a, b, c, a, c, d})
        points.push_back(p);
    }
  for (std::size_t k = 0; k < points.size(); ++k) {
    index.push_back(int32_t(k));
    // A -1 closes every third entry, giving 6912 + 2304 = 9216 index entries for the test below.
    if (k % 3 == 2)
      index.push_back(-1);
  }
  auto *coords = new SoCoordinate3;
  coords->point.setValues(0, int(points.size()), points.data());
  parent->addChild(coords);
  auto *normals = new SoNormal;
  // On a unit sphere the outward normal equals the position, so the points are reused as normals,
  // one per coordinate.
  normals->vector.setValues(0, int(points.size()), points.data());
  parent->addChild(normals);
  auto *binding = new SoNormalBinding;
  // PER_VERTEX_INDEXED makes the face set read normalIndex, which the test fills with the
  // coordinate index.
  binding->value = SoNormalBinding::PER_VERTEX_INDEXED;
  parent->addChild(binding);
}

} // namespace

// A sphere lit from (-1, -1, -1) is drawn through the generator and the cartoon shader with a
// four-texel ramp. Every covered pixel must be one ramp colour exactly, and at least three must
// appear, so no blended colours show between bands.
TEST_F(IlluminationGL, CartoonShadingDrawsDiscreteToneBands)
{
  SoSeparator *root = new SoSeparator;
  root->ref();
  auto *camera = new SoOrthographicCamera;
  camera->height = 2.2f;
  root->addChild(camera);
  auto *light = new SoDirectionalLight;
  light->direction.setValue(-1, -1, -1);
  root->addChild(light);
  // Four tones: red, green, blue, yellow from dark to light.
  const unsigned char ramp[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  auto *texture = new SoTexture2;
  texture->image.setValue(SbVec2s(4, 1), 3, ramp);
  // REPLACE makes the drawn colour the texel itself, which is why exact ramp colours can be
  // expected.
  texture->model = SoTexture2::REPLACE;
  std::vector<int32_t> index;
  addSphere(root, 24, 48, index);
  auto *generator = new SoGenerateIlluminatedGeometry;
  generator->coordIndex.setValues(0, int(index.size()), index.data());
  generator->normalIndex.setValues(0, int(index.size()), index.data());
  root->addChild(generator);
  root->addChild(new SoCartoonShader);
  // After the shader: the texture takes the quality the style set.
  root->addChild(texture);
  auto *faces = new SoIndexedFaceSet;
  faces->coordIndex.setValues(0, int(index.size()), index.data());
  faces->normalIndex.setValues(0, int(index.size()), index.data());
  root->addChild(faces);

  // Black background: black pixels count as uncovered, which works because no ramp tone is black.
  gl->render(root, SbColor(0, 0, 0));
  const std::vector<uint8_t> pixels = gl->readColor();
  std::set<std::tuple<int, int, int>> tones;
  int covered = 0;
  for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
    const std::tuple<int, int, int> c{pixels[i], pixels[i + 1], pixels[i + 2]};
    if (c == std::tuple<int, int, int>{0, 0, 0})
      continue;
    ++covered;
    tones.insert(c);
  }
  // A sphere of radius 1 in a view 2.2 high covers about pi / 4.84, near 65 percent, of a square
  // frame, so more than half the pixels must be tinted.
  EXPECT_GT(covered, kSize * kSize / 2);
  EXPECT_GE(tones.size(), 3u);
  for (const auto &c : tones) {
    const int r = std::get<0>(c), g = std::get<1>(c), b = std::get<2>(c);
    const bool toneOfTheRamp = (r == 255 && g == 0 && b == 0) || (r == 0 && g == 255 && b == 0) ||
                               (r == 0 && g == 0 && b == 255) || (r == 255 && g == 255 && b == 0);
    EXPECT_TRUE(toneOfTheRamp) << r << " " << g << " " << b;
  }
  root->unref();
}

namespace {

// A square strip lit from the front (value 1) or from behind (value 0),
// drawn by the alpha shape over a black texture.
SoSeparator *alphaScene(float lightZ, bool terminated, SbColor lightColor)
{
  auto *root = new SoSeparator;
  auto *camera = new SoOrthographicCamera;
  // A view 4 high puts the square of side 2 in the middle half of the frame, so pixel (2, 2) shows
  // background.
  camera->height = 4;
  root->addChild(camera);
  // Direction (0, 0, -1) points into the +z normal and gives value 1. (0, 0, 1) lights from behind
  // and gives 0.
  auto *light = new SoDirectionalLight;
  light->direction.setValue(0, 0, lightZ);
  root->addChild(light);
  // Four opaque black RGBA texels.
  const unsigned char black[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  auto *texture = new SoTexture2;
  texture->image.setValue(SbVec2s(2, 2), 4, black);
  root->addChild(texture);
  auto *coords = new SoCoordinate3;
  // The points are in strip order, so two triangles cover the square from -1 to 1.
  const SbVec3f points[] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
  coords->point.setValues(0, 4, points);
  root->addChild(coords);
  auto *normals = new SoNormal;
  normals->vector.setValue(0, 0, 1);
  root->addChild(normals);
  auto *generator = new SoGenerateIlluminatedGeometry;
  const int32_t index[] = {0, 1, 2, 3, -1};
  const int32_t normal[] = {0, 0, 0, 0, -1};
  // Without the trailing -1 the lists end on the last vertex. The third case checks that the shape
  // still draws the strip.
  const int n = terminated ? 5 : 4;
  generator->coordIndex.setValues(0, n, index);
  generator->normalIndex.setValues(0, n, normal);
  root->addChild(generator);
  auto *shape = new SoAlphaScreenShape;
  shape->coordIndex.setValues(0, n, index);
  shape->coordIndex.setNum(n);
  shape->lightColor = lightColor;
  root->addChild(shape);
  return root;
}

} // namespace

// Lit, the centre shows lightColor. Unlit, it shows the black texture. In both cases the white
// background outside the square must stay.
TEST_F(IlluminationGL, AlphaShapeShowsTheTextureOnlyWhereItIsDark)
{
  struct Case {
    const char *what;
    float lightZ;
    bool terminated;
    SbColor expected;
  };
  const Case cases[] = {
      {"lit: the light colour", -1.0f, true, SbColor(0.2f, 0.6f, 1.0f)},
      {"dark: the texture", 1.0f, true, SbColor(0, 0, 0)},
      {"strip without -1 is closed", 1.0f, false, SbColor(0, 0, 0)},
  };
  for (const Case &c : cases) {
    SoSeparator *root = alphaScene(c.lightZ, c.terminated, SbColor(0.2f, 0.6f, 1.0f));
    root->ref();
    // Drains earlier GL errors so that the check after render sees only errors raised by this
    // frame.
    while (glGetError() != GL_NO_ERROR) {
    }
    gl->render(root, SbColor(1, 1, 1));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.what;
    const SbColor p = gl->pixel(kSize / 2, kSize / 2);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(p[k], c.expected[k], 0.02f) << c.what;
    // Outside the square the background stays.
    EXPECT_NEAR(gl->pixel(2, 2)[0], 1.0f, 0.02f) << c.what;
    root->unref();
  }
}

TEST(AlphaScreenShape, OnlyTheLightColourIsAField)
{
  lvtest::initLibrary();
  auto *shape = new SoAlphaScreenShape;
  shape->ref();
  SoFieldList fields;
  // coordIndex, set directly in alphaScene, is not among the node's fields; lightColor is the only
  // one.
  EXPECT_EQ(shape->getFields(fields), 1);
  EXPECT_EQ(fields[0], &shape->lightColor);
  shape->unref();
}
