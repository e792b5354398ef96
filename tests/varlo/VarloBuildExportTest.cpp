// Line export in each build: the torus with its silhouettes, as the user
// sees it in either pipeline, reaches the PDF and the text file at once. The oracle is the model's
// footprint on screen and the strokes drawn there.

#include "VarloTestSupport.h"

#include "support/PdfTools.h"
#include "support/SteganographyDecoders.h"

#include <Lumivar/lines/SoLineOutput.h>

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/nodes/SoCamera.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace varlotest;

namespace {

// Page inches of the export to window pixels. The drawing's larger extent
// is scaled to drawingSize inches; its window extent is the footprint's,
// whose outline the silhouettes trace.
struct PageToWindow {
  double minX = 0.0, minY = 0.0, inchesPerPixel = 1.0;

  explicit PageToWindow(const PixelSet &footprint)
  {
    int x0 = footprint.width, y0 = footprint.height, x1 = -1, y1 = -1;
    for (int y = 0; y < footprint.height; ++y)
      for (int x = 0; x < footprint.width; ++x)
        if (footprint.at(x, y)) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    minX = x0;
    minY = y0;
    inchesPerPixel = SoLineOutput::drawingSize / std::max(x1 + 1 - x0, y1 + 1 - y0);
  }
  double x(double inches) const
  {
    return (inches - SoLineOutput::pageMargin) / inchesPerPixel + minX;
  }
  double y(double inches) const
  {
    return (inches - SoLineOutput::pageMargin) / inchesPerPixel + minY;
  }
};

// The pixels the polylines pass through, sampled every half pixel.
PixelSet tracePolylines(const StegoPolylines &polylines, const PageToWindow &map, int width,
                    int height)
{
  PixelSet mask(width, height);
  for (const StegoPolyline &line : polylines)
    for (size_t k = 1; k < line.size(); ++k) {
      const double ax = map.x(line[k - 1].x), ay = map.y(line[k - 1].y);
      const double bx = map.x(line[k].x), by = map.y(line[k].y);
      const int steps = 1 + int(2.0 * std::hypot(bx - ax, by - ay));
      for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        mask.set(int(std::floor(ax + t * (bx - ax))), int(std::floor(ay + t * (by - ay))));
      }
    }
  return mask;
}

// The ink of the rendered first page, in window pixels.
PixelSet pdfInk(const std::string &pdf, const PageToWindow &map, int width, int height)
{
  PixelSet mask(width, height);
  const int dpi = int(std::lround(1.0 / map.inchesPerPixel));
  const lvtest::Image page = lvtest::renderPdf(pdf, dpi);
  EXPECT_TRUE(page.valid());
  for (int row = 0; row < page.height; ++row)
    for (int column = 0; column < page.width; ++column)
      if (page.at(column, row) < 128)
        mask.set(int(std::floor(map.x((column + 0.5) / dpi))),
                 int(std::floor(map.y((page.height - row - 0.5) / dpi))));
  return mask;
}

bool exists(const std::string &path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// What a line file may hold: the model's outline in the footprint of the
// shaded view, and the ink of the view that shows the strokes alone.
struct ScreenLines {
  PixelSet footprint;
  PixelSet outline;
  PixelSet nearModel;
  PixelSet nearScreen;
  PageToWindow map;

  ScreenLines(const PixelSet &model, const PixelSet &screen)
      : footprint(model), outline(model.outline()), nearModel(model.grown(3)),
        nearScreen(screen.grown(3)), map(model)
  {
  }
  // The lines of a text file lie on the screen's lines and trace the
  // model's outline.
  void expectText(const std::string &txt) const
  {
    const StegoPolylines lines = lvtest::readTextPolylines(lvtest::readFile(txt));
    ASSERT_GT(lines.size(), 0u);
    const PixelSet traced = tracePolylines(lines, map, footprint.width, footprint.height);
    EXPECT_GT(nearModel.covers(traced), 0.99);
    EXPECT_GT(nearScreen.covers(traced), 0.99);
    EXPECT_GT(traced.grown(3).covers(outline), 0.9);
  }
  // The ink of a PDF page: lines on the screen's lines along the outline,
  // not a blob.
  void expectPdf(const std::string &pdf) const
  {
    ASSERT_EQ(lvtest::qpdfCheck(pdf).exitCode, 0);
    const PixelSet ink = pdfInk(pdf, map, footprint.width, footprint.height);
    EXPECT_GT(nearModel.covers(ink), 0.99);
    EXPECT_GT(nearScreen.covers(ink), 0.97);
    EXPECT_GT(ink.grown(3).covers(outline), 0.9);
    EXPECT_GT(ink.count(), outline.count() / 2);
    EXPECT_LT(ink.count(), footprint.count() / 4);
  }
};

// Loads the torus and gives its footprint in the start view.
PixelSet torusFootprint()
{
  window();
  loadModel("models/torus.iv");
  renderFrame();
  return modelPixels(renderFrame());
}

} // namespace

// "Write Lines to PDF/TXT" with the silhouettes of the torus shown: both
// files hold them, on the model's outline as the screen shows them, and
// nothing else.
TEST(VarloBuildExport, SilhouettesOfTheTorusReachTheFiles)
{
  const PixelSet footprint = torusFootprint();
  ASSERT_GT(footprint.count(), 10000);

  checkBox("Visualization", "Silhouette Edges")->setChecked(true);
  settle(100);
  renderFrame();
  lvtest::TempDir dir;
  const std::string pdf = dir.file("torus.pdf"), txt = dir.file("torus.txt");
  answerFileDialogs({QString::fromStdString(pdf)});
  invoke("writeLinesToPDFFile");
  renderFrame();
  answerFileDialogs({QString::fromStdString(txt)});
  invoke("writeLinesToASCIIFile");
  renderFrame();

  // The strokes alone: "Z-Buffer" draws no colour.
  chooseVisualization("Z-Buffer");
  settle(100);
  const PixelSet screen = inkPixels(renderFrame());
  ASSERT_GT(screen.count(), 3000);

  const ScreenLines oracle(footprint, screen);
  oracle.expectText(txt);
  oracle.expectPdf(pdf);
  // The PDF draws the text file's points.
  const StegoPolylines lines = lvtest::readTextPolylines(lvtest::readFile(txt));
  const StegoPolylines drawn =
      lvtest::polylinesOf(lvtest::readPdfStrokes(lvtest::qpdfExpand(pdf)));
  ASSERT_EQ(drawn.size(), lines.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    ASSERT_EQ(drawn[i].size(), lines[i].size()) << i;
    for (size_t k = 0; k < drawn[i].size(); ++k) {
      EXPECT_NEAR(drawn[i][k].x, lines[i][k].x, 1e-3);
      EXPECT_NEAR(drawn[i][k].y, lines[i][k].y, 1e-3);
    }
  }
}

// Every line export item, with "Line Styles" on and off: the file is there
// right after the action, without waiting for a redraw, and holds the lines
// that the pipeline shown draws; a PDF and a text file asked for in a row
// both arrive.
TEST(VarloBuildExport, EveryExportItemWritesAtOnceInEitherPipeline)
{
  const PixelSet footprint = torusFootprint();
  ASSERT_GT(footprint.count(), 10000);
  checkBox("Visualization", "Silhouette Edges")->setChecked(true);
  chooseVisualization("Z-Buffer");

  lvtest::TempDir dir;
  QImage image(8, 2, QImage::Format_Grayscale8);
  image.fill(255);
  const QString pgm = QString::fromStdString(dir.file("code.pgm"));
  ASSERT_TRUE(image.save(pgm, "PGM"));
  const struct {
    const char *item;
    bool fromImage;
  } codes[] = {
      {"Write String Line Width Steganography PDF File ...", false},
      {"Write String Line Ratio Steganography PDF File ...", false},
      {"Write String Angled Lines Steganography PDF File ...", false},
      {"Write String Line Length Steganography PDF File ...", false},
      {"Write String Line Color Steganography PDF File ...", false},
      {"Write Image Line Width Steganography PDF File ...", true},
      {"Write Image Line Ratio Steganography PDF File ...", true},
  };

  for (bool lineStyles : {true, false}) {
    const std::string pipeline = lineStyles ? "textured" : "coloured";
    SCOPED_TRACE(pipeline);
    checkBox("Line Style and Texture Settings", "Line Styles")->setChecked(lineStyles);
    settle(100);
    const Frame frame = renderFrame();
    keepPicture(frame, "export-screen-" + pipeline);
    const PixelSet screen = inkPixels(frame);
    ASSERT_GT(screen.count(), 3000);
    const ScreenLines oracle(footprint, screen);

    const std::string pdf = dir.file(pipeline + ".pdf"), txt = dir.file(pipeline + ".txt");
    answerFileDialogs({QString::fromStdString(pdf), QString::fromStdString(txt)});
    menuItem(inspect().fileMenu(), "Write Lines to &PDF File ...")->trigger();
    menuItem(inspect().fileMenu(), "Write Lines to &TXT File ...")->trigger();
    ASSERT_TRUE(exists(pdf));
    ASSERT_TRUE(exists(txt));
    oracle.expectPdf(pdf);
    oracle.expectText(txt);

    for (const auto &code : codes) {
      SCOPED_TRACE(code.item);
      const std::string coded = dir.file(pipeline + "-" + std::to_string(&code - codes) + ".pdf");
      if (code.fromImage) {
        answerFileDialogs({QString::fromStdString(coded), pgm});
      } else {
        answerFileDialogs({QString::fromStdString(coded)});
        answerTextDialogs({QString("Varlo")});
      }
      {
        CaptureStdout quiet; // the image's pixels and the code are printed
        menuItem(inspect().steganographyMenu(), code.item)->trigger();
      }
      ASSERT_TRUE(exists(coded));
      oracle.expectPdf(coded);
    }
  }
}

// "Wireframe", the view tilted: "Write Lines to PDF" with "Line Styles" off
// writes the lines the screen shows, the visible mesh lines (which the
// display node draws itself) and the silhouettes, as the export with "Line
// Styles" on holds them; so it does with no edge kind chosen and with the
// back faces shown. Afterwards the view is drawn as before the export.
TEST(VarloBuildExport, WireframeHoldsTheMeshLinesInEitherPipeline)
{
  window();
  loadModel("models/torus.iv");
  inspect().viewer()->getCamera()->orientation = SbRotation(SbVec3f(1, 0, 0), 0.6f);
  inspect().viewer()->viewAll();
  chooseVisualization("Flat Shading");
  settle(100);
  const PixelSet footprint = modelPixels(renderFrame());
  ASSERT_GT(footprint.count(), 10000);
  const PageToWindow map(footprint);
  QAction *hideBackfaces = menuItem(inspect().appearanceMenu(), "&Hide Backfaces");
  chooseVisualization("Wireframe");

  struct Case {
    const char *name;
    bool silhouettes;
    bool hideBackfaces;
  } cases[] = {{"silhouettes", true, true},
               {"no edge kind", false, true},
               {"back faces shown", true, false}};
  lvtest::TempDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    checkBox("Visualization", "Silhouette Edges")->setChecked(c.silhouettes);
    if (hideBackfaces->isChecked() != c.hideBackfaces)
      hideBackfaces->trigger();
    PixelSet ink[2] = {PixelSet(0, 0), PixelSet(0, 0)};
    Frame screen;
    for (bool lineStyles : {true, false}) {
      checkBox("Line Style and Texture Settings", "Line Styles")->setChecked(lineStyles);
      settle(100);
      screen = renderFrame();
      const std::string pdf = dir.file(std::string(c.name) + (lineStyles ? "-on" : "-off") + ".pdf");
      answerFileDialogs({QString::fromStdString(pdf)});
      menuItem(inspect().fileMenu(), "Write Lines to &PDF File ...")->trigger();
      ASSERT_TRUE(exists(pdf));
      ASSERT_EQ(lvtest::qpdfCheck(pdf).exitCode, 0);
      ink[lineStyles] = pdfInk(pdf, map, footprint.width, footprint.height);
    }
    keepPicture(screen, std::string("wireframe-export-screen-") + c.name);
    const PixelSet &on = ink[1], &off = ink[0];
    ASSERT_GT(on.count(), footprint.count() / 10);
    // As much as with "Line Styles", and the same lines: not a blob.
    EXPECT_GT(off.count(), on.count() / 2);
    EXPECT_LT(off.count(), on.count() * 3 / 2);
    EXPECT_GT(on.grown(2).covers(off), 0.95);
    EXPECT_GT(off.grown(2).covers(on), 0.95);
    // On the lines of the screen, and on the model.
    const PixelSet shown = inkPixels(screen);
    EXPECT_GT(shown.count(), footprint.count() / 10);
    EXPECT_GT(shown.grown(3).covers(off), 0.97);
    EXPECT_GT(footprint.grown(3).covers(off), 0.99);
    // The display node draws the mesh lines again.
    EXPECT_EQ(renderFrame().countDifferences(screen), 0);
  }
}
