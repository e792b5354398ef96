// varlo-dashedhidden: the coloured pipeline draws hidden lines thin in two
// dash colours and visible lines black and wide.

#include "VarloTestSupport.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace varlotest;

namespace {

// What an ink pixel of the frame shows, and how much of it the line
// covers. The lines are drawn smoothed onto white, so a pixel is white
// blended with one line colour: grey for black, equal red and green with
// less blue for the two dash colours, which differ in how much more blue
// than red the line takes away.
enum Ink { kWhite, kBlack, kDash0, kDash1, kOther };

Ink classify(const unsigned char *p, double &coverage)
{
  const int r = p[0], g = p[1], b = p[2];
  coverage = 0;
  if (r == 255 && g == 255 && b == 255)
    return kWhite;
  if (r == g && g == b) {
    coverage = (255.0 - r) / 255.0;
    return kBlack;
  }
  if (r != g || b >= r)
    return kOther;
  // (0.3, 0.3, 0) takes 179 of red per 255 of blue, (0.8, 0.8, 0.3) 51 per 179.
  if ((255.0 - r) / (255.0 - b) > 0.5) {
    coverage = (255.0 - b) / 255.0;
    return kDash0;
  }
  coverage = (255.0 - b) / 179.0;
  return kDash1;
}

// Coverage summed over each vertical run of the kinds, one sum per run:
// the width of the line the column crosses (more where it runs steeply).
std::vector<double> crossings(const Frame &frame, std::initializer_list<Ink> kinds)
{
  std::vector<double> sums;
  for (int x = 0; x < frame.width; ++x) {
    double sum = 0;
    for (int y = 0; y <= frame.height; ++y) {
      double coverage = 0;
      const bool match =
          y < frame.height &&
          std::find(kinds.begin(), kinds.end(), classify(frame.at(x, y), coverage)) != kinds.end();
      if (match) {
        sum += coverage;
      } else if (sum > 0) {
        sums.push_back(sum);
        sum = 0;
      }
    }
  }
  std::sort(sums.begin(), sums.end());
  return sums;
}

// The width of the lines that run nearest to horizontal: the lower
// quartile of the crossings.
double width(const std::vector<double> &crossings)
{
  return crossings.empty() ? 0.0 : crossings[crossings.size() / 4];
}

} // namespace

// A box seen from above right: nine visible edges and three hidden ones.
// The hidden ones are cut into dashes of (0.3, 0.3, 0) and (0.8, 0.8, 0.3)
// at width 0.5 (the thinnest line GL draws, one pixel), the visible ones
// are black at width 4; nothing else is drawn.
TEST(VarloDashedHidden, ColouredPipelineDrawsThinDashedHiddenLinesAndWideBlackVisibleLines)
{
  window();
  loadModel("models/box.iv");
  chooseVisualization("Z-Buffer");
  checkBox("Visualization", "Sharp Edges")->setChecked(true);
  checkBox("Line Style and Texture Settings", "Line Styles")->setChecked(false);
  viewFromAboveRight();
  const Frame frame = renderFrame();
  ASSERT_GT(frame.width, 0);

  double ink[5] = {0, 0, 0, 0, 0};
  int other = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      double coverage = 0;
      const Ink kind = classify(frame.at(x, y), coverage);
      ink[kind] += coverage;
      other += kind == kOther;
    }
  EXPECT_EQ(other, 0) << "pixels in other colours";
  // Pixels wholly covered show the two dash colours themselves.
  EXPECT_GT(frame.countColour(76, 76, 0, 1), 50);
  EXPECT_GT(frame.countColour(204, 204, 76, 1), 50);
  // Three hidden edges of some 300 pixels, dashes of both colours taking
  // turns along them; nine visible edges of four times the width.
  EXPECT_GT(ink[kDash0], 200);
  EXPECT_GT(ink[kDash1], 200);
  EXPECT_LT(ink[kDash0] + ink[kDash1], 1500);
  EXPECT_GT(ink[kBlack], 6000);

  const double visibleWidth = width(crossings(frame, {kBlack}));
  const double hiddenWidth = width(crossings(frame, {kDash0, kDash1}));
  EXPECT_NEAR(visibleWidth, 4.0, 0.5);
  EXPECT_GT(hiddenWidth, 0.3);
  EXPECT_LE(hiddenWidth, 1.25);
}
