// The HQ grey image: file layout, anti-aliased darkening, dots and outlines.

#include "OutlineRecorder.h"

#include <Lumivar/hq/LineClipHQ.h>
#include <Lumivar/hq/TgaImageHQ.h>

#include <support/PdfTools.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace hqtest;

namespace {

// Outlines and dots of a walk filled into an image.
class ImageOutline : public ContourOutlineHQ {
public:
  TgaImageHQ image;
  void outputContours() override { image.fillOutline(takeOutline()); }
  void outputDot(const SbVec2f &centre, float radius) override { image.fillDot(centre, radius); }
};

int countBetween(const TgaImageHQ &image, int lo, int hi)
{
  int n = 0;
  for (uint8_t p : image.pixels())
    n += p > lo && p < hi;
  return n;
}

} // namespace

TEST(TgaImage, HeaderAndSizeExact)
{
  lvtest::TempDir dir;
  TgaImageHQ image;
  ASSERT_TRUE(image.begin(300, 5));
  ASSERT_TRUE(image.write(dir.file("a.tga")));
  EXPECT_FALSE(image.isOpen());
  const std::string bytes = lvtest::readFile(dir.file("a.tga"));
  ASSERT_EQ(bytes.size(), 18u + 300 * 5);
  const unsigned char header[18] = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 44, 1, 5, 0, 8, 0x20};
  for (int k = 0; k < 18; ++k)
    EXPECT_EQ(static_cast<unsigned char>(bytes[size_t(k)]), header[k]) << "byte " << k;
  // An empty page is all white.
  EXPECT_EQ(bytes.find_first_not_of('\xff', 18), std::string::npos);
}

TEST(TgaImage, RefusesEmptySidesAndUnwritablePaths)
{
  TgaImageHQ image;
  EXPECT_FALSE(image.begin(0, 10));
  EXPECT_FALSE(image.begin(10, 0));
  EXPECT_FALSE(image.begin(-3, 10));

  lvtest::TempDir dir;
  for (const std::string &path : {dir.file("missing/a.tga"), dir.path(), std::string()}) {
    ASSERT_TRUE(image.begin(4, 4));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.write(path));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "couldn't write TGA!\n");
    EXPECT_FALSE(image.isOpen());
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(TgaImage, DarkeningRule)
{
  EXPECT_EQ(TgaImageHQ::darken(255, 127), 128); // half covered white
  EXPECT_EQ(TgaImageHQ::darken(255, 255), 0);
  EXPECT_EQ(TgaImageHQ::darken(200, 0), 200);
  EXPECT_EQ(TgaImageHQ::darken(128, 127), 64); // overlapping shapes darken further
}

TEST(TgaImage, DotSides)
{
  const std::pair<float, int> cases[] = {{1, 5}, {3, 7}, {5, 11}, {3.5f, 9}, {0, 5}};
  for (const auto &c : cases)
    EXPECT_EQ(TgaImageHQ::dotSides(c.first), c.second) << c.first;
}

TEST(TgaImage, DotIsDarkInsideWhiteOutsideGreyAtItsEdge)
{
  TgaImageHQ image;
  ASSERT_TRUE(image.begin(64, 48));
  // Centre (10, 5) from the image centre, y up: column 42, row 19.
  image.fillDot(SbVec2f(10, 5), 6);
  EXPECT_EQ(image.at(42, 19), 0);
  EXPECT_EQ(image.at(41, 18), 0);
  EXPECT_EQ(image.at(10, 10), 255);
  EXPECT_EQ(image.at(42, 30), 255);
  EXPECT_GT(countBetween(image, 0, 255), 10); // anti-aliased rim
  // About pi r^2 of ink.
  double ink = 0;
  for (uint8_t p : image.pixels())
    ink += (255 - p) / 255.0;
  EXPECT_NEAR(ink, 3.14159 * 36, 8);
  image.clear();
}

TEST(TgaImage, CapsuleAndBendFillTheirOutlines)
{
  ImageOutline out;
  ASSERT_TRUE(out.image.begin(100, 60));
  out.setParams(defaultParams());
  // A capsule from (-30, 0) to (30, 0) (half-width 2) and an L from
  // (-30, 20) right to (30, 20), then down to (30, 5).
  std::vector<LineVertexHQ *> list;
  buildLineVertexListHQ(pointsOf({{-30, -15}, {30, -15}, breakPoint(), {-30, 20}, {30, 20},
                                  {30, 5}}),
                        LineValuesHQ(), defaultParams(), vertexPool(), list);
  out.walk(list);
  releaseLineVertexListHQ(list, vertexPool());
  const TgaImageHQ &img = out.image;
  // Image rows: y = 30 - pixel y. The capsule's centre line and cap tips.
  for (int x = 21; x <= 79; x += 4)
    EXPECT_LT(img.at(x, 44), 40) << x;
  EXPECT_LT(img.at(50, 45), 40);
  EXPECT_LT(img.at(81, 45), 200); // inside the right cap (tip at x = 82)
  EXPECT_EQ(img.at(85, 45), 255);
  EXPECT_EQ(img.at(50, 50), 255);
  // The L: both legs and its outer corner round, the inner corner clean.
  EXPECT_LT(img.at(50, 9), 40);
  EXPECT_LT(img.at(80, 17), 40);
  EXPECT_LT(img.at(81, 9), 128); // outer corner, inside the arc
  EXPECT_EQ(img.at(82, 7), 255); // beyond the arc
  EXPECT_EQ(img.at(75, 15), 255); // inside the bend, beyond the line
  EXPECT_EQ(livePieces(), 0);
}

namespace {

float distanceToPolyline(const std::vector<SbVec2f> &line, const SbVec2f &p)
{
  float best = 1e30f;
  for (size_t k = 1; k < line.size(); ++k) {
    const SbVec2f d = line[k] - line[k - 1];
    const float t = std::clamp((p - line[k - 1]).dot(d) / d.dot(d), 0.0f, 1.0f);
    best = std::min(best, (line[k - 1] + d * t - p).length());
  }
  return best;
}

} // namespace

TEST(TgaImage, OutlinesFillExactlyTheLineBand)
{
  // Each polyline (half-width 4) filled through its outline: pixels well
  // inside the band are black, pixels well outside stay white, whatever the
  // turn (both ways, shallow, sharp, a zig-zag).
  const std::vector<std::vector<SbVec2f>> lines = {
      {{-40, 0}, {40, 0}},
      {{-40, -20}, {20, -20}, {20, 30}},
      {{-40, 20}, {20, 20}, {20, -30}},
      {{-40, 0}, {0, 8}, {40, 0}},
      {{-40, 0}, {40, 0}, {-30, 15}},
      {{-40, -30}, {-20, 30}, {0, -30}, {20, 30}, {40, -30}},
  };
  OutlineParamsHQ params = defaultParams();
  params.lineWidth = params.maxWidth = 8;
  for (const auto &line : lines) {
    ImageOutline out;
    ASSERT_TRUE(out.image.begin(120, 90));
    run(out, pointsOf(line), LineValuesHQ(), params);
    int wrong = 0;
    for (int row = 0; row < 90; ++row) {
      for (int col = 0; col < 120; ++col) {
        const SbVec2f centre(col + 0.5f - 60, 45 - (row + 0.5f));
        const float d = distanceToPolyline(line, centre);
        const uint8_t p = out.image.at(col, row);
        wrong += (d < 3 && p > 40) || (d > 5 && p != 255);
      }
    }
    EXPECT_EQ(wrong, 0) << line[1][0] << ' ' << line[1][1];
  }
}

TEST(TgaImage, LinesCutAtTheBorderKeepTheirPixels)
{
  // Lines of varying width that leave a 60 x 40 image, cut a margin outside
  // it with the image as the page, against the same lines uncut on a canvas
  // that holds them whole: the image is the canvas's middle, and nothing
  // off the image is filled.
  const std::vector<SbVec2f> lines = {
      {-100, 5}, {0, 5}, {20, -100}, breakPoint(),     // comes in, bends, leaves
      {-200, -15}, {200, 15}, breakPoint(),            // runs through
      {25, 0}, {100, 60}, {-100, 60}, {-25, 18}, breakPoint(), // leaves and comes back
      {-29, 25}, {-40, 40}, breakPoint(),              // off a corner
      {5, -8}, {12, -8}, breakPoint(), {-10, -12},     // inside, and a dot
  };
  const std::vector<LinePointHQ> points = pointsOf(lines);
  std::vector<float> thickness;
  for (const LinePointHQ &p : points) {
    if (p.vertex >= 0)
      thickness.push_back(1.0f + 0.25f * float(p.vertex % 4));
  }
  const LineValuesHQ values{thickness.data(), int(thickness.size()), nullptr, 0};
  OutlineParamsHQ params = defaultParams();
  params.maxWidth = 8;

  ImageOutline canvas;
  ASSERT_TRUE(canvas.image.begin(600, 400));
  run(canvas, points, values, params);

  ImageOutline cut;
  ASSERT_TRUE(cut.image.begin(60, 40));
  const SbBox2f page(-30, -20, 30, 20);
  cut.setPage(page);
  const SbVec2f m(LineClipHQ::margin(params), LineClipHQ::margin(params));
  LineClipHQ clip;
  ASSERT_TRUE(clip.clip(points, values, SbBox2f(page.getMin() - m, page.getMax() + m),
                        [](const LinePointHQ &a, const LinePointHQ &b, float s) {
                          return a.position * (1 - s) + b.position * s;
                        }));
  run(cut, clip.points(), clip.values(), params);

  int inked = 0, differ = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const int a = cut.image.at(x, y), b = canvas.image.at(x + 270, y + 180);
      inked += a < 128;
      differ += std::abs(a - b) > 2;
    }
  }
  EXPECT_GT(inked, 200);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(livePieces(), 0);
}
