// What the viewer shows: the silhouettes of a sample model, drawn by both
// stroke pipelines, and the mesh lines of "Wireframe".

#include "VarloTestSupport.h"

#include <QAction>
#include <QCheckBox>

#include <gtest/gtest.h>

using namespace varlotest;

// "Z-Buffer" draws no colour, so what is drawn are the strokes alone: none
// until "Silhouette Edges" is on, then the torus's silhouette circles in
// the textured and in the coloured pipeline.
TEST(VarloRender, SilhouettesOfASampleModelInBothPipelines)
{
  window();
  loadModel("models/torus.iv");
  chooseVisualization("Z-Buffer");
  settle(100);
  EXPECT_EQ(renderFrame().countInk(), 0);

  checkBox("Visualization", "Silhouette Edges")->setChecked(true);
  settle(100);
  const Frame textured = renderFrame();
  ASSERT_GT(textured.width, 0);
  // Two circles of about 370 and 180 pixels across, a few pixels wide.
  EXPECT_GT(textured.countInk(), 3000);
  EXPECT_LT(textured.countInk(), textured.width * textured.height / 10);

  checkBox("Line Style and Texture Settings", "Line Styles")->setChecked(false);
  settle(100);
  const Frame coloured = renderFrame();
  EXPECT_GT(coloured.countInk(), 3000);
  EXPECT_LT(coloured.countInk(), coloured.width * coloured.height / 10);

  checkBox("Visualization", "Silhouette Edges")->setChecked(false);
  settle(100);
  EXPECT_EQ(renderFrame().countInk(), 0);
}

// "Wireframe" in the textured pipeline draws the mesh lines as strokes, the
// silhouettes among them: far more ink than the silhouettes alone, but thin
// lines, not the solid torus (more than five times the silhouettes' ink).
TEST(VarloRender, WireframeDrawsAsTexturedStrokes)
{
  window();
  loadModel("models/torus.iv");
  checkBox("Line Style and Texture Settings", "Line Styles")->setChecked(true);
  checkBox("Visualization", "Silhouette Edges")->setChecked(true);
  chooseVisualization("Z-Buffer");
  settle(100);
  const int silhouettes = renderFrame().countInk();
  EXPECT_GT(silhouettes, 3000);

  chooseVisualization("Wireframe");
  settle(100);
  const int wireframe = renderFrame().countInk();
  EXPECT_GT(wireframe, 2 * silhouettes);
  EXPECT_LT(wireframe, 5 * silhouettes);
  chooseVisualization("Flat Shading");
  settle(100);
}

// A model with silhouettes in both pipelines: after the first frames
// nothing in the scene changes while the window is idle, so it is not
// redrawn again and again.
TEST(VarloRender, IdleWithAModelAndSilhouettes)
{
  window();
  loadModel("models/torus.iv");
  checkBox("Visualization", "Silhouette Edges")->setChecked(true);
  checkBox("Visualization", "Sharp Edges")->setChecked(true);
  for (bool lineStyles : {true, false}) {
    checkBox("Line Style and Texture Settings", "Line Styles")->setChecked(lineStyles);
    int quietAfter = 0;
    while (countSceneChanges(1000, [] { renderFrame(); }) > 0 && quietAfter < 15)
      ++quietAfter;
    EXPECT_LT(quietAfter, 15) << "line styles " << lineStyles;
    EXPECT_EQ(countSceneChanges(500, [] {
                renderFrame();
                renderFrame();
              }),
              0)
        << "line styles " << lineStyles;
  }
}

// "&Hide Backfaces" in "Wireframe": on, the mesh lines behind the box are
// hidden; off, they show as well: drawn by the display node with "Line
// Styles" off, drawn as visible strokes with it on. Turning it on again
// gives the first frame back. (The border generator brings the mesh lines
// into the strokes; the box has no border.)
TEST(VarloRender, HideBackfacesHidesTheBackLinesInTheLineModes)
{
  window();
  loadModel("models/box.iv");
  checkBox("Visualization", "Border Edges")->setChecked(true);
  chooseVisualization("Wireframe");
  viewFromAboveRight();
  QAction *hide = menuItem(inspect().appearanceMenu(), "&Hide Backfaces");
  ASSERT_TRUE(hide->isChecked());
  for (bool lineStyles : {false, true}) {
    const std::string name = lineStyles ? "textured" : "coloured";
    SCOPED_TRACE(name);
    checkBox("Line Style and Texture Settings", "Line Styles")->setChecked(lineStyles);
    settle(100);
    const Frame front = renderFrame();
    hide->trigger();
    settle(100);
    const Frame all = renderFrame();
    hide->trigger();
    settle(100);
    keepPicture(front, "hide-backfaces-" + name);
    keepPicture(all, "show-backfaces-" + name);
    EXPECT_EQ(renderFrame().countDifferences(front), 0);
    EXPECT_GT(front.countInk(), 3000);
    if (lineStyles) {
      // The back lines turn from the hidden style to the visible one.
      EXPECT_GT(all.countDifferences(front), front.countInk() / 5);
    } else {
      // Three more sides of lines: more ink, but lines, not a blob.
      EXPECT_GT(all.countInk(), front.countInk() * 13 / 10);
      EXPECT_LT(all.countInk(), front.countInk() * 3);
    }
  }
}

// "Show Line Strips" is a library flag, no field: ticking it redraws the
// view at once, showing what a full redraw shows (the strips of the
// silhouettes drawn over them), and unticking it gives the first view back.
TEST(VarloRender, ShowLineStripsRedrawsAtOnce)
{
  window();
  loadModel("models/torus.iv");
  checkBox("Visualization", "Silhouette Edges")->setChecked(true);
  chooseVisualization("Z-Buffer");
  settle(100);
  const Frame plain = renderFrame();
  ASSERT_GT(plain.countInk(), 3000);
  QCheckBox *strips = checkBox("Line Style and Texture Settings", "Line Strips");
  ASSERT_FALSE(strips->isChecked());

  const Frame ticked = lastFrameDrawnBy([strips] {
    strips->setChecked(true);
    settle(100);
  });
  keepPicture(ticked, "line-strips");
  ASSERT_GT(ticked.width, 0) << "no frame drawn";
  EXPECT_EQ(ticked.countDifferences(renderFrame()), 0);
  // The strips add lines around the strokes, but stay near them.
  EXPECT_GT(ticked.countDifferences(plain), plain.countInk() / 10);
  EXPECT_LT(ticked.countInk(), plain.countInk() * 4);

  const Frame unticked = lastFrameDrawnBy([strips] {
    strips->setChecked(false);
    settle(100);
  });
  ASSERT_GT(unticked.width, 0) << "no frame drawn";
  EXPECT_EQ(unticked.countDifferences(plain), 0);
}
