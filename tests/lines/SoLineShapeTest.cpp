// Stroke drawing as textured bands.

#include "support/CachingSeparator.h"
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/stroke/SoLineModifier.h>
#include <Lumivar/stroke/SoGSNormal.h>
#include <Lumivar/stroke/SoGSOrientation.h>
#include <Lumivar/stroke/SoGSTexParameter.h>
#include <Lumivar/stroke/SoGSThickness.h>

#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/bundles/SoMaterialBundle.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using lvtest::CameraKind;
using Floats = std::vector<float>;
using Vec2s = std::vector<SbVec2f>;

// World y of the centre of pixel row 64 (orthographic camera of height 2
// on 128 pixels): lines there fall on one row.
const float kRow = 0.5f / 64.0f;

int px(float x) { return int(64 + 64 * x); }

bool isRed(const SbColor &c) { return c[0] > 0.8f && c[1] < 0.2f && c[2] < 0.2f; }
bool isBlue(const SbColor &c) { return c[0] < 0.2f && c[1] < 0.2f && c[2] > 0.8f; }
bool isWhite(const SbColor &c) { return c[0] > 0.95f && c[1] > 0.95f && c[2] > 0.95f; }

// The stroke attributes a band needs; an empty optional list is attached
// without values, `skip` leaves one attribute out altogether.
struct Band {
  std::vector<SbVec3f> coords;
  std::vector<int32_t> indices;
  Vec2s orientations;
  Floats thicknesses;
  Floats parameters;
  enum Missing { NONE, ORIENTATION, THICKNESS, PARAMETER, NORMAL } skip = NONE;

  std::unique_ptr<SoStroke> make() const
  {
    auto stroke = lvtest::makeStroke(coords, indices);
    if (skip != ORIENTATION)
      lvtest::attach<SoGSOrientation>(*stroke, orientations);
    if (skip != THICKNESS)
      lvtest::attach<SoGSThickness>(*stroke, thicknesses);
    if (skip != PARAMETER)
      lvtest::attach<SoGSTexParameter>(*stroke, parameters);
    if (skip != NORMAL)
      lvtest::attach<SoGSNormal>(*stroke, std::vector<SbVec3f>{});
    return stroke;
  }
};

// A horizontal band 20 window pixels wide from x = -0.5 to 0.5.
Band straightBand()
{
  return {{{-0.5f, kRow, 0}, {0.5f, kRow, 0}},
          {0, 1, -1},
          {{1, 0}, {1, 0}, {-1, -1}},
          {20, 20, -1},
          {0.2f, 0.2f, -1}};
}

class LineShape : public lvtest::GLTest {
protected:
  void TearDown() override
  {
    SoLineShape::showLineStrips = 0;
    lvtest::GLTest::TearDown();
  }

  // Draws the stroke with a texture whose left half is red and right half
  // blue (DECAL: the texture colour as it is), or without texture.
  // With `drawer`, that node draws in place of an SoLineShape.
  void render(SoStroke *stroke, bool texture = true, SoNode *drawer = nullptr)
  {
    lvtest::Scene scene(CameraKind::Orthographic);
    if (texture) {
      unsigned char texels[8 * 3] = {};
      for (int i = 0; i < 8; ++i)
        texels[3 * i + (i < 4 ? 0 : 2)] = 255;
      SoTexture2 *image = scene.add(new SoTexture2);
      image->image.setValue(SbVec2s(8, 1), 3, texels);
      image->model = SoTexture2::DECAL;
    }
    scene.add(new lvtest::SetStroke)->setStroke(stroke);
    scene.add(drawer ? drawer : new SoLineShape);
    gl->render(scene.root());
  }
};

// The bands as they were drawn with every vertex projected through
// SoLineModifier: one strip per polyline, vertices A and B per stroke
// vertex, the texture restarting after a parameter of 1. Overall material,
// no normals.
void drawReferenceBands(void *, SoAction *action)
{
  if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
    return;
  SoState *state = action->getState();
  SoStroke *stroke = SoStrokeElement::get(state);
  SoGSOrientation *orientation = nullptr;
  SoGSThickness *thickness = nullptr;
  SoGSTexParameter *parameter = nullptr;
  stroke->getOrientationAttribute(orientation, state, false);
  stroke->getThicknessAttribute(thickness, state, false);
  stroke->getTexParameterAttribute(parameter, state, false);
  const SoMFInt32 &list = stroke->readList();
  const int m = list.getNum();
  const bool textured = parameter->values.getNum() > 0;
  const bool bands = thickness->values.getNum() > 0;
  const bool oriented = bands && orientation->values.getNum() > 0;
  const bool outline = oriented && SoLineShape::showLineStrips != 0;
  SoMaterialBundle materials(static_cast<SoGLRenderAction *>(action));
  materials.sendFirst();
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  if (textured && !outline)
    glEnable(GL_TEXTURE_2D);
  const GLenum mode = bands && !outline ? GL_TRIANGLE_STRIP : GL_LINE_STRIP;
  // One strip per polyline that has a vertex.
  bool open = false;
  for (int p = 0; p < m; ++p) {
    if (list[p] == -1) {
      if (open)
        glEnd();
      open = false;
      continue;
    }
    if (!open) {
      glBegin(mode);
      open = true;
    }
    const SbVec3f point = stroke->coords[list[p]];
    if (!bands) {
      glVertex3fv(point.getValue());
      continue;
    }
    const float t = thickness->values[p];
    SbVec3f a, b;
    if (oriented) {
      SbVec2f n = SoLineModifier::rotate90(state, orientation->values[p]);
      const float length = n.length();
      n = length > 0 ? n / length : SbVec2f(0, 0);
      a = SoLineModifier::backProjectPixelOffset(state, t * n[0], t * n[1], point);
      b = SoLineModifier::backProjectPixelOffset(state, -t * n[0], -t * n[1], point);
    } else {
      a = SoLineModifier::backProjectPixelOffset(state, 0, -t, point);
      b = SoLineModifier::backProjectPixelOffset(state, 0, t, point);
    }
    const float s = textured ? parameter->values[p] : 0;
    const bool wrap = textured && s == 1 && p + 1 < m && parameter->values[p + 1] != -1;
    for (int pass = 0; pass < (wrap ? 2 : 1); ++pass) {
      if (textured)
        glTexCoord2f(pass ? 0 : s, 0);
      glVertex3fv(a.getValue());
      if (textured)
        glTexCoord2f(pass ? 0 : s, 1);
      glVertex3fv(b.getValue());
    }
  }
  if (open)
    glEnd();
  glPopAttrib();
}

// A band covers thickness / 2 window pixels on each side of the line, in
// the texture's colour at the vertices' parameter; nothing beyond.
TEST_F(LineShape, TexturedBandCoversItsWidth)
{
  Band oriented = straightBand();
  Band vertical = straightBand();
  vertical.orientations.clear();
  for (const Band &band : {oriented, vertical}) {
    const bool isOriented = !band.orientations.empty();
    auto stroke = band.make();
    render(stroke.get());
    for (int dy : {-9, -5, 0, 5, 9})
      EXPECT_TRUE(isRed(gl->pixel(64, 64 + dy))) << "oriented " << isOriented << " dy " << dy;
    for (int dy : {-12, 12})
      EXPECT_TRUE(isWhite(gl->pixel(64, 64 + dy))) << "oriented " << isOriented << " dy " << dy;
    EXPECT_TRUE(isWhite(gl->pixel(px(-0.6f), 64)));
    EXPECT_TRUE(isWhite(gl->pixel(px(0.6f), 64)));
  }
}

// The band is drawn only from all four attributes with values covering the
// list; what the parameterization leaves without a texture (no parameters)
// draws nothing, and so do attributes shorter than the list.
TEST_F(LineShape, IncompleteAttributesDrawNothing)
{
  std::vector<Band> bands;
  for (Band::Missing missing : {Band::ORIENTATION, Band::THICKNESS, Band::PARAMETER,
                                Band::NORMAL}) {
    bands.push_back(straightBand());
    bands.back().skip = missing;
  }
  bands.push_back(straightBand());
  bands.back().thicknesses = {20};
  bands.push_back(straightBand());
  bands.back().parameters = {0.2f, 0.2f};
  for (size_t i = 0; i < bands.size(); ++i) {
    auto stroke = bands[i].make();
    render(stroke.get());
    EXPECT_TRUE(isWhite(gl->pixel(64, 64))) << "case " << i;
    EXPECT_TRUE(isWhite(gl->pixel(64, 69))) << "case " << i;
  }
}

// The texture coordinate along the band is the vertex's parameter; a
// parameter of 1 inside a polyline restarts the texture at 0 for the next
// segment.
TEST_F(LineShape, TextureRestartsAfterParameterOne)
{
  Band band{{{-0.75f, kRow, 0}, {0, kRow, 0}, {0.75f, kRow, 0}},
            {0, 1, 2, -1},
            {{1, 0}, {1, 0}, {1, 0}, {-1, -1}},
            {20, 20, 20, -1},
            {0, 1, 0.5f, -1}};
  auto stroke = band.make();
  render(stroke.get());
  EXPECT_TRUE(isRed(gl->pixel(px(-0.6f), 64)));   // parameter 0.2
  EXPECT_TRUE(isBlue(gl->pixel(px(-0.1f), 64)));  // 0.87
  // Without the restart the second segment would run from 1 down to 0.5
  // and be blue here.
  EXPECT_TRUE(isRed(gl->pixel(px(0.2f), 64)));  // 0.13
  EXPECT_TRUE(isRed(gl->pixel(px(0.6f), 64)));  // 0.4
}

// Without thickness values the stroke is drawn as plain line strips; with
// showLineStrips the oriented band is drawn as its untextured outline
// A0 B0 A1 B1, whose diagonal crosses the band's centre.
TEST_F(LineShape, PlainLinesAndStripOutline)
{
  Band plain = straightBand();
  plain.thicknesses.clear();
  auto plainStroke = plain.make();
  render(plainStroke.get());
  EXPECT_FALSE(isWhite(gl->pixel(64, 64)));
  EXPECT_TRUE(isWhite(gl->pixel(64, 67)));

  SoLineShape::showLineStrips = 1;
  auto outlined = straightBand().make();
  render(outlined.get());
  int inked = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const SbColor c = gl->pixel(64 + dx, 64 + dy);
      if (!isWhite(c)) {
        ++inked;
        EXPECT_FALSE(isRed(c)) << "the outline is not textured";
      }
    }
  EXPECT_GT(inked, 0) << "the diagonal A0 -> B1 crosses the centre";
  EXPECT_TRUE(isWhite(gl->pixel(64, 70)));  // inside the band, off the outline
}

// A list whose last polyline has no separator still ends its strip: the
// band is drawn and GL is left outside glBegin / glEnd.
TEST_F(LineShape, ListWithoutFinalSeparator)
{
  Band band{{{-0.75f, kRow, 0}, {0, kRow, 0}, {0.75f, kRow, 0}},
            {0, 1, 2},
            {{1, 0}, {1, 0}, {1, 0}},
            {20, 20, 20},
            {0.2f, 0.2f, 0.2f}};
  Band plain = band;
  plain.thicknesses.clear();
  for (const Band &b : {band, plain}) {
    auto stroke = b.make();
    render(stroke.get());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_FALSE(isWhite(gl->pixel(px(0.5f), 64)));
  }
}

// Many short polylines, with empty ones (two separators in a row, as the
// filters leave them) among them now and then: every polyline is drawn,
// and only where it lies. An empty glBegin/glEnd pair made the software GL
// lose runs of the strips drawn after it.
TEST_F(LineShape, EmptyPolylinesLoseNoStrips)
{
  const int size = 512, cells = 64, cell = size / cells;
  lvtest::GLContext big(size, size);
  ASSERT_TRUE(big.valid());
  struct Case {
    const char *name;
    int emptyEvery; // an empty polyline after every n-th one; 0: none
  } cases[] = {{"no empty polylines", 0}, {"empty every 20", 20}, {"empty every 50", 50},
               {"empty every 100", 100}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Band band;
    auto separator = [&] {
      band.indices.push_back(-1);
      band.orientations.emplace_back(-1, -1);
      band.thicknesses.push_back(-1);
      band.parameters.push_back(-1);
    };
    // One horizontal segment of 2.5 window pixels in the middle of each
    // cell of 8 x 8 pixels, 2 pixels wide.
    for (int k = 0; k < cells * cells; ++k) {
      const float x = -1.0f + (float(k % cells) + 0.5f) * 2.0f / cells;
      const float y = -1.0f + (float(k / cells) + 0.5f) * 2.0f / cells;
      for (float dx : {-0.005f, 0.005f}) {
        band.indices.push_back(int32_t(band.coords.size()));
        band.coords.emplace_back(x + dx, y, 0.0f);
        band.orientations.emplace_back(1, 0);
        band.thicknesses.push_back(2.0f);
        band.parameters.push_back(0.1f);
      }
      separator();
      if (c.emptyEvery > 0 && k % c.emptyEvery == 0)
        separator();
    }
    auto stroke = band.make();
    lvtest::Scene scene(CameraKind::Orthographic);
    scene.add(new lvtest::SetStroke)->setStroke(stroke.get());
    scene.add(new SoLineShape);
    big.render(scene.root());
    const std::vector<uint8_t> rgb = big.readColor();
    int missing = 0, inked = 0, offCentre = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const bool ink = rgb[size_t(y * size + x) * 3] < 250;
        inked += ink;
        // A band reaches a pixel and a half from its cell's centre.
        const int dx = x % cell - cell / 2, dy = y % cell - cell / 2;
        offCentre += ink && (dx < -3 || dx > 2 || dy < -2 || dy > 1);
      }
    for (int k = 0; k < cells * cells; ++k) {
      bool ink = false;
      for (int y = k / cells * cell; y < (k / cells + 1) * cell; ++y)
        for (int x = k % cells * cell; x < (k % cells + 1) * cell; ++x)
          ink |= rgb[size_t(y * size + x) * 3] < 250;
      missing += !ink;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(offCentre, 0);
    EXPECT_LE(inked, cells * cells * 6);
  }
}

// Console lines: the oriented bands report parameters outside [0, 1], the
// vertical bands every parameter they send.
TEST_F(LineShape, ParameterConsoleLines)
{
  Band oriented = straightBand();
  oriented.parameters = {1.5f, 0.5f, -1};
  Band vertical = straightBand();
  vertical.orientations.clear();
  struct Case {
    const Band &band;
    const char *expected;
  } cases[] = {
      {oriented, "SoLineShape: wrong glTexCoord2f(0)(1.500) "},
      {vertical, "SoLineShape: glTexCoord2f(0)(0.200) SoLineShape: glTexCoord2f(1)(0.200) "},
  };
  for (const Case &c : cases) {
    auto stroke = c.band.make();
    fflush(stdout);
    testing::internal::CaptureStdout();
    render(stroke.get());
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
  }
}

// Under a caching separator the band follows the stroke, which changes
// without any field changing.
TEST_F(LineShape, CachingSeparatorDrawsTheCurrentStroke)
{
  auto stroke = straightBand().make();
  SoGSThickness *thickness = nullptr;
  stroke->getThicknessAttribute(thickness, nullptr, false);
  lvtest::Scene scene(CameraKind::Orthographic);
  SoSeparator *cached = lvtest::addCachingSeparator(scene, stroke.get());
  cached->addChild(new SoLineShape);
  gl->render(scene.root());
  gl->render(scene.root());
  EXPECT_FALSE(isWhite(gl->pixel(64, 69)));
  thickness->values.set1Value(0, 2.0f);
  thickness->values.set1Value(1, 2.0f);
  gl->render(scene.root());
  EXPECT_TRUE(isWhite(gl->pixel(64, 69)));
}

// The bands are drawn as they were with every vertex projected on its own:
// the same pixels, for thickness changing along the stroke, turning
// orientations, texture restarts, single-vertex and empty polylines, a list
// without its final separator, vertical bands, plain lines and the strip
// outline, with and without texture.
TEST_F(LineShape, PicturesEqualVertexByVertexProjection)
{
  std::vector<SbVec3f> coords;
  std::vector<int32_t> indices;
  Vec2s orientations;
  Floats thicknesses, parameters;
  auto separator = [&] {
    indices.push_back(-1);
    orientations.emplace_back(-1, -1);
    thicknesses.push_back(-1);
    parameters.push_back(-1);
  };
  // A wave whose thickness grows from 1 to 30 and whose texture restarts
  // twice, then polylines of 1, 0 and 3 vertices, the last without its
  // separator.
  for (int i = 0; i < 40; ++i) {
    const float x = -0.8f + 0.04f * float(i);
    coords.emplace_back(x, 0.4f * std::sin(6 * x), 0.1f * x);
    indices.push_back(i);
    orientations.emplace_back(std::cos(6 * x), -std::sin(3 * x));
    thicknesses.push_back(1.0f + 29.0f * float(i) / 39.0f);
    parameters.push_back(i % 15 == 14 ? 1.0f : float(i % 15) / 15.0f);
  }
  separator();
  for (int i : {40, -1, -1, 41, 42, 43}) {
    if (i == -1) {
      separator();
      continue;
    }
    coords.emplace_back(-0.6f + 0.3f * float(i - 40), -0.6f - 0.05f * float(i % 2), 0);
    indices.push_back(i);
    orientations.emplace_back(0, 1);
    thicknesses.push_back(i == 40 ? 12.0f : 6.0f + 3.0f * float(i - 40));
    parameters.push_back(0.3f * float(i - 40));
  }
  Band oriented{coords, indices, orientations, thicknesses, parameters};
  Band vertical = oriented;
  vertical.orientations.clear();
  Band plain = oriented;
  plain.thicknesses.clear();
  Band untextured = oriented;
  untextured.parameters.clear();
  struct Case {
    const char *name;
    const Band &band;
    bool outline;
  } cases[] = {
      {"oriented bands", oriented, false}, {"vertical bands", vertical, false},
      {"plain lines", plain, false},       {"untextured bands", untextured, false},
      {"strip outline", oriented, true},
  };
  for (const Case &c : cases) {
    for (bool texture : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (texture ? ", texture" : ", no texture"));
      SoLineShape::showLineStrips = c.outline;
      auto stroke = c.band.make();
      fflush(stdout);
      testing::internal::CaptureStdout();  // the vertical bands' lines
      render(stroke.get(), texture);
      const std::vector<uint8_t> actual = gl->readColor();
      SoCallback *reference = new SoCallback;
      reference->setCallback(&drawReferenceBands);
      render(stroke.get(), texture, reference);
      const std::vector<uint8_t> expected = gl->readColor();
      fflush(stdout);
      testing::internal::GetCapturedStdout();
      int differing = 0, inked = 0;
      for (size_t i = 0; i < expected.size(); i += 3) {
        differing += actual[i] != expected[i] || actual[i + 1] != expected[i + 1] ||
                     actual[i + 2] != expected[i + 2];
        inked += expected[i] < 250 || expected[i + 1] < 250 || expected[i + 2] < 250;
      }
      EXPECT_EQ(differing, 0);
      EXPECT_GT(inked, 100);
      EXPECT_LT(inked, kSize * kSize / 2);
    }
  }
}

} // namespace
