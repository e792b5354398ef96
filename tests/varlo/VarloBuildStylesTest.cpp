// The line styles of each build as the user meets them: every part of a
// model gets its lines, and without hidden-line removal every line is drawn
// once, in the visible style.

#include "VarloTestSupport.h"

#include "models/SampleModels.h"
#include "support/PdfTools.h"

#include <Lumivar/lines/SoLineStyleFilter.h>

#include <Inventor/nodes/SoNode.h>

#include <QCheckBox>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace varlotest;

namespace {

// Eight spheres side by side, four by two, each a part of its own.
std::string writeEightSpheres(const lvtest::TempDir &dir)
{
  lvmodels::Model model{"spheres", {}};
  for (int k = 0; k < 8; ++k)
    model.parts.push_back(
        lvmodels::sphere(1.0f, 24, 12, {3.0f * float(k % 4), 3.0f * float(k / 4), 0.0f}));
  const std::string path = dir.file("spheres.iv");
  std::ofstream out(path);
  lvmodels::writeInventor(out, model);
  return path;
}

void setLineStyles(bool on)
{
  checkBox("Line Style and Texture Settings", "Line Styles")->setChecked(on);
  settle(100);
}

// The filters that draw hidden lines.
std::vector<SoLineStyleFilter *> hiddenLineFilters()
{
  std::vector<SoLineStyleFilter *> found;
  for (auto *filters : {&inspect().texturedFilters(), &inspect().colouredFilters()})
    for (SoLineStyleFilter *filter : *filters)
      if (filter->mVisibilityStroke.getValue() && !filter->mVisibilityVal.getValue())
        found.push_back(filter);
  return found;
}

} // namespace

// A model of more parts than the preset has styles: the silhouette of every
// sphere is inked along its outline, in both pipelines, and the ink stays
// on the outlines.
TEST(VarloBuildStyles, EveryPartOfAModelGetsItsLines)
{
  window();
  lvtest::TempDir dir;
  loadModel(writeEightSpheres(dir));
  renderFrame();
  const Frame shaded = renderFrame();
  const PixelSet footprint = modelPixels(shaded);
  const std::vector<PixelSet> spheres = footprint.regions();
  ASSERT_GE(spheres.size(), 8u);
  ASSERT_GT(spheres[7].count(), 2000);

  checkBox("Visualization", "Silhouette Edges")->setChecked(true);
  chooseVisualization("Z-Buffer");
  for (bool lineStyles : {true, false}) {
    SCOPED_TRACE(lineStyles ? "textured" : "coloured");
    setLineStyles(lineStyles);
    const Frame frame = renderFrame();
    keepPicture(frame, std::string("spheres-") + (lineStyles ? "textured" : "coloured"));
    const PixelSet ink = inkPixels(frame);
    // The widest preset lines reach some 10 pixels off the outline.
    EXPECT_GT(footprint.outline().grown(12).covers(ink), 0.99);
    for (size_t k = 0; k < 8; ++k) {
      SCOPED_TRACE(k);
      const PixelSet inked = ink & spheres[k].grown(3);
      EXPECT_GT(inked.grown(3).covers(spheres[k].outline()), 0.9);
      // Lines, not a disc: the middle of the sphere stays free.
      const PixelSet middle = spheres[k].shrunk(15);
      ASSERT_GT(middle.count(), 1000);
      EXPECT_LT((ink & middle).count(), middle.count() / 20);
    }
  }
}

// Without hidden-line removal no line is hidden: the box seen from above
// right, with its three hidden edges, is drawn exactly as when the hidden
// lines' styles draw nothing at all, in both pipelines.
TEST(VarloBuildStyles, WithoutHiddenLineRemovalEachLineIsDrawnOnceInTheVisibleStyle)
{
  window();
  loadModel("models/box.iv");
  chooseVisualization("Z-Buffer");
  checkBox("Visualization", "Sharp Edges")->setChecked(true);
  checkBox("Visualization", "Hidden Line Removal")->setChecked(false);
  viewFromAboveRight();
  for (bool lineStyles : {true, false}) {
    const std::string name = lineStyles ? "textured" : "coloured";
    SCOPED_TRACE(name);
    setLineStyles(lineStyles);
    const Frame off = renderFrame();
    keepPicture(off, "hlr-off-" + name);

    // The same lines in the visible style alone: the hidden lines' filters
    // emptied for one frame.
    std::vector<std::pair<SoLineStyleFilter *, std::vector<SoNode *>>> emptied;
    for (SoLineStyleFilter *filter : hiddenLineFilters()) {
      std::vector<SoNode *> children;
      for (int i = 0; i < filter->getNumChildren(); ++i) {
        children.push_back(filter->getChild(i));
        children.back()->ref();
      }
      filter->removeAllChildren();
      emptied.push_back({filter, children});
    }
    settle(50);
    const Frame visible = renderFrame();
    keepPicture(visible, "visible-only-" + name);
    for (auto &[filter, children] : emptied)
      for (SoNode *child : children) {
        filter->addChild(child);
        child->unref();
      }
    settle(50);

    // Twelve edges of some 100 to 300 pixels, a few pixels wide.
    EXPECT_GT(visible.inkAmount(), 2000.0);
    EXPECT_LT(visible.countInk(), visible.width * visible.height / 8);
    EXPECT_NEAR(off.inkAmount(), visible.inkAmount(), 0.03 * visible.inkAmount());
    EXPECT_LT(off.countDifferences(visible), visible.countInk() / 100);
  }
}
