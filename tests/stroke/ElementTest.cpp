// The line-set, stroke and parameterization elements in traversals.

#include "support/Traversal.h"

#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>
#include <Lumivar/stroke/SoLineParameterizationElement.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/elements/SoReplacedElement.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ints = std::vector<int32_t>;
using lvtest::CameraKind;

const SbViewportRegion kRegion(100, 100);

// An edge-kind attribute that counts its remaps.
class CountingEdgeID : public SoGSEdgeID {
public:
  void remapValues(SoStroke *stroke) override
  {
    ++remaps;
    SoGSEdgeID::remapValues(stroke);
  }
  SoGStroke *clone(void) const override { return new CountingEdgeID(*this); }
  int remaps = 0;
};

TEST(Elements, RegisterUnderReplacedElement)
{
  lvtest::initTraversal();
  for (const char *name :
       {"SoLineCoordinateIndexElement", "SoStrokeElement", "SoLineParameterizationElement"}) {
    const SoType type = SoType::fromName(name);
    ASSERT_FALSE(type.isBad()) << name;
    EXPECT_EQ(type.getParent(), SoReplacedElement::getClassTypeId()) << name;
  }
  // Own stacks, not the parent's.
  EXPECT_NE(SoStrokeElement::getClassStackIndex(), SoLineCoordinateIndexElement::getClassStackIndex());
  // Node classes call this from their own initialisation, whatever came first.
  const int stack = SoLineParameterizationElement::getClassStackIndex();
  SoLineParameterizationElement::initClass();
  EXPECT_EQ(SoLineParameterizationElement::getClassStackIndex(), stack);
  EXPECT_EQ(SoType::fromName("SoLineParameterizationElement"),
            SoLineParameterizationElement::getClassTypeId());
}

TEST(Elements, ReaderBeforeAnySetterSeesNothing)
{
  lvtest::Scene scene(CameraKind::Orthographic);
  lvtest::Probe *probe = scene.add(new lvtest::Probe);
  scene.apply(kRegion);
  EXPECT_EQ(probe->visits, 1);
  EXPECT_TRUE(probe->strokeEnabled);
  EXPECT_EQ(probe->stroke, nullptr);
  EXPECT_TRUE(probe->linesEnabled);
  EXPECT_TRUE(probe->indices.empty());
  EXPECT_TRUE(probe->parametersEnabled);
  EXPECT_TRUE(probe->parameters.empty());
}

// What a node sets below a separator is gone after it; the values from
// before the separator are current again.
TEST(Elements, SeparatorRestoresLinesStrokeAndParameters)
{
  auto outer = lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}}, {0, 1, -1});
  auto inner = lvtest::makeStroke({{0, 1, 0}, {1, 1, 0}}, {1, 0, -1});
  lvtest::Scene scene(CameraKind::Perspective);
  lvtest::SetStroke *first = scene.add(new lvtest::SetStroke);
  first->setStroke(outer.get());
  first->setLines({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, -1});
  first->setParameters({{0, 1}, {1, 1}, {2, 1}});
  SoSeparator *separator = scene.add(new SoSeparator);
  lvtest::SetStroke *second = new lvtest::SetStroke;
  second->setStroke(inner.get());
  second->setLines({{5, 5, 5}, {6, 6, 6}}, {1, 0, -1});
  second->setParameters({{7, 7}});
  separator->addChild(second);
  lvtest::Probe *below = new lvtest::Probe;
  separator->addChild(below);
  lvtest::Probe *after = scene.add(new lvtest::Probe);
  scene.apply(kRegion);

  EXPECT_EQ(below->stroke, inner.get());
  EXPECT_EQ(below->indices, (Ints{1, 0, -1}));
  EXPECT_EQ(below->coords, (std::vector<SbVec3f>{{5, 5, 5}, {6, 6, 6}}));
  EXPECT_EQ(below->parameters, (std::vector<SbVec2f>{{7, 7}}));
  EXPECT_EQ(after->stroke, outer.get());
  EXPECT_EQ(after->indices, (Ints{0, 1, 2, -1}));
  EXPECT_EQ(after->coords, (std::vector<SbVec3f>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(after->parameters, (std::vector<SbVec2f>{{0, 1}, {1, 1}, {2, 1}}));
}

// Setting a stroke with a pending pass remaps its attributes once; setting
// the same stroke again does not remap again. Setting null clears the
// current stroke and touches no stroke.
TEST(Elements, SettingAStrokeRemapsItOnce)
{
  auto stroke = lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, -1});
  CountingEdgeID *kinds = new CountingEdgeID;
  kinds->values.setValues(0, 4, Ints{1, 2, 3, -1}.data());
  stroke->addAttribute(kinds);
  stroke->swapIndexLists();
  stroke->addIndex(1, 1, -2);
  stroke->addIndex(2, 2, -2);
  stroke->addIndex(-1, 3, -2);
  stroke->finishPass();

  lvtest::Scene scene(CameraKind::Orthographic);
  scene.add(new lvtest::SetStroke)->setStroke(stroke.get());
  scene.add(new lvtest::SetStroke)->setStroke(stroke.get());
  lvtest::Probe *probe = scene.add(new lvtest::Probe);
  scene.add(new lvtest::SetStroke)->setStroke(nullptr);
  lvtest::Probe *cleared = scene.add(new lvtest::Probe);
  scene.apply(kRegion);
  EXPECT_EQ(kinds->remaps, 1);
  EXPECT_EQ(lvtest::toVector(kinds->values), (Ints{2, 3, -1}));
  EXPECT_EQ(probe->stroke, stroke.get());
  EXPECT_EQ(cleared->stroke, nullptr);
  EXPECT_EQ(cleared->visits, 1);
}

// In an action where the elements are not enabled, setting does nothing
// (not even the remap) and reading finds no value instead of failing.
TEST(Elements, ActionWithoutTheElementsReadsNoValue)
{
  auto stroke = lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}}, {0, 1, -1});
  CountingEdgeID *kinds = new CountingEdgeID;
  stroke->addAttribute(kinds);
  stroke->attributesDirty = true;
  lvtest::Scene scene(CameraKind::Orthographic);
  lvtest::SetStroke *set = scene.add(new lvtest::SetStroke);
  set->setStroke(stroke.get());
  set->setLines({{0, 0, 0}}, {0, -1});
  set->setParameters({{1, 1}});
  lvtest::Probe *probe = scene.add(new lvtest::Probe);
  SoGetBoundingBoxAction action(kRegion);
  action.apply(scene.root());
  EXPECT_EQ(probe->visits, 1);
  EXPECT_FALSE(probe->strokeEnabled);
  EXPECT_EQ(probe->stroke, nullptr);
  EXPECT_FALSE(probe->linesEnabled);
  EXPECT_TRUE(probe->indices.empty());
  EXPECT_FALSE(probe->parametersEnabled);
  EXPECT_EQ(kinds->remaps, 0);
  EXPECT_TRUE(stroke->attributesDirty);
}

} // namespace
