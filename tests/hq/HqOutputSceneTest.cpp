// The HQ line display and writers behind the settings node, read from a
// scene file and rendered: what is drawn on screen, in the TGA image and on
// the PDF page lies on the same lines.

#include "HqLineSource.h"

#include <Lumivar/hq/SoLineOutputHQ.h>

#include <support/GLFixture.h>
#include <support/PdfTools.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Probe {
  int x, y;
  bool ink;
};

struct SceneCase {
  const char *what;
  std::string scene;
  std::vector<Probe> probes; // window pixels from the bottom left
};

// A polyline with a bend and a single vertex, from the line manager; the
// line settings give a full width of 6 pixels. One world unit is 100
// pixels: the line runs from (50, 100) to (150, 100) and up to (150, 150);
// the dot sits at (50, 150).
const char kBendScene[] = R"(#Inventor V2.1 ascii
Separator {
  OrthographicCamera { position 0 0 5 height 2 }
  SoLineManager {
    coordinates [ -0.5 0 0, 0.5 0 0, 0.5 0.5 0, -0.5 0.5 0 ]
    coordinateIndices [ 0 1 2 -1 3 -1 ]
  }
  SoLineSettingsHQ { lineWidth 6 maxWidth 6 }
  SoLineShapeHQ { }
  DEF Pdf SoLineOutputPdfHQ { }
  DEF Tga SoLineOutputTgaHQ { }
}
)";

// A cube (not drawn) with a line on its front face and one on its back
// face, and its half-edge model in the state. One world unit is 50 pixels:
// the front line runs from (70, 125) to (130, 125) through the middle of
// pixel row 125, the back line would run from (70, 75) to (130, 75) but
// the cube hides it.
const char kCubeScene[] = R"(#Inventor V2.1 ascii
Separator {
  OrthographicCamera { position 0 0 5 height 4 }
  DrawStyle { style INVISIBLE }
  SoGenerateWingedEdge {
    Coordinate3 { point [ -1 -1 -1, -1 -1 1, -1 1 -1, -1 1 1, 1 -1 -1, 1 -1 1, 1 1 -1, 1 1 1 ] }
    IndexedTriangleStripSet {
      coordIndex [ 0 1 2 3 -1 5 4 7 6 -1 1 0 5 4 -1 2 3 6 7 -1 0 2 4 6 -1 3 1 7 5 -1 ]
    }
  }
  DrawStyle { style FILLED }
  SoGenerateHeModelHQ { }
  SoLineManager {
    coordinates [ -0.6 0.51 1, 0.6 0.51 1, -0.6 -0.49 -1, 0.6 -0.49 -1 ]
    coordinateIndices [ 0 1 -1 2 3 -1 ]
  }
  SoLineSettingsHQ { lineWidth 6 maxWidth 6 }
  BaseColor { rgb 0 0 0 }
  SoLineShapeHQ { }
  DEF Pdf SoLineOutputPdfHQ { }
  DEF Tga SoLineOutputTgaHQ { }
}
)";

// Renders the scene with both writers armed; every probe must show ink on
// screen, in the TGA image and on the PDF page, or none in all three.
void checkScene(const SceneCase &c)
{
  hqtest::initHqTests();
  lvtest::GLContext gl(200, 200);
  if (!gl.valid())
    GTEST_SKIP() << "no GL context";
  SoInput in;
  in.setBuffer(c.scene.data(), c.scene.size());
  SoSeparator *root = SoDB::readAll(&in);
  ASSERT_NE(root, nullptr);
  root->ref();
  lvtest::TempDir dir;
  auto *pdf = static_cast<SoLineOutputHQ *>(SoNode::getByName("Pdf"));
  auto *tga = static_cast<SoLineOutputHQ *>(SoNode::getByName("Tga"));
  ASSERT_TRUE(pdf && tga);
  pdf->write(dir.file("a.pdf").c_str());
  tga->write(dir.file("a.tga").c_str());
  testing::internal::CaptureStdout();
  // The mesh generator builds its mesh in a delayed sensor.
  SoDB::getSensorManager()->processDelayQueue(FALSE);
  gl.render(root);
  testing::internal::GetCapturedStdout();

  const std::vector<Probe> &probes = c.probes;
  const std::string image = lvtest::readFile(dir.file("a.tga"));
  ASSERT_EQ(image.size(), 18u + 200 * 200);
  for (const Probe &p : probes) {
    const SbColor screen = gl.pixel(p.x, p.y);
    const unsigned char grey = static_cast<unsigned char>(image[18 + size_t(199 - p.y) * 200 + size_t(p.x)]);
    EXPECT_EQ(screen[0] < 0.5f, p.ink) << "screen " << p.x << ' ' << p.y;
    EXPECT_EQ(grey < 128, p.ink) << "image " << p.x << ' ' << p.y;
  }
  if (lvtest::haveTool("pdftoppm") && lvtest::haveTool("qpdf")) {
    EXPECT_EQ(lvtest::qpdfCheck(dir.file("a.pdf")).exitCode, 0);
    // A square window fills the sheet's width: 595 points for 200 pixels.
    const lvtest::Image page = lvtest::renderPdf(dir.file("a.pdf"), 72);
    ASSERT_TRUE(page.valid());
    const float s = 595.0f / 200;
    for (const Probe &p : probes) {
      const int x = int((p.x + 0.5f) * s), y = page.height - 1 - int((p.y + 0.5f) * s);
      EXPECT_EQ(page.at(x, y) < 128, p.ink) << "page " << p.x << ' ' << p.y;
    }
  }
  root->unref();
}

} // namespace

TEST(HqOutputScene, ScreenImageAndPageAgree)
{
  // The cube scene again with the shape's GL line strips (one pixel wide
  // on screen).
  std::string strips = kCubeScene;
  const std::string shape = "SoLineShapeHQ { }";
  strips.replace(strips.find(shape), shape.size(), "SoLineShapeHQ { glLines TRUE }");
  const std::vector<Probe> cubeProbes = {{100, 125, true}, {72, 125, true}, {128, 125, true},
                                         {100, 75, false}, {72, 75, false},  {128, 75, false},
                                         {100, 100, false}};
  const SceneCase cases[] = {
      {"bend and dot",
       kBendScene,
       {{100, 100, true}, {52, 100, true}, {150, 125, true}, {151, 151, true}, {50, 150, true},
        {100, 110, false}, {100, 150, false}, {140, 140, false}, {40, 100, false}}},
      {"line behind a cube", kCubeScene, cubeProbes},
      {"line strips behind a cube", strips, cubeProbes},
  };
  for (const SceneCase &c : cases) {
    SCOPED_TRACE(c.what);
    checkScene(c);
  }
}
