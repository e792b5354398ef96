// varlo-objectcolours: the coloured pipeline draws the visible lines only,
// each object in its colour of the six-colour table.

#include "VarloTestSupport.h"

#include <Lumivar/lines/SoLineStyleFilter.h>

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace varlotest;

namespace {

// The coloured pipeline showing the silhouettes and sharp edges of the
// three sample objects (a sphere, a box and a torus), from above right.
void showObjectsInColour()
{
  window();
  loadModel("models/objects.iv");
  chooseVisualization("Z-Buffer");
  checkBox("Visualization", "Silhouette Edges")->setChecked(true);
  checkBox("Visualization", "Sharp Edges")->setChecked(true);
  checkBox("Line Style and Texture Settings", "Line Styles")->setChecked(false);
  viewFromAboveRight();
}

bool isInk(const unsigned char *p)
{
  return p[0] < 255 || p[1] < 255 || p[2] < 255;
}

} // namespace

// The hidden parts of the lines exist in this view (the filter draws them
// once its visibility test is off), and the preset does not draw them.
TEST(VarloObjectColours, ColouredPipelineDrawsNoHiddenLines)
{
  showObjectsInColour();
  const Frame visibleOnly = renderFrame();
  ASSERT_GT(visibleOnly.countInk(), 1000);

  SoLineStyleFilter *filter = inspect().colouredFilters().at(0);
  filter->mVisibilityStroke = FALSE;
  settle(50);
  const Frame everything = renderFrame();
  filter->mVisibilityStroke = TRUE;

  EXPECT_GT(everything.countInk(), visibleOnly.countInk() + 500);
  int onlyInPreset = 0;
  for (int y = 0; y < visibleOnly.height; ++y)
    for (int x = 0; x < visibleOnly.width; ++x)
      onlyInPreset += isInk(visibleOnly.at(x, y)) && !isInk(everything.at(x, y));
  EXPECT_EQ(onlyInPreset, 0);
}

// Object ids 0, 1 and 2 take black, (0, 0, 0.5) and (0, 0, 1) from the
// six-colour table this program links: blue and grey lines only, each of
// the three colours somewhere in full.
TEST(VarloObjectColours, ObjectsTakeTheSixColourTable)
{
  showObjectsInColour();
  const Frame frame = renderFrame();
  int notBlueOrGrey = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const unsigned char *p = frame.at(x, y);
      notBlueOrGrey += p[0] != p[1] || p[2] < p[0];
    }
  EXPECT_EQ(notBlueOrGrey, 0);
  EXPECT_GT(frame.countColour(0, 0, 0, 1), 100);
  EXPECT_GT(frame.countColour(0, 0, 128, 1), 100);
  EXPECT_GT(frame.countColour(0, 0, 255, 1), 100);
}
