// varlo-chalkhidden: hidden lines are drawn whole in chalk, and the first
// texture group changes their texture.

#include "VarloTestSupport.h"

#include <Lumivar/lines/SoLineStyleFilter.h>

#include <Inventor/nodes/SoTexture2.h>

#include <QCheckBox>

#include <gtest/gtest.h>

#include <string>

using namespace varlotest;

namespace {

std::string textureOf(SoLineStyleFilter *filter)
{
  return static_cast<SoTexture2 *>(filter->getChild(0))->filename.getValue().getString();
}

} // namespace

// The first group sets the texture of the hidden-line filter, and the
// frame changes with it; the visible lines keep their texture, and going
// back to chalk gives the first frame again.
TEST(VarloChalkHidden, FirstTextureGroupChangesTheHiddenLinesTexture)
{
  window();
  loadModel("models/box.iv");
  chooseVisualization("Z-Buffer");
  checkBox("Visualization", "Sharp Edges")->setChecked(true);
  viewFromAboveRight();
  SoLineStyleFilter *hidden = inspect().texturedFilters().at(0);
  // After the hidden lines' filters of the three edge kinds.
  SoLineStyleFilter *visible = inspect().texturedFilters().at(3);
  ASSERT_TRUE(hidden->mVisibilityStroke.getValue());
  ASSERT_FALSE(hidden->mVisibilityVal.getValue());
  const Frame chalk = renderFrame();
  ASSERT_GT(chalk.countInk(), 1000);

  invoke("changeLineTextureMode1", 13); // "textures/watercolor.rgb"
  EXPECT_EQ(textureOf(hidden), "textures/watercolor.rgb");
  EXPECT_EQ(textureOf(visible), "textures/pen.rgb");
  settle(50);
  EXPECT_GT(renderFrame().countDifferences(chalk), 500);

  invoke("changeLineTextureMode1", 0); // "textures/chalk.rgb"
  settle(50);
  EXPECT_EQ(renderFrame().countDifferences(chalk), 0);
}
