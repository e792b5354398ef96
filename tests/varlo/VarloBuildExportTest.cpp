// Line export in each build: the torus with its silhouettes, as the user
// sees it, reaches the PDF and the text file. The oracle is the model's
// footprint on screen and the strokes drawn there.

#include "VarloTestSupport.h"

#include "support/PdfTools.h"
#include "support/SteganographyDecoders.h"

#include <Lumivar/lines/SoLineOutput.h>

#include <QCheckBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace varlotest;

namespace {

// A set of window pixels (x right, y up from the lower-left corner).
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<char> on;

  Mask(int w, int h) : width(w), height(h), on(size_t(w) * size_t(h), 0) {}
  bool at(int x, int y) const
  {
    return x >= 0 && y >= 0 && x < width && y < height && on[size_t(y) * width + x];
  }
  void set(int x, int y)
  {
    if (x >= 0 && y >= 0 && x < width && y < height)
      on[size_t(y) * width + x] = 1;
  }
  int count() const { return int(std::count(on.begin(), on.end(), 1)); }
  // Every pixel within `r` pixels (along both axes) of a set one.
  Mask grown(int r) const
  {
    Mask out(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y))
          for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
              out.set(x + dx, y + dy);
    return out;
  }
  // The pixels that stay set when every unset one is grown by `r`.
  Mask shrunk(int r) const
  {
    Mask unset(width, height);
    for (size_t i = 0; i < on.size(); ++i)
      unset.on[i] = !on[i];
    Mask out = unset.grown(r);
    for (char &pixel : out.on)
      pixel = !pixel;
    return out;
  }
  // Set pixels with an unset neighbour: the outline of a region.
  Mask outline() const
  {
    Mask out(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y) && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1)))
          out.set(x, y);
    return out;
  }
  // Share of the set pixels of `other` that are set here.
  double covers(const Mask &other) const
  {
    int hit = 0;
    for (size_t i = 0; i < on.size(); ++i)
      hit += other.on[i] && on[i];
    return other.count() ? double(hit) / other.count() : 0.0;
  }
};

// The model's footprint: the pixels whose colour differs from the
// background (the corner pixel), closed over the highlights of the
// shading, which come close to the background's white.
Mask modelPixels(const Frame &frame)
{
  Mask mask(frame.width, frame.height);
  const unsigned char *background = frame.at(0, 0);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const unsigned char *p = frame.at(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - background[c]) > 24)
          mask.set(x, y);
    }
  return mask.grown(12).shrunk(12);
}

// Ink on the white background of a view that draws only the strokes.
Mask inkPixels(const Frame &frame)
{
  Mask mask(frame.width, frame.height);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const unsigned char *p = frame.at(x, y);
      if (p[0] < 200 || p[1] < 200 || p[2] < 200)
        mask.set(x, y);
    }
  return mask;
}

// Page inches of the export to window pixels. The drawing's larger extent
// is scaled to drawingSize inches; its window extent is the footprint's,
// whose outline the silhouettes trace.
struct PageToWindow {
  double minX = 0.0, minY = 0.0, inchesPerPixel = 1.0;

  explicit PageToWindow(const Mask &footprint)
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
Mask tracePolylines(const StegoPolylines &polylines, const PageToWindow &map, int width,
                    int height)
{
  Mask mask(width, height);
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
Mask pdfInk(const std::string &pdf, const PageToWindow &map, int width, int height)
{
  Mask mask(width, height);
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

} // namespace

// "Write Lines to PDF/TXT" with the silhouettes of the torus shown: both
// files hold them, on the model's outline as the screen shows them, and
// nothing else.
TEST(VarloBuildExport, SilhouettesOfTheTorusReachTheFiles)
{
  window();
  loadModel("models/torus.iv");
  renderFrame();
  const Mask footprint = modelPixels(renderFrame());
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
  const Mask screen = inkPixels(renderFrame());
  ASSERT_GT(screen.count(), 3000);

  const PageToWindow map(footprint);
  const int w = footprint.width, h = footprint.height;
  const Mask nearModel = footprint.grown(3), nearScreen = screen.grown(3);
  const Mask outline = footprint.outline();

  const StegoPolylines lines = lvtest::readTextPolylines(lvtest::readFile(txt));
  ASSERT_GT(lines.size(), 0u);
  const Mask traced = tracePolylines(lines, map, w, h);
  EXPECT_GT(nearModel.covers(traced), 0.99);
  EXPECT_GT(nearScreen.covers(traced), 0.99);
  EXPECT_GT(traced.grown(3).covers(outline), 0.9);

  ASSERT_EQ(lvtest::qpdfCheck(pdf).exitCode, 0);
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
  const Mask ink = pdfInk(pdf, map, w, h);
  EXPECT_GT(nearModel.covers(ink), 0.99);
  EXPECT_GT(ink.grown(3).covers(outline), 0.9);
  // Lines, not a blob.
  EXPECT_GT(ink.count(), outline.count() / 2);
  EXPECT_LT(ink.count(), footprint.count() / 4);
}
