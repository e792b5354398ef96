// The scene preset of the program this test is linked for, read from the
// nodes: the filters at the end of the textured pipeline and of the
// coloured one (after the line output of each), what each filter tests and
// holds, which of them the hidden-line removal switches, and what the four
// texture groups change.

#include "VarloTestSupport.h"

#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoLineColor.h>
#include <Lumivar/lines/SoLineHiddenLineRemover.h>
#include <Lumivar/lines/SoLineOutput.h>
#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/lines/SoLineStyleFilter.h>
#include <Lumivar/lines/SoLineSubdivider.h>
#include <Lumivar/lines/SoLineThickener.h>
#include <Lumivar/stroke/SoGStroke.h>

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTexture2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace varlotest;

namespace {

const int kOff = -1;
const float kShared = -1.0f; // the shared thickener of the scene frame
const float kThin = -2.0f;   // the mesh lines' thickener of the scene frame

// The tests of a filter: visibility (1 visible, 0 hidden), dash number and
// edge kind, kOff where the test is off.
struct Tests {
  int visible;
  int dash;
  int edge;
};

struct TexturedFilter {
  Tests tests;
  const char *texture;
  float amplitude;  // own thickener, kShared or kThin
  int textureOf;    // the filter whose texture node this one holds
};

struct ColouredFilter {
  Tests tests;
  float rgb[3];
  float width;
  bool byObject; // colours from the table by object id instead of rgb
};

struct Preset {
  int texturedDashes; // subdivider in front of the filters (0: none)
  std::vector<TexturedFilter> textured;
  int colouredDashes;
  std::vector<ColouredFilter> coloured;
  int textureGroups[4]; // textured filter whose texture group i changes
};

const Tests kVisible = {1, kOff, kOff};

const std::vector<ColouredFilter> kDashedHiddenBlackVisible = {
    {{0, 0, kOff}, {0.3f, 0.3f, 0.0f}, 0.5f, false},
    {{0, 1, kOff}, {0.8f, 0.8f, 0.3f}, 0.5f, false},
    {kVisible, {0, 0, 0}, 4.0f, false}};

// A textured filter of its own texture.
void add(std::vector<TexturedFilter> &filters, Tests tests, const char *texture, float amplitude)
{
  filters.push_back({tests, texture, amplitude, int(filters.size())});
}

// The silhouettes, border and sharp edges of one style: a filter for each
// kind, the three with one texture and the shared thickener; the mesh lines
// (kind 0) are left to filters of their own.
void addFeatureEdges(std::vector<TexturedFilter> &filters, Tests tests, const char *texture)
{
  const int first = int(filters.size());
  for (int kind : {1, 2, 3}) {
    tests.edge = kind;
    filters.push_back({tests, texture, kShared, first});
  }
}

// Hidden lines (of dash 0 when `dash` is 0) in one texture, visible ones in
// another, and the mesh lines the same, thin.
std::vector<TexturedFilter> hiddenAndVisible(int dash, const char *hidden, const char *visible)
{
  std::vector<TexturedFilter> filters;
  addFeatureEdges(filters, {0, dash, kOff}, hidden);
  addFeatureEdges(filters, kVisible, visible);
  add(filters, {0, dash, 0}, hidden, kThin);
  add(filters, {1, kOff, 0}, visible, kThin);
  return filters;
}

Preset expectedPreset()
{
  switch (VARLO_TEST_BUILD) {
  case VarloBuild::EdgeKinds: {
    std::vector<TexturedFilter> textured;
    add(textured, {1, kOff, 3}, "textures/pen_squiggle.rgb", 0.2f);
    add(textured, {1, kOff, 2}, "textures/pen.rgb", 0.3f);
    add(textured, {1, kOff, 1}, "textures/vangogh.rgb", 0.5f);
    add(textured, {1, kOff, 0}, "textures/pen.rgb", kThin);
    return {0,
            textured,
            3,
            {{{1, kOff, 3}, {0, 0, 0.5f}, 1.0f, false},
             {{1, kOff, 2}, {0, 0, 1}, 2.0f, false},
             {{1, kOff, 1}, {1, 0, 0}, 4.0f, false}},
            {0, 1, 2, kOff}};
  }
  case VarloBuild::DashedHidden:
    return {2, hiddenAndVisible(0, "textures/pen.rgb", "textures/chalk.rgb"), 3,
            kDashedHiddenBlackVisible, {0, 3, kOff, kOff}};
  case VarloBuild::ObjectColours:
    return {2, hiddenAndVisible(0, "textures/pen.rgb", "textures/chalk.rgb"), 0,
            {{kVisible, {0, 0, 0}, 3.0f, true}}, {0, 3, kOff, kOff}};
  default:
    return {0, hiddenAndVisible(kOff, "textures/chalk.rgb", "textures/pen.rgb"), 3,
            kDashedHiddenBlackVisible, {0, 3, kOff, kOff}};
  }
}

std::string describe(const Tests &t)
{
  return "visible " + std::to_string(t.visible) + " dash " + std::to_string(t.dash) + " edge " +
         std::to_string(t.edge);
}

void expectTests(SoLineStyleFilter *filter, const Tests &t)
{
  SCOPED_TRACE(describe(t));
  EXPECT_EQ(filter->mVisibilityStroke.getValue(), t.visible != kOff);
  if (t.visible != kOff) {
    EXPECT_EQ(filter->mVisibilityStrOp.getValue(), SoGStroke::EQUAL);
    EXPECT_EQ(filter->mVisibilityVal.getValue(), t.visible == 1);
  }
  EXPECT_EQ(filter->mDashedStroke.getValue(), t.dash != kOff);
  if (t.dash != kOff) {
    EXPECT_EQ(filter->mDashedStrOp.getValue(), SoGStroke::EQUAL);
    EXPECT_EQ(filter->mDashedVal.getValue(), t.dash);
  }
  EXPECT_EQ(filter->mEdgeIDStroke.getValue(), t.edge != kOff);
  if (t.edge != kOff) {
    EXPECT_EQ(filter->mEdgeIDStrOp.getValue(), SoGStroke::EQUAL);
    EXPECT_EQ(filter->mEdgeIDVal.getValue(), t.edge);
  }
  for (SoSFBool *other : {&filter->mColorStroke, &filter->mNormalStroke, &filter->mObjectIDStroke,
                          &filter->mOrientationStroke, &filter->mTexParameterStroke,
                          &filter->mThicknessStroke})
    EXPECT_FALSE(other->getValue());
}

// The children of the pipeline that follow `last`.
std::vector<SoNode *> appendedAfter(SoNode *pipeline, SoNode *last)
{
  auto *group = static_cast<SoGroup *>(pipeline);
  const int at = group->findChild(last);
  EXPECT_GE(at, 0);
  std::vector<SoNode *> nodes;
  for (int i = at + 1; i < group->getNumChildren(); ++i)
    nodes.push_back(group->getChild(i));
  return nodes;
}

// Takes the subdivider off the front when the preset has one.
void expectSubdivider(std::vector<SoNode *> &nodes, int dashes)
{
  if (dashes == 0) {
    for (SoNode *node : nodes)
      EXPECT_FALSE(node->isOfType(SoLineSubdivider::getClassTypeId()));
    return;
  }
  ASSERT_FALSE(nodes.empty());
  ASSERT_TRUE(nodes.front()->isOfType(SoLineSubdivider::getClassTypeId()));
  auto *subdivider = static_cast<SoLineSubdivider *>(nodes.front());
  EXPECT_EQ(subdivider->subdivideLength.getValue(), 10.0f);
  EXPECT_EQ(subdivider->numDashes.getValue(), dashes);
  nodes.erase(nodes.begin());
}

// Takes each filter of a hidden-line style out of the switch that holds it
// (the hidden-line removal switches it); tells which ones were held so.
std::vector<bool> takeOutOfSwitches(std::vector<SoNode *> &nodes)
{
  std::vector<bool> held;
  for (SoNode *&node : nodes) {
    held.push_back(node->isOfType(SoSwitch::getClassTypeId()));
    if (!held.back())
      continue;
    auto *withRemoval = static_cast<SoSwitch *>(node);
    EXPECT_EQ(withRemoval->getNumChildren(), 1);
    const auto &all = inspect().hiddenLineStyles();
    EXPECT_NE(std::find(all.begin(), all.end(), withRemoval), all.end());
    if (withRemoval->getNumChildren() == 1)
      node = withRemoval->getChild(0);
  }
  return held;
}

template <class T> T *childAs(SoNode *group, int i)
{
  auto *g = static_cast<SoGroup *>(group);
  if (i >= g->getNumChildren() || !g->getChild(i)->isOfType(T::getClassTypeId())) {
    ADD_FAILURE() << "child " << i << " is not a " << T::getClassTypeId().getName().getString();
    return nullptr;
  }
  return static_cast<T *>(g->getChild(i));
}

} // namespace

TEST(VarloPreset, TexturedPipelineEndsWithThePresetFilters)
{
  VarloInspector w = inspect();
  const Preset preset = expectedPreset();
  std::vector<SoNode *> nodes =
      appendedAfter(w.pipelineSwitch()->getChild(0), w.lineOutput());
  expectSubdivider(nodes, preset.texturedDashes);
  const std::vector<bool> switched = takeOutOfSwitches(nodes);
  ASSERT_EQ(nodes.size(), preset.textured.size());
  ASSERT_EQ(w.texturedFilters().size(), preset.textured.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const TexturedFilter &expected = preset.textured[i];
    SCOPED_TRACE(expected.texture);
    ASSERT_TRUE(nodes[i]->isOfType(SoLineStyleFilter::getClassTypeId()));
    auto *filter = static_cast<SoLineStyleFilter *>(nodes[i]);
    EXPECT_EQ(w.texturedFilters()[i], filter);
    expectTests(filter, expected.tests);
    EXPECT_EQ(switched[i], expected.tests.visible == 0);
    ASSERT_EQ(filter->getNumChildren(), 3);
    auto *texture = childAs<SoTexture2>(filter, 0);
    auto *thickener = childAs<SoLineThickener>(filter, 1);
    ASSERT_TRUE(texture && thickener);
    EXPECT_EQ(std::string(texture->filename.getValue().getString()), expected.texture);
    EXPECT_EQ(texture->model.getValue(), SoTexture2::MODULATE);
    EXPECT_EQ(texture, static_cast<SoGroup *>(nodes[size_t(expected.textureOf)])->getChild(0));
    if (expected.textureOf == int(i)) {
      for (size_t j = 0; j < i; ++j)
        EXPECT_NE(texture, static_cast<SoGroup *>(nodes[j])->getChild(0)) << j;
    }
    if (expected.amplitude == kThin) {
      EXPECT_EQ(thickener, w.meshLineThickener());
    } else {
      if (expected.amplitude == kShared) {
        EXPECT_EQ(thickener, w.lineThickener());
      } else {
        EXPECT_NE(thickener, w.lineThickener());
        EXPECT_FLOAT_EQ(thickener->amplitude.getValue(), expected.amplitude);
      }
      EXPECT_EQ(thickener->thickenMethod.getValue(), SoLineThickener::CONSTANT_TEXTURE_HEIGHT);
    }
    EXPECT_EQ(filter->getChild(2), w.lineShape());
  }
}

TEST(VarloPreset, ColouredPipelineEndsWithThePresetFilters)
{
  VarloInspector w = inspect();
  const Preset preset = expectedPreset();
  auto *coloured = static_cast<SoGroup *>(w.pipelineSwitch()->getChild(1));
  EXPECT_EQ(coloured->findChild(w.colouredLineOutput()),
            coloured->findChild(w.colouredRemover()) + 1);
  std::vector<SoNode *> nodes = appendedAfter(coloured, w.colouredLineOutput());
  expectSubdivider(nodes, preset.colouredDashes);
  const std::vector<bool> switched = takeOutOfSwitches(nodes);
  ASSERT_EQ(nodes.size(), preset.coloured.size());
  ASSERT_EQ(w.colouredFilters().size(), preset.coloured.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const ColouredFilter &expected = preset.coloured[i];
    SCOPED_TRACE(i);
    ASSERT_TRUE(nodes[i]->isOfType(SoLineStyleFilter::getClassTypeId()));
    auto *filter = static_cast<SoLineStyleFilter *>(nodes[i]);
    EXPECT_EQ(w.colouredFilters()[i], filter);
    expectTests(filter, expected.tests);
    EXPECT_EQ(switched[i], expected.tests.visible == 0);
    ASSERT_EQ(filter->getNumChildren(), 2);
    auto *colour = childAs<SoLineColor>(filter, 0);
    auto *display = childAs<SoDisplayStrokes>(filter, 1);
    ASSERT_TRUE(colour && display);
    EXPECT_NE(colour, w.lineColor());
    EXPECT_NE(display, w.displayStrokes());
    if (expected.byObject) {
      EXPECT_EQ(colour->mColorChooser.getValue(), SoLineColor::COLOR_OBJECTS_DIFFERENTLY);
      EXPECT_FALSE(colour->mSetColor.getValue());
    } else {
      EXPECT_TRUE(colour->mSetColor.getValue());
      EXPECT_EQ(colour->mColor.getValue(),
                SbColor(expected.rgb[0], expected.rgb[1], expected.rgb[2]));
    }
    EXPECT_FLOAT_EQ(display->mLineWidth.getValue(), expected.width);
  }
}

// Each texture group changes the file of the texture its table row names
// (held by the filters of every feature-edge kind of that style), and
// nothing else; a group without a target changes nothing at all.
TEST(VarloPreset, TextureGroupsChangeTheirTargets)
{
  VarloInspector w = inspect();
  const Preset preset = expectedPreset();
  auto filenames = [&w] {
    std::vector<std::string> names;
    for (SoLineStyleFilter *filter : w.texturedFilters())
      names.push_back(static_cast<SoTexture2 *>(filter->getChild(0))->filename.getValue().getString());
    return names;
  };
  const char *const groupSlots[4] = {"changeLineTextureMode1", "changeLineTextureMode2",
                                "changeLineTextureMode3", "changeLineTextureMode4"};
  // Items 11 and 13 of the list: "textures/test.rgb", "textures/watercolor.rgb".
  for (int group = 0; group < 4; ++group) {
    SCOPED_TRACE(groupSlots[group]);
    for (int item : {11, 13}) {
      std::vector<std::string> expected = filenames();
      const int target = preset.textureGroups[group];
      for (size_t i = 0; i < expected.size(); ++i)
        if (target != kOff && preset.textured[i].textureOf == target)
          expected[i] = item == 11 ? "textures/test.rgb" : "textures/watercolor.rgb";
      invoke(groupSlots[group], item);
      EXPECT_EQ(filenames(), expected) << "item " << item;
    }
    // Outside the list: nothing changes.
    const std::vector<std::string> before = filenames();
    for (int item : {-1, 14})
      invoke(groupSlots[group], item);
    EXPECT_EQ(filenames(), before);
  }
}
