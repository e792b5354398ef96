// varlo-edgekinds: every edge kind has its own texture and thickness, so
// the fourth texture group and the texture-size slot change no drawn
// stroke.

#include "VarloTestSupport.h"

#include <Lumivar/lines/SoLineStyleFilter.h>
#include <Lumivar/lines/SoLineThickener.h>

#include <Inventor/nodes/SoTexture2.h>

#include <QCheckBox>

#include <gtest/gtest.h>

#include <string>

using namespace varlotest;

namespace {

// The textured pipeline showing the sharp edges of a box, and nothing else.
void showSharpEdgesOfABox()
{
  window();
  loadModel("models/box.iv");
  chooseVisualization("Z-Buffer");
  checkBox("Visualization", "Sharp Edges")->setChecked(true);
  viewFromAboveRight();
}

// The filter of the sharp edges (edge kind 3), first in the pipeline.
SoLineStyleFilter *sharpFilter()
{
  SoLineStyleFilter *filter = inspect().texturedFilters().at(0);
  EXPECT_TRUE(filter->mEdgeIDStroke.getValue());
  EXPECT_EQ(filter->mEdgeIDVal.getValue(), 3);
  return filter;
}

SoTexture2 *textureOf(SoLineStyleFilter *filter)
{
  return static_cast<SoTexture2 *>(filter->getChild(0));
}

SoLineThickener *thickenerOf(SoLineStyleFilter *filter)
{
  return static_cast<SoLineThickener *>(filter->getChild(1));
}

} // namespace

// No item of the fourth group touches the scene: no change notification,
// the same frame.
TEST(VarloEdgeKinds, FourthTextureGroupChangesNothing)
{
  showSharpEdgesOfABox();
  const Frame before = renderFrame();
  ASSERT_GT(before.countInk(), 1000);
  EXPECT_EQ(countSceneChanges(200,
                              [] {
                                for (int item = -1; item <= 14; ++item)
                                  invoke("changeLineTextureMode4", item);
                              }),
            0);
  EXPECT_EQ(renderFrame().countDifferences(before), 0);
}

// The sharp edges are drawn with "textures/pen_squiggle.rgb" and their own
// thickener of amplitude 0.2: the texture-size slot (which sets the shared
// thickener, the line width and the export width) leaves the frame as it
// is, while the sharp edges' own texture and thickness do change it.
TEST(VarloEdgeKinds, SharpEdgesKeepTheirTextureAndAmplitudeWhateverTheTextureSize)
{
  showSharpEdgesOfABox();
  SoLineStyleFilter *sharp = sharpFilter();
  const Frame before = renderFrame();
  ASSERT_GT(before.countInk(), 1000);

  for (int size : {1, 20, 5}) {
    invoke("changeLineTextureSizeMode", size);
    EXPECT_FLOAT_EQ(inspect().lineThickener()->amplitude.getValue(), size * 0.1f);
    EXPECT_EQ(inspect().exportLineWidth(), size);
    EXPECT_EQ(std::string(textureOf(sharp)->filename.getValue().getString()),
              "textures/pen_squiggle.rgb");
    EXPECT_FLOAT_EQ(thickenerOf(sharp)->amplitude.getValue(), 0.2f);
    settle(50);
    EXPECT_EQ(renderFrame().countDifferences(before), 0) << "texture size " << size;
  }

  // What the frame shows is the sharp edges' own thickness ...
  thickenerOf(sharp)->amplitude = 0.6f;
  settle(50);
  const Frame thicker = renderFrame();
  EXPECT_GT(thicker.countInk(), before.countInk() * 3 / 2);
  thickenerOf(sharp)->amplitude = 0.2f;
  settle(50);
  EXPECT_EQ(renderFrame().countDifferences(before), 0);

  // ... and their own texture, which the first texture group changes.
  invoke("changeLineTextureMode1", 5); // "textures/linetest.rgb"
  EXPECT_EQ(std::string(textureOf(sharp)->filename.getValue().getString()),
            "textures/linetest.rgb");
  settle(50);
  EXPECT_GT(renderFrame().countDifferences(before), 500);
}
